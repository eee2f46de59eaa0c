#include "data/BidArchive.h"

#include "data/BidPasswords.h"
#include "data/ErrorText.h"
#include "platform/archive/PasswordZip.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

const QString kUnpackCaption = QStringLiteral("Bid File 불러오기");
const QString kUnpackMessage = QStringLiteral("Bid File을 불러오는중입니다.");
const QString kPackCaption = QStringLiteral("Bid File 저장");
const QString kPackMessage = QStringLiteral("Bid File을 저장중입니다.");

namespace {

constexpr int kTries = 3;
constexpr int kRetryPauseMs = 500;
const QString kMemberMask = QStringLiteral("*.BID");
// A bid of 100,000 bill rows, the largest the program is measured with, is a database of about
// 60 MB; 1 GiB leaves room for bids many times that size.
constexpr std::int64_t kMemberSizeLimit = std::int64_t(1) << 30;
// A bid database unpacks to a few tens of times its packed size at most; past 16 MB, a member
// that would unpack to more than 100 times its packed size is refused.
constexpr tv::archive::Expansion kMemberExpansion{100, std::int64_t(16) << 20};
// Every SQLite database begins with these 16 bytes; a member that does not is no bid database.
const QByteArray kSqliteHeader("SQLite format 3\0", 16);
const QString kAllFiles = QStringLiteral("*.*");
// Companions SQLite keeps beside a database, and the recorded bid path.
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal", ".source"};

const QDir::Filters kAnyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Splits "<folder>/<pattern>"; "*.*" matches every name, as a file mask does.
void SplitMask(const QString& mask, QString* folder, QString* pattern) {
    const qsizetype cut = mask.lastIndexOf(QLatin1Char('/'));
    *folder = cut < 0 ? QStringLiteral(".") : mask.left(cut);
    if (folder->isEmpty()) *folder = QStringLiteral("/");
    *pattern = cut < 0 ? mask : mask.mid(cut + 1);
    if (*pattern == kAllFiles || pattern->isEmpty()) *pattern = QStringLiteral("*");
}

QFileInfoList Entries(const QString& mask) {
    QString folder, pattern;
    SplitMask(mask, &folder, &pattern);
    QDir dir(folder);
    if (!dir.exists()) return {};
    return dir.entryInfoList({pattern}, kAnyEntry, QDir::Name);
}

bool IsRealDir(const QFileInfo& fi) { return fi.isDir() && !fi.isSymLink(); }

void Pause(const std::function<void(int)>& pause, int ms) {
    if (pause)
        pause(ms);
    else
        QThread::msleep(ulong(ms));
}

QString Folder(const QString& filePath) { return QFileInfo(filePath).absolutePath(); }

// The work copies of one folder: non-empty *.BID files (or ones whose WAL holds data).
QFileInfoList WorkCopiesIn(const QString& folder) {
    QFileInfoList copies;
    for (const QFileInfo& fi : Entries(folder + QLatin1Char('/') + kMemberMask)) {
        if (!fi.isFile() || fi.isSymLink()) continue;
        if (fi.size() > 0 || QFileInfo(fi.absoluteFilePath() + QStringLiteral("-wal")).size() > 0) copies.append(fi);
    }
    return copies;
}

// The last write to a work copy: its changes stand in the write-ahead log until a checkpoint
// (or a rollback journal) writes them into the file.
QDateTime LastChange(const QFileInfo& database) {
    QDateTime last = database.lastModified();
    for (const char* log : {"-wal", "-journal"}) {
        const QFileInfo side(database.absoluteFilePath() + QLatin1String(log));
        if (side.isFile() && side.size() > 0) last = std::max(last, side.lastModified());
    }
    return last;
}

// A work copy and the files that belong to it.
QStringList WithCompanions(const QString& workFile) {
    QStringList files{workFile};
    for (const char* suffix : kCompanionSuffixes) {
        const QString companion = workFile + QLatin1String(suffix);
        if (QFileInfo::exists(companion)) files.append(companion);
    }
    return files;
}

QString ReadSource(const QString& workFile) {
    QFile f(SourceFileOf(workFile));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool WriteSource(const QString& workFile, const QString& bidFile) {
    QSaveFile f(SourceFileOf(workFile));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QFileInfo(bidFile).absoluteFilePath().toUtf8());
    return f.commit();
}

// Moves every work copy of `workDir`, with its companions, into a new folder under the
// recovery folder, named in `target` (empty when there was none). False when one could not be
// moved (it then stays where it was).
bool SetLeftCopiesAside(const QString& workDir, QString* target) {
    target->clear();
    const QFileInfoList copies = WorkCopiesIn(workDir);
    if (copies.isEmpty()) return true;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString folder = RecoveryDirOf(workDir) + QLatin1Char('/') + stamp;
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = RecoveryDirOf(workDir) + QLatin1Char('/') + stamp + QLatin1Char('-') + QString::number(n);
    if (!QDir().mkpath(folder)) return false;
    *target = folder;
    for (const QFileInfo& copy : copies) {
        for (const QString& file : WithCompanions(copy.absoluteFilePath())) {
            if (!QFile::rename(file, folder + QLatin1Char('/') + QFileInfo(file).fileName())) return false;
        }
    }
    return true;
}

// Empties `folder` except the work copies left in it and their companions.
void ClearWorkFolder(const QString& folder) {
    QStringList keep;
    for (const QFileInfo& copy : WorkCopiesIn(folder)) keep += WithCompanions(copy.absoluteFilePath());
    for (const QFileInfo& fi : Entries(folder + QStringLiteral("/*"))) {
        if (keep.contains(fi.absoluteFilePath())) continue;
        if (IsRealDir(fi)) {
            ClearDir(fi.absoluteFilePath() + QStringLiteral("/*"));
            QDir().rmdir(fi.absoluteFilePath());
        } else {
            QFile::remove(fi.absoluteFilePath());
        }
    }
}

// A bid file that could not be written, the archive layer's cause after the words.
QString WriteFailureText(const QString& why) {
    return QStringLiteral(
               "입찰 파일을 쓰지 못했습니다. 디스크 공간과 입찰 파일이 있는 폴더의 쓰기 권한을 확인하십시오.\r(") +
           why + QLatin1Char(')');
}

tv::archive::Progress Forward(ArchiveProgress* progress) {
    if (!progress) return {};
    return [progress](int percent) { progress->Progress(percent); };
}

class ProgressScope {
public:
    ProgressScope(ArchiveProgress* p, const QString& caption, const QString& message) : p_(p) {
        if (p_) p_->Begin(caption, message);
    }
    ~ProgressScope() {
        if (!p_) return;
        p_->Progress(100);
        p_->End();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ArchiveProgress* p_;
};

// Why an unpacking failed, in the user's words, the archive layer's cause after them.
QString CauseOf(const tv::archive::ExtractOutcome& outcome) {
    using tv::archive::ExtractResult;
    QString words;
    switch (outcome.result) {
        case ExtractResult::Ok:
            return {};
        case ExtractResult::NotFound:
            return QStringLiteral("입찰 파일 안에 입찰 자료(*.BID)가 없습니다.");
        case ExtractResult::Several:
            return QStringLiteral("입찰 파일 안에 입찰 자료(*.BID)가 여러 개 있습니다.");
        case ExtractResult::Empty:
            return QStringLiteral("입찰 파일 안의 입찰 자료가 비어 있습니다.");
        case ExtractResult::WrongContent:
            return QStringLiteral("입찰 파일 안의 자료가 입찰 자료의 형식이 아닙니다.");
        case ExtractResult::TooLarge:
            words = QStringLiteral("입찰 파일 안의 입찰 자료가 너무 커서 풀지 않았습니다.");
            break;
        case ExtractResult::WrongPassword:
            return QStringLiteral("입찰 파일의 암호가 맞지 않아 풀 수 없습니다.");
        case ExtractResult::WrongPasswordOrDamaged:
            return QStringLiteral("입찰 파일의 암호가 맞지 않거나 파일이 손상되어 풀 수 없습니다.");
        case ExtractResult::WriteFailed:
            words = QStringLiteral(
                "작업 폴더에 입찰 자료를 풀어 쓰지 못했습니다. 디스크 공간과 작업 폴더의 쓰기 권한을 "
                "확인하십시오.");
            break;
        case ExtractResult::BadArchive:
            words = QStringLiteral("입찰 파일이 손상되었거나 잘려 있어 읽을 수 없습니다.");
            break;
        case ExtractResult::Unreadable:
            words =
                QStringLiteral("입찰 파일을 열거나 읽을 수 없습니다. 파일이 있는지, 읽을 권한이 있는지 확인하십시오.");
            break;
    }
    if (!outcome.message.isEmpty()) words += QStringLiteral("\r(") + outcome.message + QLatin1Char(')');
    return words;
}

// The tries of both unpackings. `clear` empties the folder after a failed try. A failure that
// another try would meet again (the archive was read and its content refused: no member or
// several, an empty member, no database, too large, another password, damaged or truncated) is
// answered at once; the others (a file that could not be opened or read, a work folder that
// could not be written) are tried again after a pause.
int ExtractWithTries(const QString& archivePath, const QString& folder, ArchiveProgress* progress,
                     const std::function<void(int)>& pause, const std::function<void()>& clear, QString* extracted,
                     QString* cause) {
    using tv::archive::ExtractResult;
    int result = kUnpackError;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const tv::archive::ExtractOutcome outcome =
            tv::archive::ExtractMember(archivePath, tv::data::BidArchivePassword(), folder, kMemberMask,
                                       kMemberSizeLimit, Forward(progress), kSqliteHeader, kMemberExpansion);
        if (cause) *cause = CauseOf(outcome);
        bool again = false;
        switch (outcome.result) {
            case ExtractResult::Ok: {
                QFileInfoList files;
                for (const QFileInfo& fi : Entries(folder + QStringLiteral("/*")))
                    if (!IsRealDir(fi)) files.append(fi);
                if (files.size() != 1) {
                    result = kUnpackNotOneFile;
                    again = true;
                    if (cause) *cause = QStringLiteral("작업 폴더에 입찰 자료 외의 파일이 있습니다.");
                } else if (files.first().size() > 0) {
                    *extracted = files.first().absoluteFilePath();
                    return kUnpackOk;
                } else {
                    result = kUnpackEmpty;
                    if (cause) *cause = QStringLiteral("입찰 파일 안의 입찰 자료가 비어 있습니다.");
                }
                break;
            }
            case ExtractResult::NotFound:
            case ExtractResult::Several:
                result = kUnpackNotOneFile;
                break;
            case ExtractResult::Empty:
                result = kUnpackEmpty;
                break;
            case ExtractResult::WrongContent:
                result = kUnpackNotDatabase;
                break;
            case ExtractResult::TooLarge:
            case ExtractResult::WrongPassword:
            case ExtractResult::WrongPasswordOrDamaged:
            case ExtractResult::BadArchive:
                result = kUnpackError;
                break;
            case ExtractResult::WriteFailed:
            case ExtractResult::Unreadable:
                result = kUnpackError;
                again = true;
                break;
        }
        clear();
        if (!again) break;
        Pause(pause, kRetryPauseMs);
    }
    return result;
}

}  // namespace

