/*
 * Tests the password ZIP helpers end to end: WriteSingleMember, ReplaceMember, ExtractMember and
 * VerifyArchive run against archives that are built here with libzip or the zip tool, and that are
 * then patched, truncated or damaged to reach each ExtractResult. Each test makes its own Folders:
 * a temporary root that holds an archives folder and a target folder. Afterwards the test lists
 * those folders to show that nothing beyond the expected file was left or created. The unzip tool,
 * run through RunTool, reads what the writer produced as an independent check. Every checked
 * message must not contain the password, and EnglishWordIn must find no English word in it.
 */
#include "platform/archive/PasswordZip.h"
#include "platform/archive/ZipWords.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include "ExternalTools.h"
#include "FileSizeLimit.h"
#include "LibraryText.h"
#include "WrongPassword.h"

#include <functional>
#include <ostream>
#include <vector>

using namespace tv::archive;
using tv::test::RunTool;
using tv::test::ToolRun;

// Readable names in failure messages.
namespace tv::archive {
// gtest finds this overload by argument-dependent lookup in ExtractResult's namespace, so failed
// comparisons print a name instead of a number.
void PrintTo(ExtractResult r, std::ostream* os) {
    // The table is indexed by the enumerator's integer value. Its order must therefore follow
    // ExtractResult's declaration order, and each new enumerator needs its name at the matching
    // position.
    static const char* const names[] = {"Ok",          "NotFound",     "Several",       "Empty",
                                        "TooLarge",    "WrongContent", "WrongPassword", "WrongPasswordOrDamaged",
                                        "WriteFailed", "BadArchive",   "Unreadable"};
    *os << names[int(r)];
}
}  // namespace tv::archive

