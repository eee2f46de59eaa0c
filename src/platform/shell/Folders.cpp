/*
 * Resolves the program's folders into cleaned paths with forward slashes and no trailing
 * separator. Each is read from the environment or from Qt at each call; EnsureFolder creates one
 * when it is missing.
 */
#include "platform/shell/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tv::shell {

namespace {
QString Clean(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }
}  // namespace

QString PerUserFolder() {
    const QString home = qEnvironmentVariable("TENVORA_HOME");
    // A relative $TENVORA_HOME is resolved against the current working folder.
    if (!home.isEmpty()) return Clean(QDir(home).absolutePath());
    return Clean(QDir::homePath() + QStringLiteral("/.local/share/tenvora"));
}

QString ProgramFolder() { return Clean(QCoreApplication::applicationDirPath()); }

QString ProgramFilePath() { return Clean(QCoreApplication::applicationFilePath()); }

QString XdgDataHome() {
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The base directory rules ignore a relative value.
    if (!data.isEmpty() && QDir::isAbsolutePath(data)) return Clean(data);
    return Clean(QDir::homePath() + QStringLiteral("/.local/share"));
}

bool EnsureFolder(const QString& path) {
    if (path.isEmpty()) return false;
    if (QFileInfo(path).isDir()) return true;
    // The folder is checked again, because mkpath can succeed on a path that is not a folder.
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

}  // namespace tv::shell