bool FoldWal(const QString& dbFile, QString* why, bool* held) {
    if (held) *held = false;
    if (!QFileInfo::exists(dbFile + QStringLiteral("-wal"))) return true;
    try {
        tv::db::Connection c;
        c.Open(dbFile);
        c.Close();
        return true;
    } catch (const tv::db::DbError& e) {
        const bool isHeld = tv::data::IsHeldFailure(e);
        if (held) *held = isHeld;
        *why = isHeld ? QStringLiteral("작업 중인 입찰 자료를 다른 작업이 아직 사용하고 있어 정리하지 못했습니다.")
                      : QStringLiteral("작업 중인 입찰 자료를 정리하지 못했습니다.\r") + tv::data::CauseWords(e);
        return false;
    }
}

QString RecoveryDirOf(const QString& workDir) {
    return QDir::cleanPath(QFileInfo(workDir).absoluteFilePath()) + QStringLiteral(".recover");
}

QString SourceFileOf(const QString& workFilePath) { return workFilePath + QStringLiteral(".source"); }

bool ClearDir(const QString& mask) {
    for (const QFileInfo& fi : Entries(mask)) {
        if (IsRealDir(fi)) {
            ClearDir(fi.absoluteFilePath() + QStringLiteral("/*"));
            QDir().rmdir(fi.absoluteFilePath());
        } else {
            QFile::remove(fi.absoluteFilePath());
        }
    }
    return true;
}

