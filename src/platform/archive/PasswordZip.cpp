#include "platform/archive/PasswordZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <zip.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tv::archive {
namespace {

constexpr qint64 kBlockSize = qint64(1) << 16;
// libzip maps level 0 to its best compression; 6 is zlib's normal level.
constexpr zip_uint32_t kNormalLevel = 6;

struct ZipDiscard {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
    void operator()(zip_file_t* zf) const { zip_fclose(zf); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileClose>;

void setText(QString* target, const QString& text) {
    if (target) *target = text;
}

QString libzipText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The part of a stored name after its last folder separator, either '/' or '\'.
QString storedBaseName(const QString& stored) {
    const qsizetype cut = std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\')));
    return stored.mid(cut + 1);
}

bool isUsableFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

// Renames `from` over `to`, replacing a file (or a link, which is not followed) at `to`.
bool replaceFile(const QString& from, const QString& to, QString* why) {
    std::error_code ec;
    std::filesystem::rename(QFileInfo(from).filesystemFilePath(), QFileInfo(to).filesystemFilePath(), ec);
    if (ec) setText(why, QString::fromLocal8Bit(ec.message().c_str()));
    return !ec;
}

bool syncToDisk(const QString& path) {
#ifdef Q_OS_UNIX
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
#else
    Q_UNUSED(path);
    return true;
#endif
}

ZipHandle openForReading(const QString& archivePath, const QString& password, QString* why) {
    const QFileInfo info(archivePath);
    if (info.exists() && !info.isFile()) {  // a folder, or a pipe that would block the read
        setText(why, QStringLiteral("cannot open archive: not a regular file"));
        return {};
    }
    int code = ZIP_ER_OK;
    // No ZIP_CHECKCONS: it rejects archives of writers whose local headers differ in
    // harmless details from the central directory. Every read is CRC-checked anyway.
    zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!za) {
        setText(why, QStringLiteral("cannot open archive: ") + libzipText(code));
        return {};
    }
    ZipHandle handle(za);
    if (!password.isEmpty() && zip_set_default_password(za, password.toUtf8().constData()) != 0) {
        setText(why, QStringLiteral("cannot set password: ") + QString::fromUtf8(zip_strerror(za)));
        return {};
    }
    return handle;
}

struct Member {
    zip_uint64_t index = 0;
    QString name;  // base name
    zip_uint64_t size = 0;
    zip_uint64_t packedSize = 0;  // 0 when the archive does not state it
    zip_uint16_t encryption = ZIP_EM_NONE;
};

enum class Lookup { One, None, Several, Error };

// Finds the one file member whose base name `matches`. Folder entries and names that
// reduce to "", "." or ".." are never candidates.
template <typename Matches>
Lookup findMember(zip_t* za, const Matches& matches, Member* found, QString* why) {
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) {
        setText(why, QString::fromUtf8(zip_strerror(za)));
        return Lookup::Error;
    }
    int hits = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0) {
            setText(why, QStringLiteral("cannot read entry: ") + QString::fromUtf8(zip_strerror(za)));
            return Lookup::Error;
        }
        if (!(st.valid & ZIP_STAT_NAME) || !st.name) continue;
        const QString name = storedBaseName(QString::fromUtf8(st.name));
        if (!isUsableFileName(name) || !matches(name)) continue;
        if (!(st.valid & ZIP_STAT_SIZE)) {
            setText(why, QStringLiteral("entry without size"));
            return Lookup::Error;
        }
        if (++hits > 1) return Lookup::Several;
        found->index = zip_uint64_t(i);
        found->name = name;
        found->size = st.size;
        found->packedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        found->encryption = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) ? st.encryption_method : ZIP_EM_NONE;
    }
    return hits == 0 ? Lookup::None : Lookup::One;
}

enum class ReadEnd { Ok, TooLarge, Bad };

