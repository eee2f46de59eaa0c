/*
 * Tests file-type registration under a data folder. QuoteExecArgument and ExecProgram round-trip a
 * program path through an Exec line, and DesktopEntryValue reads one key of the entry group.
 * IsRegisteredTo needs the MIME package and a desktop entry naming the program, and
 * WriteRegistration writes the package, the entry and an icon. Every test uses a QTemporaryDir as
 * its data folder, and Sample builds a registration whose Exec line quotes the given program.
 */
#include "platform/shell/FileTypeRegistration.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tv::shell;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    // Parent folders are made first, so callers can name nested paths such as mime/packages/...
    // directly.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // In a void helper, a failed ASSERT returns only from this helper, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as empty, so comparisons against it simply fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FileTypeRegistration Sample(const QString& program) {
    FileTypeRegistration r;
    r.mimePackageName = QStringLiteral("test-type.xml");
    r.mimePackage =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-tvtest\"><comment>t</comment><glob pattern=\"*.tvtest\"/></mime-type>\n"
        "</mime-info>\n";
    r.desktopFileName = QStringLiteral("tvtest.desktop");
    // Exec is the quoted program followed by %f, the form that ExecProgram is expected to parse
    // back to the program.
    r.desktopEntry = "[Desktop Entry]\nType=Application\nName=T\nExec=" + QuoteExecArgument(program).toUtf8() +
                     " %f\nMimeType=application/x-tvtest;\n";
    r.iconFileName = QStringLiteral("application-x-tvtest.svg");
    r.icon = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    return r;
}

}  // namespace

TEST(ExecLine, ProgramPathsSurviveQuoting) {
    const QString paths[] = {
        QStringLiteral("/usr/bin/tenvora"),
        QStringLiteral("/opt/입찰 내역/tenvora"),
        QStringLiteral("/opt/a\"b/$HOME/`x`/c\\d/tenvora"),
        QStringLiteral("/opt/100%/tenvora"),
        QStringLiteral("/opt/semi;colon (1)/tenvora"),
    };
    // Each path is quoted, given %f and parsed back, and it must come out unchanged despite
    // spaces, Korean text, quotes, $, backticks, backslashes, percent signs, semicolons and
    // parentheses.
    for (const QString& path : paths) {
        const QString exec = QuoteExecArgument(path) + QStringLiteral(" %f");
        EXPECT_EQ(ExecProgram(exec), path) << exec.toStdString();
    }
    // A path with nothing special is left unquoted, while a space makes the whole path quoted.
    EXPECT_EQ(QuoteExecArgument(QStringLiteral("/usr/bin/tenvora")), QStringLiteral("/usr/bin/tenvora"));
    EXPECT_EQ(QuoteExecArgument(QStringLiteral("/a b/c")), QStringLiteral("\"/a b/c\""));
    // As the desktop entry rules have it: a quoted backslash is four in the file.
    EXPECT_EQ(QuoteExecArgument(QStringLiteral("/a\\b")), QStringLiteral("\"/a\\\\\\\\b\""));
}

TEST(ExecLine, ValuesAreReadFromTheEntryGroupOnly) {
    // The Exec lines in the comment and in the action group come before the entry group and must
    // be skipped, and the spaces around key and value are trimmed.
    const QByteArray entry =
        "# Exec=/comment\n[Desktop Action x]\nExec=/action\n[Desktop Entry]\nName=N\n Exec = /usr/bin/t %f \n";
    EXPECT_EQ(DesktopEntryValue(entry, QStringLiteral("Exec")), QStringLiteral("/usr/bin/t %f"));
    // A key that is absent from the entry group gives an empty string.
    EXPECT_EQ(DesktopEntryValue(entry, QStringLiteral("Icon")), QString());
}

TEST(Registration, RegisteredOnlyWhenTypeAndEntryNameTheProgram) {
    const QString program = QStringLiteral("/opt/Tenvora Bin/tenvora");
    struct Case {
        const char* name;
        bool package;
        QByteArray entry;  // empty: no entry
        bool registered;
    };
    // The "ours, case differs" row expects a match even though the letters' case differs from the
    // program path.
    const Case cases[] = {
        {"nothing yet", false, {}, false},
        {"entry without type", false, "[Desktop Entry]\nExec=\"/opt/Tenvora Bin/tenvora\" %f\n", false},
        {"type without entry", true, {}, false},
        {"ours", true, "[Desktop Entry]\nExec=\"/opt/Tenvora Bin/tenvora\" %f\n", true},
        {"ours, case differs", true, "[Desktop Entry]\nExec=\"/OPT/tenvora bin/TENVORA\" %f\n", true},
        {"another program", true, "[Desktop Entry]\nExec=/usr/bin/other %f\n", false},
        {"no Exec", true, "[Desktop Entry]\nName=x\n", false},
    };
    for (const Case& c : cases) {
        QTemporaryDir data;
        // The package body is only a stub, yet "ours" still counts as registered.
        if (c.package) WriteFile(data.filePath(QStringLiteral("mime/packages/test-type.xml")), "<mime-info/>");
        if (!c.entry.isEmpty()) WriteFile(data.filePath(QStringLiteral("applications/tvtest.desktop")), c.entry);
        EXPECT_EQ(
            IsRegisteredTo(data.path(), QStringLiteral("test-type.xml"), QStringLiteral("tvtest.desktop"), program),
            c.registered)
            << c.name;
    }
}

TEST(Registration, WritesTheThreeFilesAndIsThenRegistered) {
    QTemporaryDir data;
    const QString program = QStringLiteral("/opt/some where/tenvora");
    QString error;
    ASSERT_TRUE(WriteRegistration(data.path(), Sample(program), &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("mime/packages/test-type.xml"))).isFile());
    EXPECT_TRUE(
        QFileInfo(data.filePath(QStringLiteral("icons/hicolor/scalable/mimetypes/application-x-tvtest.svg"))).isFile());
    // The desktop entry is written byte for byte as given.
    EXPECT_EQ(ReadFile(data.filePath(QStringLiteral("applications/tvtest.desktop"))), Sample(program).desktopEntry);
    EXPECT_TRUE(
        IsRegisteredTo(data.path(), QStringLiteral("test-type.xml"), QStringLiteral("tvtest.desktop"), program));
    // The same files do not count as registered to a different program path.
    EXPECT_FALSE(IsRegisteredTo(data.path(), QStringLiteral("test-type.xml"), QStringLiteral("tvtest.desktop"),
                                QStringLiteral("/opt/elsewhere/tenvora")));
    // The globs2 check runs only where update-mime-database can be found.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        // The MIME database took the package: the glob maps to the type.
        EXPECT_TRUE(ReadFile(data.filePath(QStringLiteral("mime/globs2"))).contains("application/x-tvtest:*.tvtest"));
    }
}

TEST(Registration, UnwritableFolderIsAnError) {
    QTemporaryDir data;
    // A plain file named mime stands where the folder must go, so writing has to fail, report an
    // error and leave no desktop entry behind.
    WriteFile(data.filePath(QStringLiteral("mime")), "a file where a folder belongs");
    QString error;
    EXPECT_FALSE(WriteRegistration(data.path(), Sample(QStringLiteral("/usr/bin/t")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("applications/tvtest.desktop"))));
}