bool DeletePlainFiles(const QString& mask) {
    for (const QFileInfo& fi : Entries(mask)) {
        if (fi.fileName().startsWith(QLatin1Char('.')) || fi.isDir()) continue;
        if (!QFile::remove(fi.absoluteFilePath())) return false;
    }
    return true;
}

bool PrepareWorkDir(const QString& folder) {
    if (QFileInfo(folder).isDir()) {
        // A work copy left by a crash or a failed packing is never deleted here.
        if (WorkCopiesIn(folder).isEmpty()) DeletePlainFiles(folder + QStringLiteral("/*.*"));
        return true;
    }
    QDir().mkdir(folder);
    return QFileInfo(folder).isDir();
}

std::vector<LeftWorkCopy> FindLeftWorkCopies(const QString& workDir) {
    QFileInfoList found = WorkCopiesIn(workDir);
    const QDir recovery(RecoveryDirOf(workDir));
    if (recovery.exists()) {
        for (const QFileInfo& sub :
             recovery.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            if (!sub.isSymLink()) found += WorkCopiesIn(sub.absoluteFilePath());
    }
    std::vector<LeftWorkCopy> copies;
    for (const QFileInfo& fi : found)
        copies.push_back({fi.absoluteFilePath(), ReadSource(fi.absoluteFilePath()), LastChange(fi)});
    std::stable_sort(copies.begin(), copies.end(),
                     [](const LeftWorkCopy& a, const LeftWorkCopy& b) { return a.lastChange < b.lastChange; });
    return copies;
}

int UnpackBidFile(const QString& archivePath, const QString& workDir, QString& workFilePath, const ArchiveHooks& hooks,
                  QString* cause, QString* setAside) {
    ProgressScope scope(hooks.progress, kUnpackCaption, kUnpackMessage);
    if (cause) cause->clear();
    QString asideFolder;
    const bool setAsideAll = SetLeftCopiesAside(workDir, &asideFolder);
    if (setAside) *setAside = asideFolder;
    if (!setAsideAll) {
        if (cause)
            *cause = QStringLiteral(
                "작업 폴더에 남은 작업 사본을 옮겨 두지 못했습니다. 디스크 공간과 작업 폴더의 쓰기 "
                "권한을 확인하십시오.");
        return kUnpackError;
    }
    const QString clearMask = workDir + QStringLiteral("/*.*");
    ClearDir(clearMask);
    QString extracted;
    const int result = ExtractWithTries(
        archivePath, workDir, hooks.progress, hooks.pause, [&] { ClearDir(clearMask); }, &extracted, cause);
    if (result == kUnpackOk) {
        workFilePath = QDir(workDir).filePath(QFileInfo(extracted).fileName());
        WriteSource(workFilePath, archivePath);  // without it the copy is still kept, unnamed
    }
    return result;
}

bool SaveBidFile(const QString& workFilePath, const QString& bidFilePath, const ArchiveHooks& hooks, QString* error) {
    ProgressScope scope(hooks.progress, kPackCaption, kPackMessage);
    QString why;
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    const QFileInfo work(workFilePath);
    if (!work.isFile()) return fail(QStringLiteral("작업 사본이 없습니다: ") + QDir::toNativeSeparators(workFilePath));
    if (!QFileInfo(bidFilePath).isFile())
        return fail(QStringLiteral("입찰 파일이 없습니다: ") + QDir::toNativeSeparators(bidFilePath));
    if (!FoldWal(workFilePath, &why)) return fail(why);
    if (!tv::archive::ReplaceMember(bidFilePath, tv::data::BidArchivePassword(), workFilePath, kMemberMask, &why,
                                    Forward(hooks.progress)))
        return fail(WriteFailureText(why));

    // The new archive stands in the bid file's place: the work copy may go now.
    const QString folder = Folder(workFilePath);
    for (const QString& file : WithCompanions(work.absoluteFilePath())) QFile::remove(file);
    ClearWorkFolder(folder);
    // A copy packed back out of the recovery folder leaves its own folder empty.
    if (QFileInfo(folder).absolutePath().endsWith(QStringLiteral(".recover"))) QDir().rmdir(folder);
    if (error) error->clear();
    return true;
}

QString TBid_File::FindBidFile(const QString& folder, bool withPath) const {
    QString dir = folder;
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))) dir.chop(1);
    QStringList names;
    for (const QFileInfo& fi : Entries(dir + QStringLiteral("/*.bid")))
        if (!fi.isDir()) names.append(fi.fileName());
    if (names.isEmpty()) return QStringLiteral("0");
    if (names.size() > 1) return QStringLiteral("2");
    return withPath ? dir + QLatin1Char('/') + names.first() : names.first();
}

