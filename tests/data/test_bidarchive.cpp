// The archive work of bid files on real files: round trips, damaged archives, failures that
// must lose nothing, and the recovery of a work copy left behind.
#include "data/BidArchive.h"
#include "data/BidPasswords.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/shell/Settings.h"
#include "support/SampleBid.h"

#include "ExternalTools.h"

#include "FileSizeLimit.h"
#include "WrongPassword.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

using tv::test::RunTool;
using tv::test::ToolRun;

namespace {

// Answers an empty array when the file cannot be opened, so a missing file and an empty file read
// the same, and the before/after comparisons below treat a target that never existed as unchanged.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first so nested paths like sub/deeper/b.txt can be written in one call;
// a failed open stops only this helper, while the test goes on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Hidden and system entries are listed too, sorted by name and without "." and "..", so an "empty
// folder" check also catches dot-files and links.
QStringList Names(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A password ZIP of the given files (paths relative to `from`), written with the zip tool.
void Zip(const QString& archive, const QString& from, const QStringList& files, const QString& password) {
    // The tool runs with `from` as its folder, so members keep the relative paths given (e.g.
    // "sub/z.BID" stays in its sub-folder inside the archive); a non-zero exit stops the helper.
    ASSERT_EQ(RunTool(QStringLiteral("zip"),
                      QStringList{QStringLiteral("-q"), QStringLiteral("-P"), password, archive} + files, from)
                  .exitCode,
              0);
}

// Opens a connection of its own and closes it before returning, so the work file is not held open
// when it is packed afterwards.
double Price(const QString& dbFile, qint64 part, qint64 code) {
    tv::db::Connection c;
    c.Open(dbFile);
    tv::db::Query q(c);
    q.SetSQL(
        QStringLiteral("SELECT BD_MPrice FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd"));
    q.SetParam(QStringLiteral("p_BP_Cd"), part);
    q.SetParam(QStringLiteral("p_BD_DetailCd"), code);
    q.Open();
    const double v = q.FieldByIndex(0).AsFloat();
    q.Close();
    c.Close();
    return v;
}

void SetPrice(const QString& dbFile, qint64 part, qint64 code, double price) {
    tv::db::Connection c;
    c.Open(dbFile);
    tv::db::Query q(c);
    q.SetSQL(QStringLiteral(
        "UPDATE Bid_Detail SET BD_MPrice = :p_Price WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd"));
    q.SetParam(QStringLiteral("p_Price"), price);
    q.SetParam(QStringLiteral("p_BP_Cd"), part);
    q.SetParam(QStringLiteral("p_BD_DetailCd"), code);
    // Exactly one row must change, so a wrong part or code fails here instead of silently leaving
    // the price as it was.
    ASSERT_EQ(q.ExecSQL(), 1);
    c.Close();
}

// Records each Begin as "caption|message" and each End as "end", in order; only the latest percent
// is kept.
class RecordingProgress : public ArchiveProgress {
public:
    void Begin(const QString& caption, const QString& message) override { events << caption + u'|' + message; }
    void Progress(int percent) override { last = percent; }
    void End() override { events << QStringLiteral("end"); }
    QStringList events;
    // -1 means Progress was never called.
    int last = -1;
};

// Each test gets a fresh temporary folder holding a prepared work folder (BIDTEMP) and a folder
// for the packed bid files.
class BidArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        work_ = dir_.filePath(QStringLiteral("BIDTEMP"));
        bids_ = dir_.filePath(QStringLiteral("bids"));
        QDir().mkpath(bids_);
        ASSERT_TRUE(PrepareWorkDir(work_));
        // Retry waits are recorded instead of slept, so the retry cases run at once and can count
        // how often and how long the unpacker waited.
        hooks_.pause = [this](int ms) { pauses_ << ms; };
    }
    // Writes a packed bid file (not a bare database) into the bids folder.
    QString MakeBid(const QString& name) {
        const QString path = bids_ + QLatin1Char('/') + name;
        tv::test::MiniBid().WriteBid(path);
        return path;
    }

    QTemporaryDir dir_;
    QString work_, bids_;
    ArchiveHooks hooks_;
    QList<int> pauses_;
};

