/*
 * Writes and checks a per-user desktop registration of a file type under an XDG data folder. The
 * path helpers place the MIME package, desktop entry and icon; WriteRegistration writes them
 * through WriteWhole, then runs the cache tools. IsRegisteredTo reads the entry back:
 * DesktopEntryValue finds its Exec value, ExecProgram undoes the string escapes (UnescapeValue)
 * and then the quoting. QuoteExecArgument applies the same two layers in the opposite order, so a
 * first argument it quotes reads back as it was.
 */
#include "platform/shell/FileTypeRegistration.h"

#include "platform/shell/Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace tv::shell {

namespace {

QString MimePackagePath(const QString& dataHome, const QString& name) {
    return dataHome + QStringLiteral("/mime/packages/") + name;
}
QString DesktopEntryPath(const QString& dataHome, const QString& name) {
    return dataHome + QStringLiteral("/applications/") + name;
}
QString IconPath(const QString& dataHome, const QString& subFolder, const QString& name) {
    return dataHome + QStringLiteral("/icons/hicolor/") + subFolder + QStringLiteral("/mimetypes/") + name;
}

// The entry's folder is created first. QSaveFile writes to a temporary file and renames it only on
// commit, so a failed write leaves an existing file untouched; the error names the path.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
    if (!EnsureFolder(QFileInfo(path).absolutePath())) {
        if (error) *error = QStringLiteral("cannot create the folder of ") + path;
        return false;
    }
    QSaveFile file(path);
    // A short write counts as a failure; without a commit, QSaveFile drops its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// The escapes of a desktop entry string value: \s \n \t \r \\.
QString UnescapeValue(const QString& value) {
    // Undoes the string escapes of a value. For example, "a\sb" becomes "a b".
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash that ends the value has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value[++i];
        switch (n.unicode()) {
            case 's':
                out += QLatin1Char(' ');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case '\\':
                out += QLatin1Char('\\');
                break;
            // An unknown escape keeps both its characters, so "\x" stays "\x".
            default:
                out += c;
                out += n;
                break;
        }
    }
    return out;
}

// Output is discarded and no result is reported. The tool gets 5 s to start and 30 s to finish;
// after that it is killed, with one more second to end.
void RunIfPresent(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) return;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

}  // namespace

QString QuoteExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString arg = argument;
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    bool needsQuotes = arg.isEmpty();
    for (const QChar c : arg) needsQuotes = needsQuotes || reserved.contains(c);
    if (needsQuotes) {
        QString quoted = QStringLiteral("\"");
        for (const QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
        arg = quoted;
    }
    // The string escaping of the key's value comes on top of the quoting.
    arg.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    arg.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    arg.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return arg;
}

// Inside quotes, a backslash takes the next character as it is, and a closing quote ends the
// quoting but not the argument. Outside quotes, the first blank or tab ends the argument. For
// example, "\"/opt/my app/tv\" %f" gives /opt/my app/tv.
QString ExecProgram(const QString& execValue) {
    const QString exec = UnescapeValue(execValue).trimmed();
    QString program;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                program += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                program += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            break;
        } else {
            program += c;
        }
    }
    // Percent signs are undoubled only after the unquoting, to match QuoteExecArgument, which
    // doubles them before quoting.
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return program;
}

// Only keys inside the [Desktop Entry] group count; any other group header ends it. The first
// match wins. The key is compared exactly, so "Name[ko]" does not match "Name", and a line that
// starts with '=' is skipped.
QString DesktopEntryValue(const QByteArray& desktopEntry, const QString& key) {
    bool inEntry = false;
    const QStringList lines = QString::fromUtf8(desktopEntry).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
    }
    return {};
}

bool IsRegisteredTo(const QString& dataHome, const QString& mimePackageName, const QString& desktopFileName,
                    const QString& programPath) {
    // Both files must exist. At most 1 MiB of the entry is read, and an entry without Exec gives
    // an empty program, which never matches.
    if (!QFileInfo(MimePackagePath(dataHome, mimePackageName)).isFile()) return false;
    QFile entry(DesktopEntryPath(dataHome, desktopFileName));
    if (!entry.open(QIODevice::ReadOnly)) return false;
    const QString program = ExecProgram(DesktopEntryValue(entry.read(1 << 20), QStringLiteral("Exec")));
    return !program.isEmpty() && program.compare(programPath, Qt::CaseInsensitive) == 0;
}

// Stops at the first failure and leaves the files already written in place. The icon is skipped
// when it has no file name. The caches are refreshed only after every file is written.
bool WriteRegistration(const QString& dataHome, const FileTypeRegistration& r, QString* error) {
    if (!WriteWhole(MimePackagePath(dataHome, r.mimePackageName), r.mimePackage, error)) return false;
    if (!r.iconFileName.isEmpty() && !WriteWhole(IconPath(dataHome, r.iconSubFolder, r.iconFileName), r.icon, error))
        return false;
    // The desktop entry last: it is what marks the type as registered.
    if (!WriteWhole(DesktopEntryPath(dataHome, r.desktopFileName), r.desktopEntry, error)) return false;
    RefreshDesktopCaches(dataHome);
    return true;
}

void RefreshDesktopCaches(const QString& dataHome) {
    RunIfPresent(QStringLiteral("update-mime-database"), {dataHome + QStringLiteral("/mime")});
    RunIfPresent(QStringLiteral("update-desktop-database"), {dataHome + QStringLiteral("/applications")});
}

}  // namespace tv::shell