int TBid_File::PackBidFile(const QString& archivePath, const QString& filePath) {
    ProgressScope scope(Progress, kPackCaption, kPackMessage);
    const QString folder = Folder(archivePath);
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw EBidArchiveError(QStringLiteral("폴더를 만들지 못했습니다: ") + QDir::toNativeSeparators(folder));
    QString why;
    if (!FoldWal(filePath, &why)) throw EBidArchiveError(why);
    if (!tv::archive::ReplaceMember(archivePath, tv::data::BidArchivePassword(), filePath, kMemberMask, &why,
                                    Forward(Progress)))
        throw EBidArchiveError(WriteFailureText(why));
    return 1;
}

int TBid_File::UnpackBidFile2(const QString& archivePath, const QString& folder, QString* cause) {
    ProgressScope scope(Progress, kUnpackCaption, kUnpackMessage);
    if (!QFileInfo(folder).isDir()) QDir().mkpath(folder);
    const QString clearMask = folder + QStringLiteral("/*.*");
    DeleteFilesIn(clearMask);
    QString extracted;
    return ExtractWithTries(
        archivePath, folder, Progress, Pause, [&] { DeleteFilesIn(clearMask); }, &extracted, cause);
}

int TBid_File::DeleteFilesIn(const QString& mask) {
    for (const QFileInfo& fi : Entries(mask))
        if (!IsRealDir(fi)) QFile::remove(fi.absoluteFilePath());
    return 1;
}
