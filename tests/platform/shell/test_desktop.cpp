/*
 * Checks the desktop helpers. IsWebAddress and OpenWebAddress must accept the listed http and
 * https addresses and refuse the rest. OpenLocalFile must open only an existing file, and
 * RestoreAndRaise must bring a minimised window back. The fixture routes QDesktopServices for six
 * schemes to a Recorder, so nothing reaches the desktop and each open shows up in its list. SetUp
 * installs the handlers and TearDown removes them, so other tests see the default handlers.
 */
#include "platform/shell/Desktop.h"

#include <gtest/gtest.h>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

namespace {

// Stands in for the desktop's handlers: records what would have been opened.
class Recorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Must be a slot: QDesktopServices calls it by the name "open" given in SetUp.
    void open(const QUrl& url) { opened << url; }
};

class DesktopOpen : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    }
    void TearDown() override {
        for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    Recorder recorder;
};

}  // namespace

TEST_F(DesktopOpen, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"http://example.invalid:8081/setup.exe", true},
        {"HTTPS://example.invalid/a?b=c", true},
        {"ftp://example.invalid/x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},
        {"/usr/bin/xterm", false},
        {"example.invalid/setup.exe", false},
        {"http://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so each count covers only that address.
        recorder.opened.clear();
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(tv::shell::IsWebAddress(address), c.opened) << c.address;
        EXPECT_EQ(tv::shell::OpenWebAddress(address), c.opened) << c.address;
        EXPECT_EQ(recorder.opened.size(), c.opened ? 1 : 0) << c.address;
    }
}

TEST_F(DesktopOpen, LocalFilesOpenWhenTheyExist) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("입찰내역_1.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The file exists but is empty. Opening it must reach the recorder as a file URL whose local
    // path is the same path.
    EXPECT_TRUE(tv::shell::OpenLocalFile(path));
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.at(0).toLocalFile(), path);

    // A missing file and a folder are both refused, and the recorder keeps its single entry.
    EXPECT_FALSE(tv::shell::OpenLocalFile(dir.filePath(QStringLiteral("missing.xlsx"))));
    EXPECT_FALSE(tv::shell::OpenLocalFile(dir.path()));  // a folder
    EXPECT_EQ(recorder.opened.size(), 1);
}

TEST(RestoreAndRaise, MinimisedWindowComesBackInItsFormerState) {
    // Each former state starts minimised on top of it. After restoring, the maximised bit must
    // match the former state.
    for (const Qt::WindowStates former : {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowMaximized)}) {
        QWidget window;
        window.setWindowState(former | Qt::WindowMinimized);
        window.show();
        tv::shell::RestoreAndRaise(&window);
        EXPECT_FALSE(window.isMinimized());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowState() & Qt::WindowMaximized, former & Qt::WindowMaximized);
    }
    // A null window must be accepted; the call only has to return.
    tv::shell::RestoreAndRaise(nullptr);
}

#include "test_desktop.moc"
