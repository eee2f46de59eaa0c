/*
 * Copies resources out of the template library by loading it from a full path, resolving one entry
 * function, copying the bytes it answers and unloading it at once. WriteProofTemplate builds a
 * proof database from such bytes: it reads the resource, writes it to a temporary file beside the
 * target, removes side journal files, then renames the file into place. g_libFolder, set by
 * SetTemplateLibFolder, is the one shared state and decides which file every later read loads.
 */
#include "data/TemplateLib.h"

#include "platform/shell/Folders.h"
#include "templatelib/TenvoraImg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

const QString kProofTemplate = QStringLiteral(TENVORAIMG_TEMPLATE);
const QString kProofTemplateVer5 = QStringLiteral(TENVORAIMG_TEMPLATE_VER5);
const QString kTemplateLibMdb = QStringLiteral(TENVORAIMG_TYPE_MDB);
const QString kTemplateLibIcon = QStringLiteral(TENVORAIMG_TYPE_ICON);

namespace {

QString g_libFolder;  // empty: the program folder

bool Fail(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

// Resource names are plain ASCII words; anything else (a NUL, a non-Latin letter) could only
// match by accident once narrowed to the library's char strings.
bool IsResourceName(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) return false;
    return true;
}

std::filesystem::path FsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

}  // namespace

void SetTemplateLibFolder(const QString& folder) {
    // Stored absolute, so a later change of working directory does not move the library.
    g_libFolder = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString TemplateLibPath() {
    const QString folder = g_libFolder.isEmpty() ? tv::shell::ProgramFolder() : g_libFolder;
    // With no program folder known the path is empty, and the reader reports a missing library.
    if (folder.isEmpty()) return {};
#ifdef Q_OS_WIN
    return folder + QStringLiteral("/TenvoraImg.dll");
#else
    return folder + QStringLiteral("/libTenvoraImg.so");
#endif
}

bool ReadTemplateLibResource(const QString& type, const QString& name, QByteArray* bytes, QString* error) {
    if (!IsResourceName(type) || !IsResourceName(name))
        return Fail(error, QStringLiteral("Invalid resource name: %1 \"%2\"").arg(type, name));
    const QString path = TemplateLibPath();
    // Checked first, so a missing file is reported as missing rather than as a load error.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return Fail(error, QStringLiteral("The template library is missing: %1").arg(path));

    QLibrary lib(path);
    if (!lib.load())
        return Fail(error, QStringLiteral("Cannot load the template library %1: %2").arg(path, lib.errorString()));
    const auto resource = reinterpret_cast<TenvoraImg_ResourceFn>(lib.resolve(TENVORAIMG_RESOURCE_SYMBOL));
    if (!resource) {
        lib.unload();
        return Fail(error, QStringLiteral("%1 is not the template library").arg(path));
    }
    size_t size = 0;
    // The arrays from toLatin1 live to the end of the full expression, so both pointers stay valid
    // through the call.
    const unsigned char* data = resource(type.toLatin1().constData(), name.toLatin1().constData(), &size);
    if (!data || size == 0) {
        lib.unload();
        return Fail(error, QStringLiteral("The template library has no resource %1 \"%2\"").arg(type, name));
    }
    // A deep copy: the bytes live in the library, which is freed at once.
    const QByteArray copy(reinterpret_cast<const char*>(data), qsizetype(size));
    lib.unload();
    if (bytes) *bytes = copy;
    return true;
}

bool WriteProofTemplate(const QString& templateName, const QString& targetPath, QString* error, TemplateTarget target) {
    if (targetPath.isEmpty()) return Fail(error, QStringLiteral("No path for the proof database"));
    const QFileInfo info(targetPath);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir()) return Fail(error, QStringLiteral("The folder does not exist: %1").arg(folder));
    // exists() follows a link and is false for a dangling one; isSymLink still counts that link as
    // something at the target.
    const bool exists = info.exists() || info.isSymLink();
    if (exists && target == TemplateTarget::NewFile)
        return Fail(error, QStringLiteral("The file already exists: %1").arg(targetPath));
    if (exists && !info.isFile()) return Fail(error, QStringLiteral("Not a plain file: %1").arg(targetPath));

    QByteArray bytes;
    // Read before anything is created, so a missing library or template leaves no temporary file
    // behind.
    if (!ReadTemplateLibResource(kTemplateLibMdb, templateName, &bytes, error)) return false;

    const QString absTarget = info.absoluteFilePath();
    // Beside the target, so the rename stays within one folder and file system.
    QTemporaryFile tmp(absTarget + QStringLiteral(".XXXXXX"));
    if (!tmp.open()) return Fail(error, QStringLiteral("Cannot write %1: %2").arg(absTarget, tmp.errorString()));
    // A short write or failed flush fails the whole write; on Unix fsync then forces the bytes to
    // disk before the rename makes them visible.
    bool written = tmp.write(bytes) == bytes.size() && tmp.flush();
#ifdef Q_OS_UNIX
    written = written && ::fsync(tmp.handle()) == 0;
#endif
    // Owner read-write and read for all others, in place of the temporary file's owner-only mode.
    written = written && tmp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                            QFile::ReadGroup | QFile::ReadOther);
    if (!written) return Fail(error, QStringLiteral("Cannot write %1: %2").arg(absTarget, tmp.errorString()));
    tmp.close();

    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString side = absTarget + QLatin1String(suffix);
        // A side file that cannot be removed stops before the rename, leaving the target as it
        // was; tmp removes itself on return.
        if (QFileInfo(side).exists() && !QFile::remove(side))
            return Fail(error, QStringLiteral("Cannot remove %1").arg(side));
    }

    if (target == TemplateTarget::NewFile) {
        // QFile::rename never replaces: a file that appeared meanwhile stays and this fails.
        QFile placed(tmp.fileName());
        if (!placed.rename(absTarget))
            return Fail(error, QStringLiteral("Cannot create %1: %2").arg(absTarget, placed.errorString()));
    } else {
        std::error_code ec;
        // std::filesystem::rename replaces an existing file at the target.
        std::filesystem::rename(FsPath(tmp.fileName()), FsPath(absTarget), ec);
        if (ec)
            return Fail(error,
                        QStringLiteral("Cannot replace %1: %2").arg(absTarget, QString::fromStdString(ec.message())));
    }
    // Without this the destructor would try to remove the file under its former name.
    tmp.setAutoRemove(false);  // its name is gone
    return true;
}