TEST_F(BidArchiveTest, RoundTrip) {
    const QString bid = MakeBid(QStringLiteral("mini.bid"));
    RecordingProgress progress;
    hooks_.progress = &progress;
    QString workFile;
    ASSERT_EQ(UnpackBidFile(bid, work_, workFile, hooks_), kUnpackOk);
    // The work copy lands as mini.BID, beside a .source file that holds the absolute path of the
    // bid file it came from.
    EXPECT_EQ(workFile, work_ + QStringLiteral("/mini.BID"));
    EXPECT_EQ(Names(work_), (QStringList{QStringLiteral("mini.BID"), QStringLiteral("mini.BID.source")}));
    EXPECT_EQ(QString::fromUtf8(ReadAll(SourceFileOf(workFile))), QFileInfo(bid).absoluteFilePath());
    // A good archive is read on the first try, with no waits.
    EXPECT_TRUE(pauses_.isEmpty());

    SetPrice(workFile, 1, 110, 1234.5);
    QString error;
    // Packing back empties the work folder and leaves only the bid file itself in its folder: no
    // temporary or partial archive remains.
    ASSERT_TRUE(SaveBidFile(workFile, bid, hooks_, &error)) << error.toStdString();
    EXPECT_TRUE(Names(work_).isEmpty());
    EXPECT_EQ(Names(bids_), QStringList{QStringLiteral("mini.bid")});
    // Unpack and pack each report one Begin and one End, and the last percent reported is 100.
    EXPECT_EQ(progress.events, (QStringList{kUnpackCaption + u'|' + kUnpackMessage, QStringLiteral("end"),
                                            kPackCaption + u'|' + kPackMessage, QStringLiteral("end")}));
    EXPECT_EQ(progress.last, 100);

    // Unpacking again shows that the price changed in the work copy was packed into the bid file.
    ASSERT_EQ(UnpackBidFile(bid, work_, workFile, hooks_), kUnpackOk);
    const QByteArray unpacked = ReadAll(workFile);
    EXPECT_EQ(Price(workFile, 1, 110), 1234.5);

    // An independent reader opens the packed file with the password.
    const QString password = tv::data::BidArchivePassword();
    // -Z1 lists member names only; the bid file must hold exactly the one database member.
    const ToolRun listing = RunTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), bid});
    ASSERT_EQ(listing.exitCode, 0);
    EXPECT_EQ(listing.out.trimmed(), QByteArray("mini.BID"));
    // -p extracts the member to standard output, compared byte for byte with what the unpacker
    // wrote.
    const ToolRun member =
        RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), password, bid});
    ASSERT_EQ(member.exitCode, 0);
    EXPECT_EQ(member.out, unpacked);
}