namespace {

// The password that the archives are built and read with, unless a case means otherwise. Messages
// are searched for it to show that it never appears.
const QString kPassword = QStringLiteral("venka");

// Yields an empty array when the file cannot be opened. A missing output then equals empty
// expected data but differs from any non-empty data.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERTs here return only from this helper, not from the calling test. The fatal failure is
// still recorded, so the test fails, but the caller's next statements run.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Half random, half repetitive, so that deflate has work to do.
QByteArray sampleBytes(int size, quint32 seed) {
    // Seeded, so one seed gives the same bytes on every run and in every test that reuses it.
    QRandomGenerator gen(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    // Alternates 512-byte runs: where i/512 is even the bytes are random, and where it is odd they
    // cycle through i%7. For example, bytes 0..511 are random and bytes 512..1023 repeat 0..6.
    for (int i = 0; i < size; ++i) bytes[i] = (i / 512) % 2 ? char(i % 7) : char(gen.generate());
    return bytes;
}

QStringList entries(const QString& folder) {
    // Lists hidden and system entries too, sorted by name, without "." and "..". A stray temporary
    // file, dot-file or link therefore shows up in every comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// An archive written with libzip, member names stored exactly as given ("dir/" makes a
// folder entry).
struct Member {
    // Raw bytes, so names such as "../x.BID", backslash paths or absolute paths reach the archive
    // exactly as written.
    QByteArray name;
    QByteArray data;
};

// Every file member gets the same password, encryption and method; ZIP_EM_NONE leaves members
// unencrypted. ZIP_TRUNCATE replaces an existing file at the path, and nothing is written to disk
// until zip_close.
void buildZip(const QString& path, const std::vector<Member>& members, const QString& password,
              zip_uint16_t encryption = ZIP_EM_TRAD_PKWARE, zip_int32_t method = ZIP_CM_DEFLATE) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const Member& m : members) {
        if (m.name.endsWith('/')) {
            // zip_dir_add appends the slash itself, so the trailing one is chopped first.
            ASSERT_GE(zip_dir_add(za, m.name.chopped(1).constData(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        // With freep 0 libzip neither copies nor frees the buffer. Each member's data must stay
        // alive until zip_close reads and packs it.
        zip_source_t* src = zip_source_buffer(za, m.data.constData(), zip_uint64_t(m.data.size()), 0);
        const zip_int64_t i = zip_file_add(za, m.name.constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << zip_strerror(za);
        // Level 6 only applies to deflate; a stored member is given 0.
        ASSERT_EQ(zip_set_file_compression(za, zip_uint64_t(i), method, method == ZIP_CM_DEFLATE ? 6 : 0), 0);
        ASSERT_EQ(zip_file_set_encryption(za, zip_uint64_t(i), encryption, password.toUtf8().constData()), 0);
    }
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// The member's uncompressed size as the local and central headers of a one-member archive state it.
void patchStatedSize(const QString& path, quint32 size) {
    // Only valid for a one-member archive: the first local header and the last central header are
    // taken to belong to the same member.
    QByteArray bytes = readAll(path);
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    // The search runs from the end because the packed data comes before the central directory and
    // may hold the same four bytes by chance.
    const qsizetype central = bytes.lastIndexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    // By the ZIP format, the uncompressed size sits 22 bytes into a local header and 24 bytes into
    // a central header, little-endian.
    qToLittleEndian(size, bytes.data() + 22);
    qToLittleEndian(size, bytes.data() + central + 24);
    writeFile(path, bytes);
}

// root is declared first, so it exists before archives and target call root.filePath. The whole
// tree goes when QTemporaryDir is destroyed.
struct Folders {
    QTemporaryDir root;
    QString archives = root.filePath(QStringLiteral("archives"));
    QString target = root.filePath(QStringLiteral("target"));
    Folders() {
        QDir().mkpath(archives);
        QDir().mkpath(target);
    }
};

TEST(PasswordZip, WrittenArchiveIsReadByUnzipAndByUs) {
    Folders f;
    const QString sourceDir = f.root.filePath(QStringLiteral("work/sub"));
    QDir().mkpath(sourceDir);
    // A non-ASCII name with a space, in a subfolder, checks that only the bare name is stored.
    const QString source = sourceDir + QStringLiteral("/입찰 01.BID");
    const QByteArray content = sampleBytes(300000, 1);
    writeFile(source, content);
    // Forty days back, so a kept time cannot be mistaken for the time of writing.
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-40);
    {
        QFile sf(source);
        ASSERT_TRUE(sf.open(QIODevice::ReadWrite));
        ASSERT_TRUE(sf.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    const QString archive = f.archives + QStringLiteral("/bid.bid");
    std::vector<int> percents;
    QString error;
    ASSERT_TRUE(WriteSingleMember(archive, kPassword, source, &error, [&](int p) { percents.push_back(p); }))
        << error.toStdString();
    // The archive alone remains, so no temporary file is left beside it.
    EXPECT_EQ(entries(f.archives), QStringList{QStringLiteral("bid.bid")});
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);

    // Independent reader: name without folder, deflated at the normal level, encrypted.
    EXPECT_EQ(QString::fromUtf8(RunTool(QStringLiteral("/usr/bin/unzip"), {"-Z", "-1", archive}).out).trimmed(),
              QStringLiteral("입찰 01.BID"));
    // zipinfo's verbose listing, whose wording the three patterns below match.
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("/usr/bin/unzip"), {"-Z", "-v", archive}).out);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("compression method:\\s+deflated"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("compression sub-type \\(deflation\\):\\s+normal"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("file security status:\\s+encrypted"))));
    // -p pipes the member to standard output, so the extracted bytes are compared without touching
    // the disk.
    const ToolRun good = RunTool(QStringLiteral("/usr/bin/unzip"), {"-P", kPassword, "-p", archive});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_TRUE(good.out == content);
    // A password differing in its last letter must be refused.
    EXPECT_NE(RunTool(QStringLiteral("/usr/bin/unzip"), {"-P", "venkb", "-p", archive}).exitCode, 0);

    // The file date is kept (DOS time: two-second steps).
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    ASSERT_NE(za, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
    // DOS times keep even seconds, so up to two seconds of difference is allowed.
    EXPECT_LE(qAbs(qint64(st.mtime) - stamp.toSecsSinceEpoch()), 2);
    zip_discard(za);

    EXPECT_TRUE(VerifyArchive(archive, kPassword));
    QString verifyError;
    EXPECT_FALSE(VerifyArchive(archive, QStringLiteral("venkb"), QStringLiteral("*.BID"), &verifyError));
    EXPECT_FALSE(verifyError.isEmpty());
    // "venk" is shared by the right and the wrong password, so neither may show up even in part.
    EXPECT_FALSE(verifyError.contains(QStringLiteral("venk")));

    // Default mask and limit. The member lands in the target under its bare name, and filePath is
    // absolute.
    const ExtractOutcome out = ExtractMember(archive, kPassword, f.target);
    ASSERT_EQ(out.result, ExtractResult::Ok) << out.message.toStdString();
    EXPECT_EQ(out.filePath, QDir(f.target).absoluteFilePath(QStringLiteral("입찰 01.BID")));
    EXPECT_TRUE(readAll(out.filePath) == content);
}

// Archives of other writers, each extracted over a stale file of the same name.
TEST(PasswordZip, ReadsArchivesOfOtherWriters) {
    // make builds the archive in its own way; memberName is both the stored name and the stale
    // file's name.
    struct Case {
        const char* label;
        QString memberName;
        std::function<void(const QString& folder, const QString& archive, const QByteArray& data, const QString& name)>
            make;
    };
    // zip runs inside src with a relative name, so the archive stores the bare name.
    const auto infoZip = [](const QString& folder, const QString& archive, const QByteArray& data,
                            const QString& name) {
        const QString src = folder + QStringLiteral("/src");
        QDir().mkpath(src);
        writeFile(src + QLatin1Char('/') + name, data);
        ASSERT_EQ(RunTool(QStringLiteral("/usr/bin/zip"), {"-q", "-P", kPassword, archive, name}, src).exitCode, 0);
    };
    // Stored members: Info-ZIP's header check byte comes from the file time, libzip's from the CRC.
    const auto infoZipStored = [](const QString& folder, const QString& archive, const QByteArray& data,
                                  const QString& name) {
        const QString src = folder + QStringLiteral("/src");
        QDir().mkpath(src);
        writeFile(src + QLatin1Char('/') + name, data);
        ASSERT_EQ(RunTool(QStringLiteral("/usr/bin/zip"), {"-q", "-0", "-P", kPassword, archive, name}, src).exitCode,
                  0);
    };
    // libzip stored, to compare with Info-ZIP stored: the check byte comes from a different
    // source.
    const auto libzipStored = [](const QString&, const QString& archive, const QByteArray& data, const QString& name) {
        buildZip(archive, {{name.toUtf8(), data}}, kPassword, ZIP_EM_TRAD_PKWARE, ZIP_CM_STORE);
    };
    // AES-256 members are expected to be read as well as traditional PKWARE ones.
    const auto aes = [](const QString&, const QString& archive, const QByteArray& data, const QString& name) {
        buildZip(archive, {{name.toUtf8(), data}}, kPassword, ZIP_EM_AES_256);
    };
    // "x.bid" and "a.BiD" match the "*.BID" mask, so matching is expected to ignore case.
    const std::vector<Case> cases = {
        {"zip -P, upper case", QStringLiteral("X.BID"), infoZip},
        {"zip -P, lower case", QStringLiteral("x.bid"), infoZip},
        {"zip -0 -P, stored", QStringLiteral("s.BID"), infoZipStored},
        {"libzip, stored", QStringLiteral("t.BID"), libzipStored},
        {"libzip AES-256", QStringLiteral("a.BiD"), aes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Folders f;
        const QString archive = f.archives + QStringLiteral("/in.bid");
        const QByteArray data = sampleBytes(200000, 7);
        c.make(f.root.path(), archive, data, c.memberName);
        // Pre-writing a stale file of the same name shows that extraction replaces it rather than
        // failing or writing beside it.
        writeFile(f.target + QLatin1Char('/') + c.memberName, "stale");

        std::vector<int> percents;
        // A limit of 4 GiB (4 << 30), far above the 200000-byte member.
        const ExtractOutcome out = ExtractMember(archive, kPassword, f.target, QStringLiteral("*.BID"),
                                                 std::int64_t(4) << 30, [&](int p) { percents.push_back(p); });
        ASSERT_EQ(out.result, ExtractResult::Ok) << out.message.toStdString();
        EXPECT_EQ(entries(f.target), QStringList{c.memberName});
        EXPECT_TRUE(readAll(out.filePath) == data);
        // Progress values must never go backwards and must end at 100.
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        ASSERT_FALSE(percents.empty());
        EXPECT_EQ(percents.back(), 100);
        EXPECT_TRUE(VerifyArchive(archive, kPassword));
    }
}

// Flips a byte in the middle of the archive (of a one-member archive: of its packed data).
void damageMiddle(const QString& path) {
    QByteArray b = readAll(path);
    // XOR with 0x55 always changes the byte, so the archive is certainly altered.
    b[b.size() / 2] = char(b[b.size() / 2] ^ 0x55);
    writeFile(path, b);
}

TEST(PasswordZip, BadArchivesGiveTheirResultAndWriteNothingElse) {
    const QByteArray data = sampleBytes(5000, 3);
    // Each maker keeps its own copy of the members, which stays alive while buildZip's buffers are
    // read.
    const auto members = [](std::vector<Member> m) {
        return [m](const QString& path) { buildZip(path, m, kPassword); };
    };
    const auto good = members({{"X.BID", data}});
    // Damaged where blocks of the member have been written already.
    const auto damagedLarge = [](zip_int32_t method) {
        // A 1 MiB member, so the damage lies past blocks that have already been unpacked and
        // written.
        return [method](const QString& p) {
            buildZip(p, {{"X.BID", sampleBytes(1 << 20, 8)}}, kPassword, ZIP_EM_TRAD_PKWARE, method);
            damageMiddle(p);
        };
    };
    // The expected prefix of messages for a member that fails mid-read; ZipErrorWords supplies the
    // rest.
    const QString unreadable = QStringLiteral("항목을 읽을 수 없습니다: ");
    // Defaults let most cases give only label, maker and result: no extracted file, a 4 GiB limit
    // and any message.
    struct Case {
        const char* label;
        std::function<void(const QString& archive)> make;
        ExtractResult expected;
        const char* extractedName = nullptr;  // on Ok
        std::int64_t limit = std::int64_t(4) << 30;
        QStringList messages = {};  // when set, the message is one of them
    };
    const std::vector<Case> cases = {
        {"wrong password",
         [&](const QString& p) {
             // The archive is built with the password "other" inside this helper, and the helper
             // must succeed, so that kPassword meets an archive written for another password.
             ASSERT_TRUE(tv::test::WriteRefusingPassword(p, kPassword, [&] {
                 buildZip(p, {{"X.BID", data}}, QStringLiteral("other"));
             }));
         },
         ExtractResult::WrongPassword},
        {"no matching member", members({{"notes.txt", data}, {"dir.BID/", {}}}), ExtractResult::NotFound},
        {"empty member", members({{"X.BID", {}}}), ExtractResult::Empty},
        {"empty stored member",
         [](const QString& p) {
             buildZip(p, {{"X.BID", {}}}, kPassword, ZIP_EM_TRAD_PKWARE, ZIP_CM_STORE);
         },
         ExtractResult::Empty},
        {"two members", members({{"a.BID", data}, {"sub/b.bid", data}}), ExtractResult::Several},
        {"climbing name", members({{"../x.BID", data}}), ExtractResult::Ok, "x.BID"},
        {"name in a folder", members({{"sub/x.BID", data}}), ExtractResult::Ok, "x.BID"},
        {"backslash path", members({{"..\\..\\x.BID", data}}), ExtractResult::Ok, "x.BID"},
        {"absolute name", members({{"/tmp/x.BID", data}}), ExtractResult::Ok, "x.BID"},
        {"truncated",
         [&](const QString& p) {
             good(p);
             // Half the file is gone, and with it the central directory at the end.
             writeFile(p, readAll(p).left(QFileInfo(p).size() / 2));
         },
         ExtractResult::BadArchive},
        {"damaged data",
         [&](const QString& p) {
             good(p);
             damageMiddle(p);
         },
         ExtractResult::BadArchive},
        {"damaged in the middle of a large deflated member",
         damagedLarge(ZIP_CM_DEFLATE),
         ExtractResult::BadArchive,
         nullptr,
         std::int64_t(4) << 30,
         {unreadable + ZipErrorWords(ZIP_ER_ZLIB, Z_DATA_ERROR), unreadable + ZipErrorWords(ZIP_ER_CRC)}},
        {"damaged in the middle of a large stored member",
         damagedLarge(ZIP_CM_STORE),
         ExtractResult::BadArchive,
         nullptr,
         std::int64_t(4) << 30,
         {unreadable + ZipErrorWords(ZIP_ER_CRC)}},
        {"damaged flags read as strong encryption",  // refused without a leak
         [&](const QString& p) {
             good(p);
             QByteArray b = readAll(p);
             // By the ZIP format, offset 8 of a central header is the general purpose flag and bit
             // 0x40 marks strong encryption. Setting it must lead to refusal with the "not
             // supported" words.
             b[b.lastIndexOf("PK\x01\x02") + 8] = char(b[b.lastIndexOf("PK\x01\x02") + 8] | 0x40);
             writeFile(p, b);
         },
         ExtractResult::BadArchive,
         nullptr,
         std::int64_t(4) << 30,
         {QStringLiteral("항목을 열 수 없습니다: ") + ZipErrorWords(ZIP_ER_ENCRNOTSUPP)}},
        {"garbage", [&](const QString& p) { writeFile(p, sampleBytes(4000, 9)); }, ExtractResult::BadArchive},
        {"missing file", [](const QString&) {}, ExtractResult::Unreadable},
        {"a folder", [](const QString& p) { QDir().mkpath(p); }, ExtractResult::BadArchive},
        {"larger than the limit", good, ExtractResult::TooLarge, nullptr, 1000},
        {"header understates, small limit",
         [&](const QString& p) {
             // 1 MiB of 'z' stated as 10 bytes. With the 1000-byte limit, the bytes actually
             // unpacked must trip the limit despite the header.
             buildZip(p, {{"X.BID", QByteArray(1 << 20, 'z')}}, kPassword);
             patchStatedSize(p, 10);
         },
         ExtractResult::TooLarge, nullptr, 1000},
        {"header understates",
         [&](const QString& p) {
             // The same archive under the default limit: more data than stated must be refused as
             // a bad archive.
             buildZip(p, {{"X.BID", QByteArray(1 << 20, 'z')}}, kPassword);
             patchStatedSize(p, 10);
         },
         ExtractResult::BadArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Folders f;
        const QString archive = f.archives + QStringLiteral("/in.bid");
        c.make(archive);
        // Taken after make, so the check below shows that extraction added nothing to and removed
        // nothing from the archives folder.
        const QStringList archivesBefore = entries(f.archives);

        const ExtractOutcome out = ExtractMember(archive, kPassword, f.target, QStringLiteral("*.BID"), c.limit);
        EXPECT_EQ(out.result, c.expected) << out.message.toStdString();
        EXPECT_FALSE(out.message.contains(kPassword));
        // EnglishWordIn yields an empty string when the message holds no English word.
        EXPECT_EQ(tv::test::EnglishWordIn(out.message), QString()) << out.message.toStdString();
        // These failures must explain themselves; the other results may come with an empty
        // message.
        if (c.expected == ExtractResult::BadArchive || c.expected == ExtractResult::WrongPassword ||
            c.expected == ExtractResult::Unreadable) {
            EXPECT_FALSE(out.message.isEmpty());
        }
        if (!c.messages.isEmpty()) {
            EXPECT_TRUE(c.messages.contains(out.message)) << out.message.toStdString();
        }
        // The root holds just the two folders, so no temporary file was made outside them.
        EXPECT_EQ(entries(f.root.path()), QStringList({QStringLiteral("archives"), QStringLiteral("target")}));
        EXPECT_EQ(entries(f.archives), archivesBefore);
        if (c.extractedName) {
            EXPECT_EQ(entries(f.target), QStringList{QString::fromUtf8(c.extractedName)});
            // Every Ok case here extracts `data`, so it is the one content to compare.
            EXPECT_TRUE(readAll(out.filePath) == data);
        } else {
            EXPECT_TRUE(entries(f.target).isEmpty()) << entries(f.target).join(' ').toStdString();
        }
    }
}

// A target folder that takes no more bytes (here: the file size limit of the process) is told
// apart from a damaged archive, and keeps no part of the member.
TEST(PasswordZip, AFullTargetFolderIsAWriteFailure) {
    Folders f;
    const QString archive = f.archives + QStringLiteral("/in.bid");
    buildZip(archive, {{"X.BID", sampleBytes(200000, 5)}}, kPassword);

    ExtractOutcome out;
    {
        // The limit on file size holds only inside this block, so the checks below are not bound
        // by it.
        const tv::test::FileSizeLimit full(4096);
        out = ExtractMember(archive, kPassword, f.target);
    }

    EXPECT_EQ(out.result, ExtractResult::WriteFailed) << out.message.toStdString();
    EXPECT_FALSE(out.message.isEmpty());
    EXPECT_EQ(tv::test::EnglishWordIn(out.message), QString()) << out.message.toStdString();
    // The partly written member, bigger than 4096 bytes, must be removed.
    EXPECT_TRUE(entries(f.target).isEmpty()) << entries(f.target).join(' ').toStdString();
}

// An expected start is checked as the member streams in. An unencrypted member that begins
// otherwise stops the reading at its first block: its damaged tail (which a full read refuses) is
// never reached, nothing is written and the target folder stays empty.
TEST(PasswordZip, ExpectedStartStopsTheReadingAtOnce) {
    // The length is given, so the trailing NUL is one of the 16 bytes.
    const QByteArray start("SQLite format 3\0", 16);
    // 16 bytes of another header followed by 8 MiB of zeros.
    const QByteArray other = QByteArray("Not a database!!") + QByteArray(8 << 20, '\0');
    const auto damageTail = [](const QString& p) {
        QByteArray bytes = readAll(p);
        // XOR with 0x5a over 64 bytes from the middle, far past the member's start.
        for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = char(bytes[i] ^ 0x5a);
        writeFile(p, bytes);
    };
    struct Case {
        const char* label;
        QByteArray data;
        QByteArray expectedStart;
        bool damagedTail;
        ExtractResult expected;
    };
    const Case cases[] = {
        {"begins as expected", start + sampleBytes(100000, 3), start, false, ExtractResult::Ok},
        {"begins otherwise, 8 MiB with a damaged tail", other, start, true, ExtractResult::WrongContent},
        // More packed data than is decrypted ahead of the check: that reading stops as well.
        {"begins otherwise, 4 MiB that does not pack", QByteArray("Not a database!!") + sampleBytes(4 << 20, 6), start,
         false, ExtractResult::WrongContent},
        {"shorter than the expected start", "SQLite", start, false, ExtractResult::WrongContent},
        {"empty", {}, start, false, ExtractResult::Empty},
        {"no expected start", "any bytes", {}, false, ExtractResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Folders f;
        const QString archive = f.archives + QStringLiteral("/in.bid");
        // Unencrypted, so the expected start can be seen in the first unpacked block.
        buildZip(archive, {{"X.BID", c.data}}, kPassword, ZIP_EM_NONE);
        if (c.damagedTail) {
            damageTail(archive);
            // Without an expected start the damage is reached and refused. The WrongContent result
            // later therefore shows that reading stopped before the damage.
            EXPECT_EQ(ExtractMember(archive, kPassword, f.target).result, ExtractResult::BadArchive);
            ASSERT_TRUE(entries(f.target).isEmpty());
        }
        std::vector<int> percents;
        // The expected start is the last argument; the mask and the 1 GiB limit before it are
        // given just to reach it.
        const ExtractOutcome out = ExtractMember(
            archive, kPassword, f.target, QStringLiteral("*.BID"), std::int64_t(1) << 30,
            [&](int p) { percents.push_back(p); }, c.expectedStart);
        EXPECT_EQ(out.result, c.expected) << out.message.toStdString();
        if (c.expected == ExtractResult::Ok) {
            EXPECT_EQ(entries(f.target), QStringList{QStringLiteral("X.BID")});
            EXPECT_TRUE(readAll(out.filePath) == c.data);
        } else {
            EXPECT_TRUE(entries(f.target).isEmpty()) << entries(f.target).join(' ').toStdString();
        }
        if (c.damagedTail) {
            // Only the initial 0 is reported, so no block was written.
            EXPECT_EQ(percents, std::vector<int>{0});  // no block got through
        }
    }
}

// An encrypted member that begins otherwise is read on to its end, writing nothing: read whole
// it holds other content; failing before its expected start was read, it was read with a wrong
// password that passed the header's check byte, or it is damaged. After the start, a failure is
// damage.
TEST(PasswordZip, AnEncryptedMemberOfOtherContentIsToldFromAnotherPassword) {
    const QByteArray start("SQLite format 3\0", 16);
    const QByteArray database = start + sampleBytes(30000, 4);
    const QByteArray other = QByteArray("Not a database!!") + sampleBytes(30000, 4);
    const auto damageTail = [](const QString& p) {
        QByteArray bytes = readAll(p);
        for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = char(bytes[i] ^ 0x5a);
        writeFile(p, bytes);
    };
    // The returned maker refers to database, which outlives every case in the loop.
    const auto passing = [&](zip_int32_t method) {
        return [&database, method](const QString& p) {
            buildZip(p, {{"X.BID", database}}, QStringLiteral("wrong"), ZIP_EM_TRAD_PKWARE, method);
            // The helper must succeed in making kPassword pass the header's check byte of an
            // archive written with "wrong", as the case labels state.
            ASSERT_TRUE(tv::test::LetPasswordPass(p, kPassword));
        };
    };
    struct Case {
        const char* label;
        std::function<void(const QString& archive)> make;
        ExtractResult expected;
    };
    const Case cases[] = {
        {"other content",
         [&](const QString& p) {
             buildZip(p, {{"X.BID", other}}, kPassword);
         },
         ExtractResult::WrongContent},
        {"other content, damaged",
         [&](const QString& p) {
             buildZip(p, {{"X.BID", other}}, kPassword);
             damageTail(p);
         },
         ExtractResult::WrongPasswordOrDamaged},
        {"a wrong password that passes the check, deflated", passing(ZIP_CM_DEFLATE),
         ExtractResult::WrongPasswordOrDamaged},
        {"a wrong password that passes the check, stored", passing(ZIP_CM_STORE),
         ExtractResult::WrongPasswordOrDamaged},
        {"a database damaged after its start",
         [&](const QString& p) {
             buildZip(p, {{"X.BID", database}}, kPassword);
             damageTail(p);
         },
         ExtractResult::BadArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Folders f;
        const QString archive = f.archives + QStringLiteral("/in.bid");
        c.make(archive);
        const ExtractOutcome out =
            ExtractMember(archive, kPassword, f.target, QStringLiteral("*.BID"), std::int64_t(1) << 30, {}, start);
        EXPECT_EQ(out.result, c.expected) << out.message.toStdString();
        EXPECT_FALSE(out.message.isEmpty());
        EXPECT_TRUE(entries(f.target).isEmpty()) << entries(f.target).join(' ').toStdString();
    }
}

// A member may unpack to a bounded multiple of its packed size: one of zeros behind a database
// header is refused before anything is written, whatever its header states; members that
// unpack within the bound, or below the size free of it, are read.
TEST(PasswordZip, ExpansionIsBoundedByThePackedSize) {
    const QByteArray start("SQLite format 3\0", 16);
    // From the test's comment: 100 is the bounded multiple of the packed size, and 1 MiB the size
    // that is free of the bound.
    const Expansion bound{100, std::int64_t(1) << 20};
    struct Case {
        const char* label;
        QByteArray data;
        Expansion expansion;
        quint32 statedSize;  // 0: as written
        ExtractResult expected;
    };
    const Case cases[] = {
        {"zeros", start + QByteArray(8 << 20, '\0'), bound, 0, ExtractResult::TooLarge},
        {"zeros, header overstating the bound", start + QByteArray(8 << 20, '\0'), bound, 2 << 20,
         ExtractResult::TooLarge},
        // Within the bound as stated: the reading stops where the header said it ends.
        {"zeros, header understating", start + QByteArray(8 << 20, '\0'), bound, 512 << 10, ExtractResult::BadArchive},
        {"zeros, no bound", start + QByteArray(8 << 20, '\0'), {}, 0, ExtractResult::Ok},
        {"zeros below the free size", start + QByteArray(900 << 10, '\0'), bound, 0, ExtractResult::Ok},
        {"data that packs as a database does", start + sampleBytes(3 << 20, 5), bound, 0, ExtractResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Folders f;
        const QString archive = f.archives + QStringLiteral("/in.bid");
        buildZip(archive, {{"X.BID", c.data}}, kPassword);
        // Zero leaves the header as libzip wrote it.
        if (c.statedSize) patchStatedSize(archive, c.statedSize);
        const ExtractOutcome out = ExtractMember(archive, kPassword, f.target, QStringLiteral("*.BID"),
                                                 std::int64_t(1) << 30, {}, start, c.expansion);
        EXPECT_EQ(out.result, c.expected) << out.message.toStdString();
        if (c.expected == ExtractResult::Ok) {
            EXPECT_TRUE(readAll(out.filePath) == c.data);
        } else {
            EXPECT_TRUE(entries(f.target).isEmpty()) << entries(f.target).join(' ').toStdString();
        }
    }
}

// How libzip states a member, as a raw copy must keep it.
QStringList statedEntries(const QString& archive) {
    QStringList out;
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    // A single marker line, so a following size check fails rather than the test crashing.
    if (!za) return {QStringLiteral("cannot open")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st);
        out << QStringLiteral("%1 size %2 packed %3 crc %4 method %5 encryption %6 time %7")
                   .arg(QString::fromUtf8(st.name))
                   .arg(st.size)
                   .arg(st.comp_size)
                   .arg(st.crc)
                   .arg(st.comp_method)
                   .arg(st.encryption_method)
                   .arg(qint64(st.mtime));
    }
    zip_discard(za);
    return out;
}

// The members that do not match the mask are carried over as they were, even one encrypted with
// a password the writer never learns; the matching ones give way to the new member.
TEST(PasswordZip, ReplaceMemberCarriesTheOtherMembersOver) {
    Folders f;
    const QString src = f.root.filePath(QStringLiteral("src"));
    QDir().mkpath(src + QStringLiteral("/docs"));
    const QByteArray readme = sampleBytes(5000, 4);
    const QByteArray plain("stored as it is\n");
    writeFile(src + QStringLiteral("/readme.txt"), readme);
    writeFile(src + QStringLiteral("/docs/plain.txt"), plain);
    writeFile(src + QStringLiteral("/old.BID"), "the old database");
    const QString archive = f.archives + QStringLiteral("/bid.bid");
    const QString zipTool = QStringLiteral("/usr/bin/zip");
    // In order: readme encrypted with a password the writer is never given, old.BID matching the
    // mask, and docs/plain.txt stored without encryption.
    ASSERT_EQ(RunTool(zipTool, {"-q", "-P", "readme-pw", archive, "readme.txt"}, src).exitCode, 0);
    ASSERT_EQ(RunTool(zipTool, {"-q", "-P", kPassword, archive, "old.BID"}, src).exitCode, 0);
    ASSERT_EQ(RunTool(zipTool, {"-q", "-0", archive, "docs/plain.txt"}, src).exitCode, 0);
    QStringList kept = statedEntries(archive);
    ASSERT_EQ(kept.size(), 3);
    // Drops old.BID, the one member that matches the mask and is to give way.
    kept.removeAt(1);

    const QString source = f.root.filePath(QStringLiteral("new.BID"));
    const QByteArray content = sampleBytes(50000, 5);
    writeFile(source, content);
    QString error;
    ASSERT_TRUE(ReplaceMember(archive, kPassword, source, QStringLiteral("*.BID"), &error)) << error.toStdString();
    EXPECT_EQ(entries(f.archives), QStringList{QStringLiteral("bid.bid")});
    const QStringList now = statedEntries(archive);
    ASSERT_EQ(now.size(), 3);
    // The two carried members keep their order and every stated field; the new member comes last.
    EXPECT_EQ(now.mid(0, 2), kept);
    EXPECT_TRUE(now[2].startsWith(QStringLiteral("new.BID size 50000 "))) << now[2].toStdString();

    const auto unzipped = [&](const QStringList& args) {
        const ToolRun run = RunTool(QStringLiteral("/usr/bin/unzip"), args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.out;
    };
    EXPECT_TRUE(unzipped({"-P", "readme-pw", "-p", archive, "readme.txt"}) == readme);
    EXPECT_TRUE(unzipped({"-p", archive, "docs/plain.txt"}) == plain);
    EXPECT_TRUE(unzipped({"-P", kPassword, "-p", archive, "new.BID"}) == content);

    // What stands there is no ZIP: nothing to carry over, the archive holds the new member alone.
    writeFile(archive, "no archive");
    // A file that is no ZIP is replaced by an archive holding just the new member.
    ASSERT_TRUE(ReplaceMember(archive, kPassword, source, QStringLiteral("*.BID"), &error)) << error.toStdString();
    ASSERT_EQ(statedEntries(archive).size(), 1);
    EXPECT_TRUE(unzipped({"-P", kPassword, "-p", archive, "new.BID"}) == content);
}

TEST(PasswordZip, MissingTargetFolderIsNotCreated) {
    Folders f;
    const QString archive = f.archives + QStringLiteral("/in.bid");
    buildZip(archive, {{"X.BID", "data"}}, kPassword);
    const QString missing = f.root.filePath(QStringLiteral("nowhere"));
    // A missing target is a write failure, and the folder is not made.
    EXPECT_EQ(ExtractMember(archive, kPassword, missing).result, ExtractResult::WriteFailed);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(PasswordZip, WriteReplacesTheArchiveOnlyOnSuccess) {
    Folders f;
    const QString source = f.root.filePath(QStringLiteral("X.BID"));
    const QString archive = f.archives + QStringLiteral("/bid.bid");
    writeFile(source, sampleBytes(20000, 1));
    ASSERT_TRUE(WriteSingleMember(archive, kPassword, source));
    const QByteArray first = readAll(archive);

    QString error;
    // A missing source fails before anything is touched, and the old archive stays byte for byte.
    EXPECT_FALSE(WriteSingleMember(archive, kPassword, f.root.filePath(QStringLiteral("gone.BID")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(readAll(archive) == first);
    EXPECT_EQ(entries(f.archives), QStringList{QStringLiteral("bid.bid")});

    // The writer's temporary name is taken by a non-empty folder: writing fails late.
    const QString blocker = archive + QStringLiteral(".part");
    // A non-empty folder at the temporary name cannot be replaced. The write fails and the folder
    // stays, as the listing below shows.
    QDir().mkpath(blocker + QStringLiteral("/x"));
    error.clear();
    EXPECT_FALSE(WriteSingleMember(archive, kPassword, source, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(kPassword));
    EXPECT_TRUE(readAll(archive) == first);
    EXPECT_EQ(entries(f.archives), QStringList({QStringLiteral("bid.bid"), QStringLiteral("bid.bid.part")}));
    QDir(blocker).removeRecursively();

    // The last step, the rename into place, fails (a folder stands at the archive's path):
    // nothing there is touched and no temporary file stays.
    const QString folderInTheWay = f.archives + QStringLiteral("/taken.bid");
    // A folder holding a file stands at the archive path, so the final rename cannot succeed.
    ASSERT_TRUE(QDir().mkpath(folderInTheWay));
    writeFile(folderInTheWay + QStringLiteral("/inside"), "x");
    error.clear();
    EXPECT_FALSE(WriteSingleMember(folderInTheWay, kPassword, source, &error));
    // The message begins with the writer's own text for a replace that failed.
    EXPECT_TRUE(error.startsWith(QStringLiteral("압축 파일을 바꾸지 못했습니다"))) << error.toStdString();
    EXPECT_EQ(entries(folderInTheWay), QStringList{QStringLiteral("inside")});
    EXPECT_EQ(entries(f.archives), QStringList({QStringLiteral("bid.bid"), QStringLiteral("taken.bid")}));
    QDir(folderInTheWay).removeRecursively();

    // With the obstacles gone, a normal write must succeed and carry the new content.
    const QByteArray second = sampleBytes(30000, 2);
    writeFile(source, second);
    ASSERT_TRUE(WriteSingleMember(archive, kPassword, source, &error)) << error.toStdString();
    EXPECT_EQ(entries(f.archives), QStringList{QStringLiteral("bid.bid")});
    const ExtractOutcome out = ExtractMember(archive, kPassword, f.target);
    ASSERT_EQ(out.result, ExtractResult::Ok);
    EXPECT_TRUE(readAll(out.filePath) == second);
}

// What a write killed half-way leaves beside the archive is removed by the next write to
// it; nothing else is, whatever its name.
TEST(PasswordZip, NextWriteRemovesStaleTemporariesAndNothingElse) {
    Folders f;
    const QString source = f.root.filePath(QStringLiteral("X.BID"));
    writeFile(source, sampleBytes(20000, 4));
    const QString archive = f.archives + QStringLiteral("/bid.bid");
    ASSERT_TRUE(WriteSingleMember(archive, kPassword, source));
    // The first 1000 bytes of a real archive: a ZIP start without an end.
    const QByteArray zipStart = readAll(archive).left(1000);
    const QString a = f.archives + QLatin1Char('/');

    // The expected stale names: "<archive>.part" and "<archive>.part." followed by exactly six
    // letters or digits.
    const QStringList stale{QStringLiteral("bid.bid.part"), QStringLiteral("bid.bid.part.a1b2c3"),
                            QStringLiteral("bid.bid.part.Zq9xY0")};
    writeFile(a + stale[0], readAll(archive));  // killed between read-back and rename
    writeFile(a + stale[1], {});                // killed as libzip began
    writeFile(a + stale[2], zipStart);          // killed while libzip wrote
    // Each name differs from the stale form in one way: length of the suffix, a hyphen, no dot, a
    // further suffix, another archive, a prefix, or a newline. The last name has the right form
    // but holds no ZIP start, and all of these must stay.
    const QStringList others{QStringLiteral("bid.bid.part.abc12"),    QStringLiteral("bid.bid.part.abc1234"),
                             QStringLiteral("bid.bid.part.abc-12"),   QStringLiteral("bid.bid.partial"),
                             QStringLiteral("bid.bid.part.a1b2c3.x"), QStringLiteral("other.bid.part"),
                             QStringLiteral("xbid.bid.part.a1b2c3"),  QStringLiteral("bid.bid.part.a1b2c3\n"),
                             QStringLiteral("bid.bid.part.notzip")};
    for (const QString& name : others) writeFile(a + name, name == others.last() ? QByteArray("my notes") : zipStart);
    const QString precious = f.root.filePath(QStringLiteral("precious.zip"));
    writeFile(precious, zipStart);
    // A link with a stale-looking name must stay, and the file it points to must be left
    // unchanged.
    ASSERT_TRUE(QFile::link(precious, a + QStringLiteral("bid.bid.part.qwerty")));
    ASSERT_TRUE(QDir().mkpath(a + QStringLiteral("bid.bid.part.folder")));
    ASSERT_TRUE(QDir().mkpath(a + QStringLiteral("sub")));
    writeFile(a + QStringLiteral("sub/bid.bid.part"), zipStart);
    // Everything now in the folder except the three stale names, which the next write is expected
    // to remove.
    QStringList kept = entries(f.archives);
    for (const QString& name : stale) kept.removeAll(name);

    QString error;
    ASSERT_TRUE(WriteSingleMember(archive, kPassword, source, &error)) << error.toStdString();
    EXPECT_EQ(entries(f.archives), kept);
    EXPECT_TRUE(readAll(precious) == zipStart);
    EXPECT_TRUE(VerifyArchive(archive, kPassword));

    // "<archive>.part" that is not ours stays as it is, and the write does not go on.
    const QByteArray before = readAll(archive);
    // A plain "<archive>.part" with foreign content, or as a link, is expected to stop the write.
    // The message names the file, and both the file and the archive stay as they were.
    for (const bool asLink : {false, true}) {
        SCOPED_TRACE(asLink ? "a link" : "a foreign file");
        const QString part = a + QStringLiteral("bid.bid.part");
        if (asLink)
            ASSERT_TRUE(QFile::link(precious, part));
        else
            writeFile(part, "my notes");
        error.clear();
        EXPECT_FALSE(WriteSingleMember(archive, kPassword, source, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("bid.bid.part"))) << error.toStdString();
        EXPECT_EQ(QFileInfo(part).isSymLink(), asLink);
        EXPECT_TRUE(readAll(part) == (asLink ? zipStart : QByteArray("my notes")));
        EXPECT_TRUE(readAll(archive) == before);
        EXPECT_TRUE(readAll(precious) == zipStart);
        ASSERT_TRUE(QFile::remove(part));
    }
}

TEST(PasswordZip, WriteIntoReadOnlyFolderLeavesNothing) {
    Folders f;
    const QString source = f.root.filePath(QStringLiteral("X.BID"));
    writeFile(source, "data");
    // Read and search only, so nothing can be created inside.
    QFile::setPermissions(f.archives, QFile::ReadOwner | QFile::ExeOwner);
    const QString probe = f.archives + QStringLiteral("/probe");
    // Some users, such as root, can still write here; the test is skipped and the permissions are
    // restored first.
    if (QFile(probe).open(QIODevice::WriteOnly)) {
        QFile::remove(probe);
        QFile::setPermissions(f.archives, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "folder permissions do not bind this user";
    }
    QString error;
    EXPECT_FALSE(WriteSingleMember(f.archives + QStringLiteral("/bid.bid"), kPassword, source, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(entries(f.archives).isEmpty());
    // Restored so that QTemporaryDir can remove the folder. The EXPECTs above do not return early,
    // so this always runs.
    QFile::setPermissions(f.archives, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