// Reads the member completely (decrypting it and checking its CRC), handing each block
// to `sink`. Stops as soon as more bytes arrive than `limit` or than the header states.
template <typename Sink>
ReadEnd readMember(zip_t* za, const Member& member, qint64 limit, const Sink& sink, const Progress& progress,
                   QString* why) {
    // libzip loses the sources it set up for a member whose encryption it cannot read (a
    // damaged flag reads as "strong encryption"): such a member is refused before it is opened.
    if (member.encryption != ZIP_EM_NONE && !zip_encryption_method_supported(member.encryption, 0)) {
        setText(why, QStringLiteral("cannot open member: ") + libzipText(ZIP_ER_ENCRNOTSUPP));
        return ReadEnd::Bad;
    }
    ZipFileHandle zf(zip_fopen_index(za, member.index, 0));
    if (!zf) {
        setText(why, QStringLiteral("cannot open member: ") + QString::fromUtf8(zip_strerror(za)));
        return ReadEnd::Bad;
    }
    QByteArray block(kBlockSize, Qt::Uninitialized);
    quint64 total = 0;
    int lastPercent = -1;
    auto report = [&](int percent) {
        if (progress && percent != lastPercent) progress(percent);
        lastPercent = percent;
    };
    report(0);
    for (;;) {
        const zip_int64_t n = zip_fread(zf.get(), block.data(), zip_uint64_t(block.size()));
        if (n < 0) {
            setText(why, QStringLiteral("cannot read member: ") + QString::fromUtf8(zip_file_strerror(zf.get())));
            return ReadEnd::Bad;
        }
        if (n == 0) break;
        total += quint64(n);
        if (total > quint64(limit)) {
            setText(why, QStringLiteral("member larger than the limit"));
            return ReadEnd::TooLarge;
        }
        if (total > member.size) {
            setText(why, QStringLiteral("member longer than its header states"));
            return ReadEnd::Bad;
        }
        if (!sink(block.constData(), qint64(n), why)) return ReadEnd::Bad;
        report(int(total * 100 / member.size));
    }
    if (total != member.size) {
        setText(why, QStringLiteral("member shorter than its header states"));
        return ReadEnd::Bad;
    }
    report(100);
    return ReadEnd::Ok;
}

// Opens the archive and reads its one matching member completely; `expectedSize` < 0
// accepts any size.
template <typename Matches>
bool verifyMember(const QString& archivePath, const QString& password, const Matches& matches, qint64 expectedSize,
                  QString* why) {
    ZipHandle za = openForReading(archivePath, password, why);
    if (!za) return false;
    Member member;
    switch (findMember(za.get(), matches, &member, why)) {
        case Lookup::One:
            break;
        case Lookup::None:
            setText(why, QStringLiteral("no matching member"));
            return false;
        case Lookup::Several:
            setText(why, QStringLiteral("several matching members"));
            return false;
        case Lookup::Error:
            return false;
    }
    if (expectedSize >= 0 && member.size != quint64(expectedSize)) {
        setText(why, QStringLiteral("member size differs from the source file"));
        return false;
    }
    const auto discard = [](const char*, qint64, QString*) { return true; };
    return readMember(za.get(), member, std::numeric_limits<qint64>::max(), discard, {}, why) == ReadEnd::Ok;
}

// The writer's temporary files beside an archive: "<archive>.part", the new archive until it
// is renamed into place, and "<archive>.part.XXXXXX", libzip's file while it writes that one.
// A kill leaves either behind. Only a regular file (no link, no folder) of exactly such a name
// whose first bytes are those of a ZIP local header (or that has none yet) counts as ours.
const QByteArray kLocalHeaderSignature("PK\x03\x04", 4);

bool isOurTemporary(const QFileInfo& fi) {
    if (fi.isSymLink() || !fi.isFile()) return false;
    QFile file(fi.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(kLocalHeaderSignature.size());
    return kLocalHeaderSignature.startsWith(head);
}

// Removes what a killed write to `archivePath` left beside it. False when "<archive>.part"
// exists but is not ours (it is then left alone and the write cannot go on).
bool removeStaleTemporaries(const QString& archivePath, QString* why) {
    const QFileInfo archive(archivePath);
    const QString partName = archive.fileName() + QStringLiteral(".part");
    const QRegularExpression libzipTemp(QRegularExpression::anchoredPattern(QRegularExpression::escape(partName) +
                                                                            QStringLiteral("\\.[0-9A-Za-z]{6}")));
    const QDir folder(archive.absolutePath());
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        // Not in the way (libzip picks a fresh name each time), so one that is not ours stays.
        if (libzipTemp.match(fi.fileName()).hasMatch() && isOurTemporary(fi)) QFile::remove(fi.absoluteFilePath());
    }
    const QFileInfo part(folder.filePath(partName));
    if (!part.exists() && !part.isSymLink()) return true;
    if (isOurTemporary(part) && QFile::remove(part.absoluteFilePath())) return true;
    setText(why, QStringLiteral("the temporary name is taken by another file: ") + part.absoluteFilePath());
    return false;
}