TEST_F(BidArchiveTest, UnpackResults) {
    const QString password = tv::data::BidArchivePassword();
    const QString src = dir_.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    // A bare database, not a packed bid file, so the zip tool can pack it under the names and
    // passwords each case needs.
    tv::test::MiniBid().WriteDatabase(src + QStringLiteral("/x.BID"));
    WriteFile(src + QStringLiteral("/notes.txt"), "not a database");
    WriteFile(src + QStringLiteral("/text.BID"), QByteArray("this is no database, only text\n").repeated(200));
    WriteFile(src + QStringLiteral("/empty.BID"), {});
    // The database header, then zeros: 20 MB from a few kilobytes.
    WriteFile(src + QStringLiteral("/zeros.BID"), QByteArray("SQLite format 3\0", 16) + QByteArray(20 << 20, '\0'));
    // A second database for the two-member case, and a copy in a sub-folder for the member with a
    // folder path.
    QFile::copy(src + QStringLiteral("/x.BID"), src + QStringLiteral("/y.BID"));
    QDir().mkpath(src + QStringLiteral("/sub"));
    QFile::copy(src + QStringLiteral("/x.BID"), src + QStringLiteral("/sub/z.BID"));

    auto zip = [&](const QString& name, const QStringList& files, const QString& pw) {
        const QString path = bids_ + QLatin1Char('/') + name;
        Zip(path, src, files, pw);
        return path;
    };
    const QString good = zip(QStringLiteral("good.bid"), {QStringLiteral("x.BID")}, password);
    const QString otherPassword = bids_ + QStringLiteral("/pw.bid");
    // The helper, which packs with another password, must succeed; this archive is expected to
    // give the plain wrong-password cause, while the one made next is expected to give the "wrong
    // password or damaged" cause.
    ASSERT_TRUE(tv::test::WriteRefusingPassword(otherPassword, password, [&] {
        zip(QStringLiteral("pw.bid"), {QStringLiteral("x.BID")}, QStringLiteral("other"));
    }));
    // One in 256 bid files packed with another password passes the header's check.
    const QString passingPassword = bids_ + QStringLiteral("/pw-passing.bid");
    zip(QStringLiteral("pw-passing.bid"), {QStringLiteral("x.BID")}, QStringLiteral("other"));
    ASSERT_TRUE(tv::test::LetPasswordPass(passingPassword, password));
    const QString damaged = bids_ + QStringLiteral("/damaged.bid");
    QByteArray bytes = ReadAll(good);
    // Every seventh byte from offset 40 is flipped, leaving the first and last 40 bytes intact, so
    // the archive still starts like a ZIP but its contents are damaged.
    for (int i = 40; i < bytes.size() - 40; i += 7) bytes[i] = char(bytes[i] ^ 0x5a);
    WriteFile(damaged, bytes);

    const QString truncated = bids_ + QStringLiteral("/truncated.bid");
    // Only the first half of the good archive is kept.
    WriteFile(truncated, ReadAll(good).left(ReadAll(good).size() / 2));

    struct Case {
        const char* title;
        QString archive;
        int result;
        QString file;   // the work file on success
        QString cause;  // otherwise: how the cause begins
    };
    const QString damagedWords = QStringLiteral("입찰 파일이 손상되었거나 잘려 있어 읽을 수 없습니다.");
    // The archives are zipped while the array is built, so all of them exist before the loop;
    // cases[2], the archive with no *.BID member, is reused for the merge's twin below.
    const Case cases[] = {
        {"one database", good, kUnpackOk, QStringLiteral("x.BID")},
        {"a member in a sub-folder lands under its base name",
         zip(QStringLiteral("sub.bid"), {QStringLiteral("sub/z.BID")}, password), kUnpackOk, QStringLiteral("z.BID")},
        {"no *.BID member",
         zip(QStringLiteral("txt.bid"), {QStringLiteral("notes.txt")}, password),
         kUnpackNotOneFile,
         {},
         QStringLiteral("입찰 파일 안에 입찰 자료(*.BID)가 없습니다.")},
        {"two *.BID members",
         zip(QStringLiteral("two.bid"), {QStringLiteral("x.BID"), QStringLiteral("y.BID")}, password),
         kUnpackNotOneFile,
         {},
         QStringLiteral("입찰 파일 안에 입찰 자료(*.BID)가 여러 개 있습니다.")},
        {"an empty member",
         zip(QStringLiteral("empty.bid"), {QStringLiteral("empty.BID")}, password),
         kUnpackEmpty,
         {},
         QStringLiteral("입찰 파일 안의 입찰 자료가 비어 있습니다.")},
        {"a member that is no SQLite database",
         zip(QStringLiteral("text.bid"), {QStringLiteral("text.BID")}, password),
         kUnpackNotDatabase,
         {},
         QStringLiteral("입찰 파일 안의 자료가 입찰 자료의 형식이 아닙니다.")},
        {"a member that unpacks to hundreds of times its packed size",
         zip(QStringLiteral("zeros.bid"), {QStringLiteral("zeros.BID")}, password),
         kUnpackError,
         {},
         QStringLiteral("입찰 파일 안의 입찰 자료가 너무 커서 풀지 않았습니다.")},
        {"a damaged archive", damaged, kUnpackError, {}, damagedWords},
        {"a truncated archive", truncated, kUnpackError, {}, damagedWords},
        {"another password",
         otherPassword,
         kUnpackError,
         {},
         QStringLiteral("입찰 파일의 암호가 맞지 않아 풀 수 없습니다.")},
        {"another password that passes the check",
         passingPassword,
         kUnpackError,
         {},
         QStringLiteral("입찰 파일의 암호가 맞지 않거나 파일이 손상되어 풀 수 없습니다.")},
        {"no archive at all",
         bids_ + QStringLiteral("/none.bid"),
         kUnpackError,
         {},
         QStringLiteral("입찰 파일을 열거나 읽을 수 없습니다.")},
    };
    // Each case starts from an empty work folder and an empty pause log; workFile and cause are
    // preset to "unchanged" to see which outputs the unpacker touched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        pauses_.clear();
        ClearDir(work_ + QStringLiteral("/*.*"));
        QString workFile = QStringLiteral("unchanged");
        QString cause = QStringLiteral("unchanged");
        EXPECT_EQ(UnpackBidFile(c.archive, work_, workFile, hooks_, &cause), c.result);
        // On success c.cause is empty, so startsWith holds and the cause must also have been
        // cleared from "unchanged"; on failure it must begin with the expected words.
        EXPECT_TRUE(cause.startsWith(c.cause) && (c.result != kUnpackOk || cause.isEmpty())) << cause.toStdString();
        if (c.result == kUnpackOk) {
            EXPECT_EQ(workFile, work_ + QLatin1Char('/') + c.file);
            EXPECT_EQ(Names(work_), (QStringList{c.file, c.file + QStringLiteral(".source")}));
            EXPECT_TRUE(pauses_.isEmpty());
        } else {
            // A failure leaves the caller's work file path as it was and nothing in the work
            // folder.
            EXPECT_EQ(workFile, QStringLiteral("unchanged"));
            EXPECT_TRUE(Names(work_).isEmpty());
            // Another try would read the same bytes again; a file that could not be read may be
            // there at the next.
            const bool again = c.archive.endsWith(QStringLiteral("none.bid"));
            // Only the missing archive is retried, three times with 500 ms waits; a bad archive
            // fails at once.
            EXPECT_EQ(pauses_, (again ? QList<int>{500, 500, 500} : QList<int>{}));
        }
        // The sub-folder member must not be written outside the work folder, e.g. into its parent.
        EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("z.BID"))));
    }

    // A work folder that takes no more bytes (here: the file size limit of the process).
    {
        QString workFile, cause;
        int result = kUnpackOk;
        pauses_.clear();
        {
            // The size limit is lifted when this scope closes, before the checks; a failed write
            // is retried, so three waits are expected.
            const tv::test::FileSizeLimit full(4096);
            result = UnpackBidFile(good, work_, workFile, hooks_, &cause);
        }
        EXPECT_EQ(result, kUnpackError);
        EXPECT_TRUE(cause.startsWith(QStringLiteral("작업 폴더에 입찰 자료를 풀어 쓰지 못했습니다.")))
            << cause.toStdString();
        EXPECT_TRUE(Names(work_).isEmpty());
        EXPECT_EQ(pauses_.size(), 3);
    }

    // A bid file that comes into place while the first try waits (still being copied) is read by
    // the next.
    {
        const QString late = bids_ + QStringLiteral("/late.bid");
        // The first wait copies the good archive into place, so the next try finds and reads it;
        // the recording hook is restored and the work folder cleared for what follows.
        hooks_.pause = [&](int) { QFile::copy(good, late); };
        QString workFile, cause;
        EXPECT_EQ(UnpackBidFile(late, work_, workFile, hooks_, &cause), kUnpackOk) << cause.toStdString();
        EXPECT_EQ(workFile, work_ + QStringLiteral("/x.BID"));
        hooks_.pause = [this](int ms) { pauses_ << ms; };
        ClearDir(work_ + QStringLiteral("/*.*"));
    }

    // The merge's twin unpacks into a folder of its own, made when missing, and records nothing.
    TBid_File file;
    file.Pause = hooks_.pause;
    const QString merge = dir_.filePath(QStringLiteral("MergeTemp/deeper"));
    // The folder two levels down is made on demand and receives only the database, with no .source
    // file beside it.
    EXPECT_EQ(file.UnpackBidFile2(good, merge), kUnpackOk);
    EXPECT_EQ(Names(merge), QStringList{QStringLiteral("x.BID")});
    EXPECT_EQ(file.FindBidFile(merge, true), merge + QStringLiteral("/x.BID"));
    pauses_.clear();
    // The archive without a *.BID member answers kUnpackNotOneFile, leaves the folder empty and is
    // not retried.
    EXPECT_EQ(file.UnpackBidFile2(cases[2].archive, merge), kUnpackNotOneFile);
    EXPECT_TRUE(Names(merge).isEmpty());
    EXPECT_TRUE(pauses_.isEmpty());
}

