#pragma once
#include <QByteArray>
#include <QString>

namespace tv::shell {

// A file type registered for the desktop the XDG way, under a data folder (normally
// XdgDataHome()):
//   <data>/mime/packages/<mimePackageName>                  the shared-mime-info package (type, glob)
//   <data>/applications/<desktopFileName>                   the desktop entry (Exec=... %f, MimeType=...)
//   <data>/icons/hicolor/<iconSubFolder>/mimetypes/<iconFileName>   the icon
// followed by update-mime-database / update-desktop-database when they are installed.
struct FileTypeRegistration {
    QString mimePackageName;  // e.g. "tenvora-bid.xml"
    QByteArray mimePackage;   // its contents
    QString desktopFileName;  // e.g. "tenvora.desktop"
    QByteArray desktopEntry;  // its contents
    QString iconFileName;     // e.g. "application-x-tenvora-bid.svg"; empty: no icon
    QString iconSubFolder = QStringLiteral("scalable");
    QByteArray icon;
};

// True when the type already opens with `programPath`: the MIME package is present and the
// desktop entry's Exec names that program (its first argument, unquoted, compared without
// regard to case).
bool IsRegisteredTo(const QString& dataHome, const QString& mimePackageName, const QString& desktopFileName,
                    const QString& programPath);

// Writes the three files (each written whole to a temporary file and renamed into place) and
// refreshes the desktop's caches. False with *error set when a file could not be written.
bool WriteRegistration(const QString& dataHome, const FileTypeRegistration& registration, QString* error = nullptr);

// Runs update-mime-database on <data>/mime and update-desktop-database on <data>/applications
// when the tools are installed; their absence or failure is ignored.
void RefreshDesktopCaches(const QString& dataHome);

// One argument of a desktop entry's Exec key, quoted when needed by the desktop entry rules
// (and with the string escaping of the key's value applied).
QString QuoteExecArgument(const QString& argument);

// The program of an Exec value: its first argument with quoting and escapes removed.
QString ExecProgram(const QString& execValue);

// The value of `key` in the [Desktop Entry] group of a desktop entry text ("" when missing).
QString DesktopEntryValue(const QByteArray& desktopEntry, const QString& key);

}  // namespace tv::shell