void reportWriteProgress(zip_t*, double fraction, void* state) {
    const auto* progress = static_cast<const Progress*>(state);
    (*progress)(qBound(0, int(fraction * 100.0), 100));
}

// What a raw copy of a member keeps, as libzip states it.
struct EntryFacts {
    QByteArray name;  // as stored
    zip_uint64_t size = 0;
    zip_uint64_t compSize = 0;
    zip_uint32_t crc = 0;
    zip_uint16_t method = 0;
    zip_uint16_t encryption = 0;
    time_t mtime = 0;
    bool operator==(const EntryFacts&) const = default;
};

// The entries of `za` that a packing carries over: all but the file members whose base name
// `replaced` matches (and the one named `exceptName`, the new member).
bool carriedEntries(zip_t* za, const QRegularExpression& replaced, const QByteArray& exceptName,
                    std::vector<EntryFacts>* out, QString* why) {
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) {
        setText(why, QString::fromUtf8(zip_strerror(za)));
        return false;
    }
    out->clear();
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name) {
            setText(why, QStringLiteral("cannot read entry: ") + QString::fromUtf8(zip_strerror(za)));
            return false;
        }
        const QByteArray raw(st.name);
        const QString name = storedBaseName(QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
        if (raw == exceptName || (isUsableFileName(name) && replaced.match(name).hasMatch())) continue;
        out->push_back({raw, st.size, st.comp_size, st.crc, st.comp_method, st.encryption_method, st.mtime});
    }
    return true;
}

// Copies the file `from` to the new file `to` (which must not exist).
bool copyFile(const QString& from, const QString& to, QString* why) {
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly)) {
        setText(why, QStringLiteral("cannot read the archive: ") + in.errorString());
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        setText(why, QStringLiteral("cannot create the new archive: ") + out.errorString());
        return false;
    }
    QByteArray block(kBlockSize * 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0) {
            setText(why, QStringLiteral("cannot read the archive: ") + in.errorString());
            return false;
        }
        if (n == 0) break;
        if (out.write(block.constData(), n) != n) {
            setText(why, QStringLiteral("cannot write the new archive: ") + out.errorString());
            return false;
        }
    }
    return out.flush();
}