// A member beside the database stays in the bid file, byte for byte under its own encryption,
// through an open and a close and through the merge's packing.
TEST_F(BidArchiveTest, OtherMembersStayInTheBidFile) {
    const QString password = tv::data::BidArchivePassword();
    const QString src = dir_.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    tv::test::MiniBid().WriteDatabase(src + QStringLiteral("/x.BID"));
    const QByteArray readme = QStringLiteral("입찰 안내\n이 파일은 그대로 남습니다.\n").toUtf8();
    WriteFile(src + QStringLiteral("/readme.txt"), readme);
    const QString bid = bids_ + QStringLiteral("/x.bid");
    // readme.txt is zipped first, so the listing checked below is "readme.txt" then "x.BID".
    Zip(bid, src, {QStringLiteral("readme.txt"), QStringLiteral("x.BID")}, password);
    const auto expectReadme = [&] {
        EXPECT_EQ(RunTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), bid}).out,
                  QByteArray("readme.txt\nx.BID\n"));
        const ToolRun run = RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), password, bid,
                                                              QStringLiteral("readme.txt")});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, readme);
    };

    QString workFile;
    ASSERT_EQ(UnpackBidFile(bid, work_, workFile, hooks_), kUnpackOk);
    EXPECT_EQ(Names(work_), (QStringList{QStringLiteral("x.BID"), QStringLiteral("x.BID.source")}));
    SetPrice(workFile, 1, 110, 4321);
    QString error;
    ASSERT_TRUE(SaveBidFile(workFile, bid, hooks_, &error)) << error.toStdString();
    expectReadme();

    ASSERT_EQ(UnpackBidFile(bid, work_, workFile, hooks_), kUnpackOk);
    EXPECT_EQ(Price(workFile, 1, 110), 4321);
    TBid_File file;
    // The merge's packer answers 1 on success and must keep the extra member just as the save
    // does.
    EXPECT_EQ(file.PackBidFile(bid, workFile), 1);
    expectReadme();
}

