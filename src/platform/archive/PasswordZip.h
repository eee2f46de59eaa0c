#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace tv::archive {

// Outcome of reading the one database member out of a password ZIP.
enum class ExtractResult {
    Ok,                      // the member was written into the target folder
    NotFound,                // the archive holds no member matching the mask
    Several,                 // more than one member matches the mask
    Empty,                   // the one matching member has no bytes
    TooLarge,                // the member is larger than the size limit
    WrongContent,            // the member does not begin with the expected bytes (or is shorter)
    WrongPassword,           // the archive reads, but its member does not open with the password
    WrongPasswordOrDamaged,  // an encrypted member opened, but did not read whole before its expected
                             // start proved the password (a wrong one passes the header's check
                             // now and then), so another password or damage
    WriteFailed,             // the target folder is missing, or writing into it failed (a full disk)
    BadArchive,              // damaged or truncated archive, not a regular file (see `message`)
    Unreadable,              // the file could not be opened or read (missing, no permission, a read error):
                             // unlike the others, this may be gone at another try
};

struct ExtractOutcome {
    ExtractResult result = ExtractResult::BadArchive;
    QString filePath;  // on Ok: the written file (target folder + the member's base name)
    QString message;   // on a failure: what went wrong, in Korean words (libzip's own text is logged)
};

// How far a member may unpack beyond its packed size: to `ratio` times that size, or to
// `freeSize` bytes whatever the ratio. A ratio of 0 sets no such bound.
struct Expansion {
    std::int64_t ratio = 0;
    std::int64_t freeSize = 0;
};

// Progress in percent (0..100); called on the calling thread between blocks.
using Progress = std::function<void(int percent)>;

// Reads the one member whose base name matches `mask` (a wildcard such as "*.BID",
// matched without regard to case) from the password ZIP at `archivePath` into
// `targetFolder`, under its base name. Members whose name is a folder path or that climb
// out ("../x.BID", "sub/x.BID") are reduced to their base name; nothing is ever written
// outside `targetFolder`. Traditional PKWARE and AES members are read. The file is written
// under a temporary name and renamed when complete (replacing a file of that name), so a
// failure leaves no partial file; an empty member leaves no file. Folder entries and names
// that reduce to "", "." or ".." are ignored. `sizeLimit` holds against the stated size and
// against the bytes actually read. A non-empty `expectedStart` is checked against the first
// bytes as they arrive, before any is written: a member that begins otherwise, or is shorter,
// answers WrongContent, leaving no file. Unencrypted, it stops the reading at once; encrypted,
// it is read on to its end without writing, as only a member that reads whole (CRC checked) was
// read with the right password: one that fails before its expected start was read whole answers
// WrongPasswordOrDamaged. `expansion` bounds the
// size by the packed size as well, like `sizeLimit` (TooLarge). `targetFolder` must exist; it is
// not created.
ExtractOutcome ExtractMember(const QString& archivePath, const QString& password, const QString& targetFolder,
                             const QString& mask = QStringLiteral("*.BID"),
                             std::int64_t sizeLimit = std::int64_t(4) << 30, const Progress& progress = {},
                             const QByteArray& expectedStart = {}, const Expansion& expansion = {});

// Writes a new archive at `archivePath` holding one member, the file `filePath` under its
// base name, deflated at the normal level, with its file date, encrypted with traditional
// PKWARE encryption (what `unzip -P` and 7-Zip read). An existing file at `archivePath` is
// replaced only when the new archive is complete and has been read back (CRC and size
// checked); it is first written to "<archivePath>.part" (libzip writes that one through
// "<archivePath>.part.XXXXXX"). Such files that an earlier, killed write left behind are
// removed first: only regular files of exactly these names that hold the start of a ZIP or
// nothing; a "<archivePath>.part" that is anything else stays and the write fails. Returns
// false and sets `error` on failure, leaving no new file behind. The folder of `archivePath`
// must exist.
bool WriteSingleMember(const QString& archivePath, const QString& password, const QString& filePath,
                       QString* error = nullptr, const Progress& progress = {});

// As WriteSingleMember, but the archive standing at `archivePath` keeps every member whose base
// name does not match `mask` (folder entries too): they are carried over unchanged, with their
// names, dates, compression and encryption, as raw data that is neither inflated nor decrypted.
// Its members that match `mask` give way to `filePath`. The new archive is read back (the new
// member completely, CRC checked; the carried ones compared entry by entry with the old archive)
// before it replaces the old one. When nothing stands at `archivePath`, or what stands there is
// no ZIP, the new archive holds `filePath` alone.
bool ReplaceMember(const QString& archivePath, const QString& password, const QString& filePath,
                   const QString& mask = QStringLiteral("*.BID"), QString* error = nullptr,
                   const Progress& progress = {});

// Opens the archive and reads the member back completely (CRC checked) with the password.
bool VerifyArchive(const QString& archivePath, const QString& password, const QString& mask = QStringLiteral("*.BID"),
                   QString* error = nullptr);

}  // namespace tv::archive