// Writes the archive at `archivePath` with `filePath` as a member (see WriteSingleMember).
// With `replaced`, the members of the archive standing there that it does not match are
// carried over: the old archive is copied to "<archivePath>.part", where its matching members
// are deleted and the new one added; libzip copies the untouched entries verbatim.
bool writeArchive(const QString& archivePath, const QString& password, const QString& filePath,
                  const QRegularExpression* replaced, QString* error, const Progress& progress) {
    const QFileInfo source(filePath);
    if (!source.isFile()) {
        setText(error, QStringLiteral("source file not found: ") + filePath);
        return false;
    }
    if (password.isEmpty()) {
        setText(error, QStringLiteral("no password given"));
        return false;
    }
    const qint64 sourceSize = source.size();
    const QString memberName = source.fileName();
    const QString partPath = archivePath + QStringLiteral(".part");
    QString staleWhy;
    if (!removeStaleTemporaries(archivePath, &staleWhy)) {
        setText(error, staleWhy);
        return false;
    }

    const auto fail = [&](const QString& message) {
        QFile::remove(partPath);
        setText(error, message);
        return false;
    };
    const QByteArray rawMemberName = memberName.toUtf8();
    // The members to carry over; none when nothing, or no ZIP, stands at `archivePath`.
    std::vector<EntryFacts> carried;
    if (replaced && QFileInfo(archivePath).isFile()) {
        if (ZipHandle old = openForReading(archivePath, QString(), nullptr)) {
            QString why;
            if (!carriedEntries(old.get(), *replaced, rawMemberName, &carried, &why))
                return fail(QStringLiteral("cannot read the archive: ") + why);
        }
    }
    int code = ZIP_ER_OK;
    zip_t* raw = nullptr;
    if (carried.empty()) {
        raw = zip_open(QFile::encodeName(partPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    } else {
        QString why;
        if (!copyFile(archivePath, partPath, &why)) return fail(why);
        raw = zip_open(QFile::encodeName(partPath).constData(), 0, &code);
    }
    if (!raw) return fail(QStringLiteral("cannot create archive: ") + libzipText(code));
    ZipHandle za(raw);
    if (!carried.empty()) {
        const zip_int64_t count = zip_get_num_entries(za.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* stored = zip_get_name(za.get(), zip_uint64_t(i), 0);
            const QString name = stored ? storedBaseName(QString::fromUtf8(stored)) : QString();
            const bool replacedOne = isUsableFileName(name) && replaced->match(name).hasMatch();
            if (replacedOne && zip_delete(za.get(), zip_uint64_t(i)) != 0)
                return fail(QStringLiteral("cannot drop the old member: ") + QString::fromUtf8(zip_strerror(za.get())));
        }
    }
    const auto zipFail = [&](const QString& what) {
        return fail(what + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(za.get())));
    };

    zip_source_t* src = zip_source_file(za.get(), QFile::encodeName(filePath).constData(), 0, 0);
    if (!src) return zipFail(QStringLiteral("cannot read source file"));
    const zip_int64_t index = zip_file_add(za.get(), rawMemberName.constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        return zipFail(QStringLiteral("cannot add member"));
    }
    const auto idx = zip_uint64_t(index);
    if (zip_set_file_compression(za.get(), idx, ZIP_CM_DEFLATE, kNormalLevel) != 0)
        return zipFail(QStringLiteral("cannot set compression"));
    if (zip_file_set_mtime(za.get(), idx, time_t(source.lastModified().toSecsSinceEpoch()), 0) != 0)
        return zipFail(QStringLiteral("cannot set file date"));
    if (zip_file_set_encryption(za.get(), idx, ZIP_EM_TRAD_PKWARE, password.toUtf8().constData()) != 0)
        return zipFail(QStringLiteral("cannot set encryption"));
    if (progress)
        zip_register_progress_callback_with_state(za.get(), 0.01, reportWriteProgress, nullptr,
                                                  const_cast<Progress*>(&progress));
    if (zip_close(za.get()) != 0) return zipFail(QStringLiteral("cannot write archive"));
    za.release();  // zip_close freed it

    QString why;
    const auto sameName = [&memberName](const QString& name) { return name == memberName; };
    if (!verifyMember(partPath, password, sameName, sourceSize, &why))
        return fail(QStringLiteral("new archive does not read back: ") + why);
    if (!carried.empty()) {
        std::vector<EntryFacts> written;
        ZipHandle check = openForReading(partPath, QString(), &why);
        if (!check || !carriedEntries(check.get(), *replaced, rawMemberName, &written, &why))
            return fail(QStringLiteral("new archive does not read back: ") + why);
        if (written != carried) return fail(QStringLiteral("new archive does not hold the other members as they were"));
    }
    if (!syncToDisk(partPath)) return fail(QStringLiteral("cannot flush the new archive to disk"));
    if (!replaceFile(partPath, archivePath, &why)) return fail(QStringLiteral("cannot replace archive: ") + why);
    return true;
}

}  // namespace