// Each failure answers false with its cause in the user's words and keeps both the bid file as it
// was and the work copy.
TEST_F(BidArchiveTest, FailedPackingLosesNothing) {
    struct Case {
        const char* title;
        // breakIt runs after unpacking and answers the path to save to, which may differ from the
        // bid that was unpacked.
        std::function<QString(const QString& bid)> breakIt;  // answers the bid path to pack into
        QString cause;                                       // how the error begins
        bool diskFull = false;                               // packed under a file size limit
    };
    const QString notWritten = QStringLiteral("입찰 파일을 쓰지 못했습니다. 디스크 공간과");
    const Case cases[] = {
        {"the bid file disappeared",
         [](const QString& bid) {
             QFile::remove(bid);
             return bid;
         },
         QStringLiteral("입찰 파일이 없습니다: ")},
        {"the bid file's folder was removed",
         [](const QString& bid) {
             QDir(QFileInfo(bid).absolutePath()).removeRecursively();
             return bid;
         },
         QStringLiteral("입찰 파일이 없습니다: ")},
        {"the bid path's parent is a file",
         [this](const QString&) {
             WriteFile(bids_ + QStringLiteral("/plain"), "x");
             return bids_ + QStringLiteral("/plain/mini.bid");
         },
         QStringLiteral("입찰 파일이 없습니다: ")},
        {"the new archive cannot be written beside the bid file",
         [](const QString& bid) {
             QDir().mkpath(bid + QStringLiteral(".part"));  // not even root writes a file over a folder
             return bid;
         },
         notWritten},
        {"the disk is full", [](const QString& bid) { return bid; }, notWritten, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QDir().mkpath(bids_);
        const QString bid = MakeBid(QStringLiteral("mini.bid"));
        QString workFile;
        ASSERT_EQ(UnpackBidFile(bid, work_, workFile, hooks_), kUnpackOk);
        SetPrice(workFile, 1, 110, 777);
        const QByteArray workBytes = ReadAll(workFile);
        // From here the target may be missing or unwritable; a missing target reads as empty both
        // before and after.
        const QString target = c.breakIt(bid);
        const QByteArray before = ReadAll(target);

        QString error;
        bool packed = true;
        {
            // The 256-byte limit applies only to the disk-full case and is lifted before the
            // checks.
            std::optional<tv::test::FileSizeLimit> full;
            if (c.diskFull) full.emplace(256);
            packed = SaveBidFile(workFile, target, hooks_, &error);
        }
        EXPECT_FALSE(packed);
        EXPECT_TRUE(error.startsWith(c.cause)) << error.toStdString();
        // Both the work copy and its .source file must survive a failed save, so the copy can
        // still be found and packed later.
        EXPECT_EQ(ReadAll(workFile), workBytes) << "the work copy must stay";
        EXPECT_TRUE(QFileInfo::exists(SourceFileOf(workFile)));
        EXPECT_EQ(ReadAll(target), before);

        // Even when the target path differs, the left copy is listed once, under the bid file
        // recorded at unpacking.
        const std::vector<LeftWorkCopy> left = FindLeftWorkCopies(work_);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].workFilePath, workFile);
        EXPECT_EQ(left[0].bidFilePath, QFileInfo(bid).absoluteFilePath());

        // The bids folder is removed and recreated at the next case's start, since some cases
        // delete it or put a plain file in it.
        QDir(bids_).removeRecursively();
        ClearDir(work_ + QStringLiteral("/*.*"));
    }
}

