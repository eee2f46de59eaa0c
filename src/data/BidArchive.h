#pragma once
// Archive work of bid files: a .bid file is a password ZIP holding one bid database (*.BID).
// The open road unpacks it into the work folder, the data module connects to that work copy,
// and the work copy is packed back when another bid is opened or the program closes.
//
// Nothing here loses work: a new archive replaces the bid file only once it stands complete
// and has been read back; the work copy is removed only after that. The path of the bid file
// is recorded beside each unpacked work copy ("<work file>.source"), and a work copy that a
// crash or a failed packing left in the work folder is kept at start and set aside (not
// deleted) by the next unpacking, so that it can be packed back into its bid file.
#include "data/RuleError.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

// Receives the progress of one archive operation (the main window passes one that drives a
// Tfrm_Progress and lets the event loop run).
class ArchiveProgress {
public:
    virtual ~ArchiveProgress() = default;
    virtual void Begin(const QString& caption, const QString& message) {}
    virtual void Progress(int percent) {}  // 0..100
    virtual void End() {}
};

struct ArchiveHooks {
    ArchiveProgress* progress = nullptr;
    std::function<void(int ms)> pause;  // the pause after a failed try; empty: the thread sleeps
};

// Results of the unpacking.
enum UnpackResult : int {
    kUnpackOk = 0,           // the work folder holds the one database
    kUnpackNotOneFile = 2,   // no *.BID member, or several
    kUnpackEmpty = 3,        // the database member is empty
    kUnpackError = 4,        // wrong password, damaged archive, member too large, a file error
    kUnpackNotDatabase = 5,  // the database member is no SQLite database (nothing is written)
};

// Captions and messages of the progress window.
extern const QString kUnpackCaption;  // "Bid File 불러오기"
extern const QString kUnpackMessage;  // "Bid File을 불러오는중입니다."
extern const QString kPackCaption;    // "Bid File 저장"
extern const QString kPackMessage;    // "Bid File을 저장중입니다."

// At start: when the folder exists, deletes its plain files (names beginning with "." are
// passed over), unless it holds a left-over work copy (FindLeftWorkCopies), in which case
// every file is kept; otherwise makes the folder (one level). True when the folder exists
// afterwards.
bool PrepareWorkDir(const QString& folder);

// Unpacks the *.BID member of the bid file into `workDir` (which must exist), under its base
// name only, up to 1 GiB and, past 16 MB, up to 100 times its packed size (beyond either,
// kUnpackError at once, no retry). A member that does not begin with the SQLite header is not
// written (kUnpackNotDatabase, no retry), unless it does not read whole: then the bid file was
// packed with another password or is damaged (kUnpackError). Left-over work copies in the folder are first moved
// into a new folder under RecoveryDirOf(workDir), named in `setAside` (emptied when none was
// there; the unpacking answers kUnpackError and touches nothing when that fails); then the folder
// is emptied. A failure that another try would meet again (the archive
// was read and its content refused: no member or several, empty, no database, too large, another
// password, damaged or truncated) is answered at once; a file that could not be opened or read, or
// a work folder that could not be written, is tried up to three times, each failed try emptying
// the folder and pausing 500 ms. On kUnpackOk `workFilePath` names the database and "<workFilePath>.source"
// holds the bid file's absolute path. Otherwise `cause` says why in the user's words.
int UnpackBidFile(const QString& archivePath, const QString& workDir, QString& workFilePath,
                  const ArchiveHooks& hooks = {}, QString* cause = nullptr, QString* setAside = nullptr);

// Packs the work copy back into the bid file. The work database must be closed (a WAL beside
// it is folded back first, which fails while a connection still holds it). The new archive is
// written beside the bid file, holding the work copy as its one *.BID member and every other
// member of the bid file carried over unchanged; it is read back and renamed over it; only then
// are the work copy, its .source and the rest of its folder removed (other left-over work copies
// are kept). False, with the reason in `error`, when the work copy or the bid file is missing,
// the WAL cannot be folded, or the new archive cannot be written or put in place: the bid file
// and the work copy then stay as they were.
bool SaveBidFile(const QString& workFilePath, const QString& bidFilePath, const ArchiveHooks& hooks = {},
                 QString* error = nullptr);

// Folds a write-ahead log left beside a closed database back into it, so that the file alone is
// complete (the packings do so first). False, with why in the user's words in `why`, when that
// fails; `held` tells whether it failed because another program or task still holds the database.
bool FoldWal(const QString& dbFile, QString* why, bool* held = nullptr);

// Empties a folder recursively: `mask` is "<folder>/<pattern>" ("*.*" matches every name);
// matching sub-folders are emptied and removed, links are removed without being followed.
// Failures are ignored; always true.
bool ClearDir(const QString& mask);
// Deletes the plain files matching `mask`; names beginning with "." and folders are passed
// over. False at the first deletion that fails (the rest stay).
bool DeletePlainFiles(const QString& mask);

// A work copy left in the work folder (or set aside into its recovery folder).
struct LeftWorkCopy {
    QString workFilePath;  // the database
    QString bidFilePath;   // the bid file it came from; empty when none was recorded
    QDateTime lastChange;  // the last write to the database or its write-ahead log
};
// The left-over work copies: non-empty *.BID files of `workDir` and of the folders under
// RecoveryDirOf(workDir), oldest change first. At start the main window offers to pack each back
// into its bid file with SaveBidFile.
std::vector<LeftWorkCopy> FindLeftWorkCopies(const QString& workDir);
// "<workDir>.recover": where the unpacking sets left-over work copies aside, one folder each.
QString RecoveryDirOf(const QString& workDir);
// "<workFilePath>.source": the recorded path of the bid file of a work copy.
QString SourceFileOf(const QString& workFilePath);

// An archive error that TBid_File::PackBidFile passes to its caller.
class EBidArchiveError : public tv::data::RuleError {
public:
    using RuleError::RuleError;
};

// The archive work of the merge on an older bid file.
class TBid_File {
public:
    explicit TBid_File(ArchiveProgress* progress = nullptr) : Progress(progress) {}

    ArchiveProgress* Progress;
    std::function<void(int ms)> Pause;  // the pause after a failed try; empty: the thread sleeps

    // The one *.bid file of `folder` (matched without regard to case): "0" when there is none,
    // "2" when there are several, else its name, with "<folder>/" in front when withPath (a
    // trailing separator of the folder dropped).
    QString FindBidFile(const QString& folder, bool withPath) const;
    // Writes the archive at `archivePath` (its folder made when missing) holding `filePath` as
    // its one *.BID member, the other members of an archive standing there carried over.
    // Answers 1; throws EBidArchiveError when it fails (the archive is then unchanged).
    int PackBidFile(const QString& archivePath, const QString& filePath);
    // As UnpackBidFile into `folder` (made when missing), emptying only its files (DeleteFilesIn)
    // and recording nothing; on failure `cause` says why in the user's words.
    int UnpackBidFile2(const QString& archivePath, const QString& folder, QString* cause = nullptr);
    // Deletes the files matching `mask` (folders stay). Answers 1.
    int DeleteFilesIn(const QString& mask);
};