ExtractOutcome ExtractMember(const QString& archivePath, const QString& password, const QString& targetFolder,
                             const QString& mask, std::int64_t sizeLimit, const Progress& progress,
                             const QByteArray& expectedStart, const Expansion& expansion) {
    ExtractOutcome out;
    const auto fail = [&out](ExtractResult result, const QString& message) {
        out.result = result;
        out.message = message;
        return out;
    };
    if (!QFileInfo(targetFolder).isDir())
        return fail(ExtractResult::BadArchive, QStringLiteral("target folder does not exist: ") + targetFolder);

    QString why;
    ZipHandle za = openForReading(archivePath, password, &why);
    if (!za) return fail(ExtractResult::BadArchive, why);

    const QRegularExpression pattern = QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive);
    const auto matches = [&pattern](const QString& name) { return pattern.match(name).hasMatch(); };
    Member member;
    switch (findMember(za.get(), matches, &member, &why)) {
        case Lookup::One:
            break;
        case Lookup::None:
            return fail(ExtractResult::NotFound, QStringLiteral("no matching member"));
        case Lookup::Several:
            return fail(ExtractResult::Several, QStringLiteral("several matching members"));
        case Lookup::Error:
            return fail(ExtractResult::BadArchive, why);
    }
    if (member.size > quint64(std::max<std::int64_t>(sizeLimit, 0)))
        return fail(ExtractResult::TooLarge, QStringLiteral("member larger than the limit"));
    if (expansion.ratio > 0) {
        // What the member may unpack to, whatever its header states.
        const std::int64_t packed = std::int64_t(std::min<zip_uint64_t>(member.packedSize, quint64(sizeLimit)));
        const std::int64_t bound =
            std::max(expansion.freeSize, packed > sizeLimit / expansion.ratio ? sizeLimit : packed * expansion.ratio);
        sizeLimit = std::min(sizeLimit, bound);
        if (member.size > quint64(std::max<std::int64_t>(sizeLimit, 0)))
            return fail(ExtractResult::TooLarge,
                        QStringLiteral("member unpacks to more than %1 times its packed size").arg(expansion.ratio));
    }

    const QDir target(targetFolder);
    QTemporaryFile part(target.filePath(QStringLiteral("extract-XXXXXX.part")));
    if (!part.open())
        return fail(ExtractResult::BadArchive,
                    QStringLiteral("cannot write into the target folder: ") + part.errorString());
    qint64 seen = 0;  // bytes of the member read so far
    bool wrongStart = false;
    const auto write = [&](const char* data, qint64 size, QString* error) {
        if (seen < expectedStart.size()) {
            const qint64 n = std::min(size, expectedStart.size() - seen);
            if (std::memcmp(data, expectedStart.constData() + seen, size_t(n)) != 0) {
                wrongStart = true;
                setText(error, QStringLiteral("member does not begin with the expected bytes"));
                return false;
            }
        }
        seen += size;
        if (part.write(data, size) == size) return true;
        setText(error, QStringLiteral("cannot write the member: ") + part.errorString());
        return false;
    };
    switch (readMember(za.get(), member, sizeLimit, write, progress, &why)) {
        case ReadEnd::Ok:
            break;
        case ReadEnd::TooLarge:
            return fail(ExtractResult::TooLarge, why);
        case ReadEnd::Bad:
            return fail(wrongStart ? ExtractResult::WrongContent : ExtractResult::BadArchive, why);
    }
    if (member.size == 0) return fail(ExtractResult::Empty, QStringLiteral("member is empty"));
    if (seen < expectedStart.size())
        return fail(ExtractResult::WrongContent, QStringLiteral("member shorter than the expected beginning"));
    if (!part.flush())
        return fail(ExtractResult::BadArchive, QStringLiteral("cannot write the member: ") + part.errorString());
    part.close();

    const QString finalPath = target.absoluteFilePath(member.name);
    if (!replaceFile(part.fileName(), finalPath, &why))
        return fail(ExtractResult::BadArchive, QStringLiteral("cannot rename the extracted file: ") + why);
    part.setAutoRemove(false);
    out.result = ExtractResult::Ok;
    out.filePath = finalPath;
    return out;
}

bool WriteSingleMember(const QString& archivePath, const QString& password, const QString& filePath, QString* error,
                       const Progress& progress) {
    return writeArchive(archivePath, password, filePath, nullptr, error, progress);
}

bool ReplaceMember(const QString& archivePath, const QString& password, const QString& filePath, const QString& mask,
                   QString* error, const Progress& progress) {
    const QRegularExpression pattern = QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive);
    return writeArchive(archivePath, password, filePath, &pattern, error, progress);
}

bool VerifyArchive(const QString& archivePath, const QString& password, const QString& mask, QString* error) {
    const QRegularExpression pattern = QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive);
    const auto matches = [&pattern](const QString& name) { return pattern.match(name).hasMatch(); };
    return verifyMember(archivePath, password, matches, -1, error);
}

}  // namespace tv::archive