// After a crash the work copy stays in the work folder at the next start, is set aside by the
// next unpacking, and can still be packed back into its bid file.
TEST_F(BidArchiveTest, LeftWorkCopyIsKeptAndPackedBack) {
    const QString bidA = MakeBid(QStringLiteral("a.bid"));
    const QString bidB = MakeBid(QStringLiteral("b.bid"));
    QString workA;
    ASSERT_EQ(UnpackBidFile(bidA, work_, workA, hooks_), kUnpackOk);
    SetPrice(workA, 1, 110, 4321);
    // A stray plain file beside the left work copy shows what the next start keeps.
    WriteFile(work_ + QStringLiteral("/stale.sav"), "x");

    // The next start keeps everything.
    ASSERT_TRUE(PrepareWorkDir(work_));
    // With a work copy present, the plain file stays as well; in the PrepareWorkDir test, with no
    // work copy, plain files are deleted.
    EXPECT_EQ(Names(work_),
              (QStringList{QStringLiteral("a.BID"), QStringLiteral("a.BID.source"), QStringLiteral("stale.sav")}));
    std::vector<LeftWorkCopy> left = FindLeftWorkCopies(work_);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].bidFilePath, QFileInfo(bidA).absoluteFilePath());

    // Opening another bid sets it aside instead of deleting it.
    QString workB;
    // Unpacking B leaves only B's files in the work folder; A's copy moves to the recovery folder,
    // so two left copies are now listed, B's own and A's.
    ASSERT_EQ(UnpackBidFile(bidB, work_, workB, hooks_), kUnpackOk);
    EXPECT_EQ(Names(work_), (QStringList{QStringLiteral("b.BID"), QStringLiteral("b.BID.source")}));
    left = FindLeftWorkCopies(work_);
    ASSERT_EQ(left.size(), 2u);
    // The copy whose path runs through ".recover/" is the one set aside; the order of the list is
    // not relied on here.
    const LeftWorkCopy aside = left[0].workFilePath.contains(QStringLiteral(".recover/")) ? left[0] : left[1];
    EXPECT_TRUE(aside.workFilePath.startsWith(RecoveryDirOf(work_) + QLatin1Char('/')));
    EXPECT_EQ(aside.bidFilePath, QFileInfo(bidA).absoluteFilePath());

    // Packing B back leaves A's copy where it is; packing A back empties the recovery folder.
    ASSERT_TRUE(SaveBidFile(workB, bidB, hooks_));
    ASSERT_EQ(FindLeftWorkCopies(work_).size(), 1u);
    ASSERT_TRUE(SaveBidFile(aside.workFilePath, aside.bidFilePath, hooks_));
    EXPECT_TRUE(FindLeftWorkCopies(work_).empty());
    EXPECT_TRUE(Names(RecoveryDirOf(work_)).isEmpty());
    ASSERT_EQ(UnpackBidFile(bidA, work_, workA, hooks_), kUnpackOk);
    EXPECT_EQ(Price(workA, 1, 110), 4321);
}

// A left copy is dated by its last change: what stands in its write-ahead log (not yet written
// into the file, which keeps the time it was made) counts; copies are listed by that time.
TEST_F(BidArchiveTest, LeftWorkCopiesAreDatedByTheirLastChange) {
    // Two days back, so the times set below cannot be mistaken for the write times of the files.
    const QDateTime made = QDateTime::currentDateTime().addDays(-2);
    const auto setTime = [](const QString& path, const QDateTime& when) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The modification time is set through an open file, which must open for writing.
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    WriteFile(work_ + QStringLiteral("/logged.BID"), "database");
    WriteFile(work_ + QStringLiteral("/logged.BID-wal"), "changes");
    WriteFile(work_ + QStringLiteral("/plain.BID"), "database");
    WriteFile(work_ + QStringLiteral("/plain.BID-wal"), "");
    setTime(work_ + QStringLiteral("/logged.BID"), made);
    setTime(work_ + QStringLiteral("/logged.BID-wal"), made.addSecs(7200));
    setTime(work_ + QStringLiteral("/plain.BID"), made.addSecs(3600));
    setTime(work_ + QStringLiteral("/plain.BID-wal"), made.addSecs(9000));  // empty: no change in it

    // logged.BID: the file is at made, its WAL holds changes at made+7200 s, so its last change is
    // 7200 s. plain.BID: the file is at made+3600 s and its WAL is empty, so the WAL's later time
    // (9000 s) does not count. Listed by last change, plain (3600) comes before logged (7200).
    const std::vector<LeftWorkCopy> left = FindLeftWorkCopies(work_);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[0].workFilePath.endsWith(QStringLiteral("/plain.BID")));
    // Compared in whole seconds, so any sub-second part of the file times does not matter.
    EXPECT_EQ(left[0].lastChange.toSecsSinceEpoch(), made.addSecs(3600).toSecsSinceEpoch());
    EXPECT_TRUE(left[1].workFilePath.endsWith(QStringLiteral("/logged.BID")));
    EXPECT_EQ(left[1].lastChange.toSecsSinceEpoch(), made.addSecs(7200).toSecsSinceEpoch());
}

// A work copy whose WAL still holds committed work is packed with it.
TEST_F(BidArchiveTest, PackingFoldsALeftWal) {
    const QString bid = MakeBid(QStringLiteral("mini.bid"));
    QString workFile;
    ASSERT_EQ(UnpackBidFile(bid, work_, workFile, hooks_), kUnpackOk);
    {
        // A copy of the database and its WAL as a crash leaves them: the change only in the WAL.
        tv::db::Connection c;
        c.Open(workFile);
        tv::db::Query q(c);
        // With automatic checkpoints off, the update stays in the WAL instead of being copied into
        // the database file.
        q.SetSQL(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        q.Open();
        q.SetSQL(QStringLiteral("UPDATE Bid_Detail SET BD_MPrice = 55 WHERE BP_Cd = 1 AND BD_DetailCd = 110"));
        q.ExecSQL();
        ASSERT_GT(QFileInfo(workFile + QStringLiteral("-wal")).size(), 0);
        const QString crash = dir_.filePath(QStringLiteral("crash"));
        QDir().mkpath(crash);
        // The files are copied while the connection is still open, because SQLite checkpoints and
        // removes the WAL when the last connection closes.
        QFile::copy(workFile, crash + QStringLiteral("/mini.BID"));
        QFile::copy(workFile + QStringLiteral("-wal"), crash + QStringLiteral("/mini.BID-wal"));
        q.Close();
        c.Close();
        // The closed, checkpointed work file is replaced by the crash copies, leaving the change
        // only in the WAL again.
        QFile::remove(workFile);
        QFile::copy(crash + QStringLiteral("/mini.BID"), workFile);
        QFile::copy(crash + QStringLiteral("/mini.BID-wal"), workFile + QStringLiteral("-wal"));
    }
    ASSERT_TRUE(SaveBidFile(workFile, bid, hooks_));
    ASSERT_EQ(UnpackBidFile(bid, work_, workFile, hooks_), kUnpackOk);
    // 55 read back after a pack and an unpack shows the WAL's committed change went into the bid
    // file.
    EXPECT_EQ(Price(workFile, 1, 110), 55);
}

TEST_F(BidArchiveTest, PrepareWorkDir) {
    // Plain files go; sub-folders and names beginning with "." stay.
    WriteFile(work_ + QStringLiteral("/old.sav"), "x");
    WriteFile(work_ + QStringLiteral("/.keep"), "x");
    WriteFile(work_ + QStringLiteral("/sub/inner.txt"), "x");
    EXPECT_TRUE(PrepareWorkDir(work_));
    EXPECT_EQ(Names(work_), (QStringList{QStringLiteral(".keep"), QStringLiteral("sub")}));
    // A missing folder is made, one level only.
    EXPECT_TRUE(PrepareWorkDir(dir_.filePath(QStringLiteral("new"))));
    EXPECT_TRUE(QFileInfo(dir_.filePath(QStringLiteral("new"))).isDir());
    // Only the last level is made: a path whose parent is missing fails.
    EXPECT_FALSE(PrepareWorkDir(dir_.filePath(QStringLiteral("no/such"))));
}

TEST_F(BidArchiveTest, FolderClearing) {
    auto fill = [this] {
        WriteFile(work_ + QStringLiteral("/a.BID"), "x");
        WriteFile(work_ + QStringLiteral("/.hidden"), "x");
        WriteFile(work_ + QStringLiteral("/sub/deeper/b.txt"), "x");
    };
    const QString outside = dir_.filePath(QStringLiteral("outside"));
    WriteFile(outside + QStringLiteral("/precious.txt"), "x");

    fill();
    // A link in the work folder points to a folder outside it that must survive the clearing.
    ASSERT_TRUE(QFile::link(outside, work_ + QStringLiteral("/link")));
    // ClearDir removes everything in the folder, including hidden files, nested folders and the
    // link itself.
    EXPECT_TRUE(ClearDir(work_ + QStringLiteral("/*.*")));
    EXPECT_TRUE(Names(work_).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/precious.txt"))) << "a link is not followed";

    fill();
    // DeletePlainFiles removes only a.BID and keeps both the hidden file and the sub-folder.
    EXPECT_TRUE(DeletePlainFiles(work_ + QStringLiteral("/*.*")));
    EXPECT_EQ(Names(work_), (QStringList{QStringLiteral(".hidden"), QStringLiteral("sub")}));

    fill();
    TBid_File file;
    // The older routine answers 1 and removes the hidden file as well, but leaves the sub-folder
    // and everything in it.
    EXPECT_EQ(file.DeleteFilesIn(work_ + QStringLiteral("/*.*")), 1);
    EXPECT_EQ(Names(work_), QStringList{QStringLiteral("sub")});
    EXPECT_TRUE(QFileInfo::exists(work_ + QStringLiteral("/sub/deeper/b.txt")));
}

TEST_F(BidArchiveTest, FindBidFile) {
    TBid_File file;
    const QString folder = dir_.filePath(QStringLiteral("find"));
    QDir().mkpath(folder);
    // The result is text: "0" when no bid database is found, the bare name when full is false, the
    // full path when true (a trailing slash is handled), and the count "2" when there are two,
    // where the lowercase b.bid counts as well.
    EXPECT_EQ(file.FindBidFile(folder, false), QStringLiteral("0"));
    WriteFile(folder + QStringLiteral("/notes.txt"), "x");
    WriteFile(folder + QStringLiteral("/a.BID"), "x");
    EXPECT_EQ(file.FindBidFile(folder, false), QStringLiteral("a.BID"));
    EXPECT_EQ(file.FindBidFile(folder + QStringLiteral("/"), true), folder + QStringLiteral("/a.BID"));
    WriteFile(folder + QStringLiteral("/b.bid"), "x");
    EXPECT_EQ(file.FindBidFile(folder, true), QStringLiteral("2"));
}

TEST_F(BidArchiveTest, PackBidFile) {
    const QString db = dir_.filePath(QStringLiteral("MergeTemp/old.BID"));
    QDir().mkpath(QFileInfo(db).absolutePath());
    tv::test::MiniBid().WriteDatabase(db);
    RecordingProgress progress;
    TBid_File file(&progress);
    // The archive's folders do not exist yet; packing makes them.
    const QString archive = dir_.filePath(QStringLiteral("made/on/demand/old.bid"));
    EXPECT_EQ(file.PackBidFile(archive, db), 1);
    EXPECT_EQ(progress.events.value(0), kPackCaption + u'|' + kPackMessage);
    const ToolRun member = RunTool(
        QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), tv::data::BidArchivePassword(), archive});
    ASSERT_EQ(member.exitCode, 0);
    EXPECT_EQ(member.out, ReadAll(db));

    const QByteArray before = ReadAll(archive);
    // A missing database throws EBidArchiveError and leaves the existing archive byte for byte as
    // it was.
    EXPECT_THROW(file.PackBidFile(archive, dir_.filePath(QStringLiteral("MergeTemp/missing.BID"))), EBidArchiveError);
    EXPECT_EQ(ReadAll(archive), before);
}

// The passwords are settings of the per-user settings file; an empty or missing one is the
// format's own value.
TEST(BidPasswords, ComeFromTheSettings) {
    using tv::data::BidArchivePassword;
    using tv::data::BidDatabasePassword;
    // The values in force before the settings change, compared against once the settings are
    // removed again.
    const QString archive = BidArchivePassword(), database = BidDatabasePassword();
    tv::shell::Settings settings;
    ASSERT_TRUE(settings.SetValue(QStringLiteral("Bid/ArchivePassword"), QStringLiteral("other")));
    ASSERT_TRUE(settings.SetValue(QStringLiteral("Bid/DatabasePassword"), QString()));
    EXPECT_EQ(BidArchivePassword(), QStringLiteral("other"));
    EXPECT_EQ(BidDatabasePassword(), database);
    ASSERT_TRUE(settings.Remove(QStringLiteral("Bid")));
    EXPECT_EQ(BidArchivePassword(), archive);
    EXPECT_NE(archive, QStringLiteral("other"));
}

}  // namespace
