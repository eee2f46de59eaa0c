/*
 * Tests how the program starts. Pure functions decide what the arguments mean and edit the
 * hand-over queue text, and the queue itself is kept as one value in Settings and taken one file
 * per message. RunWhenWindowIdle holds a hand-over until the window takes input. The Program
 * fixture then launches the built binary offscreen as a child process to check the second-instance
 * hand-over, recovery after a crash, and the installconfig registration under a private
 * XDG_DATA_HOME. Tests share the queue value in Settings, so it is cleared before and after each
 * real-program test.
 */
#include "Waits.h"
#include "app/Startup.h"
#include "platform/shell/FileTypeRegistration.h"
#include "platform/shell/InstanceChannel.h"
#include "platform/shell/Settings.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>

using tv::shell::Settings;

namespace {

// Creates an empty file, making its folders first, and returns its absolute path; whether the open
// succeeded is not checked.
QString MakeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return QFileInfo(path).absoluteFilePath();
}

QString Queue() {
    bool exists = false;
    const QString text = Settings().ReadText(kHandOverKey, kHandOverValue, &exists);
    return exists ? text : QStringLiteral("<none>");
}

void ClearQueue() { Settings().Remove(Settings::KeyOf(kHandOverKey, kHandOverValue)); }

}  // namespace

// ---- decisions -----------------------------------------------------------------------------

TEST(StartupArguments, JoinedWithoutSeparator) {
    QStringList many;
    // Builds "1," up to "21,"; the expected result joins only the first twenty, so the 21st
    // argument is dropped.
    for (int i = 1; i <= 21; ++i) many << QStringLiteral("%1,").arg(i);
    struct Case {
        QStringList arguments;
        QString joined;
    };
    const Case cases[] = {
        {{QStringLiteral("C:\\a"), QStringLiteral("b.bid")}, QStringLiteral("C:\\ab.bid")},
        {{QStringLiteral("/home/u/My Bids/a.bid")}, QStringLiteral("/home/u/My Bids/a.bid")},
        {{QStringLiteral("/home/u/My"), QStringLiteral("Bids/a.bid")}, QStringLiteral("/home/u/MyBids/a.bid")},
        {{}, QString()},
        {many, many.mid(0, 20).join(QString())},  // the 21st is left out
    };
    // Pieces are joined with nothing between them, so "/home/u/My" and "Bids/a.bid" become
    // "/home/u/MyBids/a.bid", with the blank not put back.
    for (const Case& c : cases) EXPECT_EQ(JoinArguments(c.arguments), c.joined) << c.arguments.join('|').toStdString();
}

TEST(StartupArguments, DecisionTable) {
    QTemporaryDir dir;
    // folderA plus "b.bid", joined, is exactly this bid path, which the "split in two" case relies
    // on.
    const QString bid = MakeFile(dir.filePath(QStringLiteral("입찰 파일/ab.bid")));
    const QString folderA = dir.filePath(QStringLiteral("입찰 파일/a"));
    // The file is in the temporary folder, not the current one, so the bare word in the table
    // still chooses InstallConfig.
    const QString word = MakeFile(dir.filePath(QStringLiteral("installconfig")));
    Q_UNUSED(word);
    struct Case {
        const char* name;
        QStringList arguments;
        StartRoad road;
        QString pending;
    };
    // The word is matched after trimming blanks and after joining its pieces, but not in capitals.
    // A missing file or a folder still runs the program, with no pending file.
    const Case cases[] = {
        {"one argument", {bid}, StartRoad::Run, bid},
        {"split in two", {folderA, QStringLiteral("b.bid")}, StartRoad::Run, bid},
        {"missing file", {dir.filePath(QStringLiteral("none.bid"))}, StartRoad::Run, QString()},
        {"a folder", {dir.path()}, StartRoad::Run, QString()},
        {"word", {QStringLiteral("installconfig")}, StartRoad::InstallConfig, QString()},
        {"word with blanks", {QStringLiteral(" installconfig\t ")}, StartRoad::InstallConfig, QString()},
        {"word in pieces", {QStringLiteral("install"), QStringLiteral("config")}, StartRoad::InstallConfig, QString()},
        {"capitals", {QStringLiteral("INSTALLCONFIG")}, StartRoad::Run, QString()},
        {"nothing", {}, StartRoad::Run, QString()},
    };
    for (const Case& c : cases) {
        const StartDecision d = DecideStart(c.arguments);
        EXPECT_EQ(d.road, c.road) << c.name;
        EXPECT_EQ(d.pendingFile, c.pending) << c.name;
    }
}

TEST(StartupArguments, ExistingFileNamedLikeTheWordIsOpened) {
    QTemporaryDir dir;
    // The current folder is switched so the relative word names the new file; it is restored
    // before any check is made.
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString file = MakeFile(dir.filePath(QStringLiteral("installconfig")));
    const StartDecision d = DecideStart({QStringLiteral("installconfig")});
    QDir::setCurrent(old);
    EXPECT_EQ(d.road, StartRoad::Run);
    EXPECT_EQ(d.pendingFile, file);  // made absolute for a running instance elsewhere
}

// Each append adds "P;". A stored value that is missing, empty or blank is replaced; anything else
// is kept untrimmed, so " A; " becomes " A; P;".
TEST(HandOverQueue, AppendAndTakeTable) {
    struct Append {
        QString stored;
        bool exists;
        QString result;
    };
    const Append appends[] = {
        {QString(), false, QStringLiteral("P;")},
        {QString(), true, QStringLiteral("P;")},
        {QStringLiteral("  \t"), true, QStringLiteral("P;")},
        {QStringLiteral("A;"), true, QStringLiteral("A;P;")},
        {QStringLiteral(" A; "), true, QStringLiteral(" A; P;")},  // kept untrimmed
    };
    for (const Append& a : appends) EXPECT_EQ(QueueAppend(a.stored, a.exists, QStringLiteral("P")), a.result);

    struct Take {
        QString stored;
        QString path;
        QString rest;
    };
    // The front is split at the first ';': "A;B;" gives "A" and "B;", and text with no ';' gives
    // no path and stays whole. A leading ';' gives an empty path, and the last case expects 9999
    // of the 10000 x's in the rest.
    const Take takes[] = {
        {QStringLiteral("A;B;"), QStringLiteral("A"), QStringLiteral("B;")},
        {QStringLiteral("A;"), QStringLiteral("A"), QString()},
        {QString(), QString(), QString()},
        {QStringLiteral("no separator"), QString(), QStringLiteral("no separator")},
        {QStringLiteral(";B;"), QString(), QStringLiteral("B;")},
        {QStringLiteral("A;") + QString(10000, QLatin1Char('x')), QStringLiteral("A"), QString(9999, QLatin1Char('x'))},
    };
    for (const Take& t : takes) {
        const QueueFront f = QueueTakeFront(t.stored);
        // Only the first 20 characters are printed, so the long case doesn't flood the output.
        EXPECT_EQ(f.path, t.path) << t.stored.left(20).toStdString();
        EXPECT_EQ(f.rest, t.rest) << t.stored.left(20).toStdString();
    }
}

TEST(HandOverQueue, OneTakePerMessageAndGoneFilesDropped) {
    ClearQueue();
    QTemporaryDir dir;
    // A blank and a comma in the name show that only ';' separates entries.
    const QString a = MakeFile(dir.filePath(QStringLiteral("a b,c.bid")));
    const QString gone = dir.filePath(QStringLiteral("gone.bid"));
    const QString b = MakeFile(dir.filePath(QStringLiteral("b.bid")));
    Settings settings;
    // The missing file is queued too, since appending does not check whether a file exists.
    for (const QString& p : {a, gone, b}) ASSERT_TRUE(AppendToHandOverQueue(settings, p));
    EXPECT_EQ(Queue(), a + ';' + gone + ';' + b + ';');

    // Each take removes exactly one entry. A file that no longer exists is removed but returns
    // empty, so that message opens nothing and b waits for the next take.
    EXPECT_EQ(TakeHandOverFile(), a);
    EXPECT_EQ(Queue(), gone + ';' + b + ';');
    EXPECT_EQ(TakeHandOverFile(), QString());  // dropped, nothing opened
    EXPECT_EQ(Queue(), b + ';');
    EXPECT_EQ(TakeHandOverFile(), b);
    EXPECT_EQ(Queue(), QString());
    // An empty value stays empty, and taking from a removed value does not write it back.
    EXPECT_EQ(TakeHandOverFile(), QString());
    ClearQueue();
    EXPECT_EQ(TakeHandOverFile(), QString());
    EXPECT_EQ(Queue(), QStringLiteral("<none>"));  // a missing value is not created
}

// A hand-over waits while the running instance is busy: long work (window disabled) or a
// modal window; it runs once, and never for a window that is gone.
TEST(HandOverDelivery, WaitsUntilTheWindowTakesInput) {
    // A shown, enabled window with no modal dialog runs the work at once, before RunWhenWindowIdle
    // returns.
    QWidget window;
    window.show();
    int runs = 0;
    const auto run = [&runs] { ++runs; };
    RunWhenWindowIdle(&window, run);
    EXPECT_EQ(runs, 1);  // at once, inside the message

    // While the window is disabled the run waits; enabling it alone, with no second call, lets it
    // run.
    window.setEnabled(false);
    RunWhenWindowIdle(&window, run);
    QTest::qWait(150);
    EXPECT_EQ(runs, 1);
    window.setEnabled(true);
    EXPECT_TRUE(tv::test::WaitFor([&runs] { return runs == 2; }));

    QDialog dialog(&window);
    int runsWhileModal = -1;
    // The timer fires inside dialog.exec's loop, so the request is made while the dialog is modal;
    // the count of 2 there shows it waited.
    QTimer::singleShot(0, &dialog, [&] {
        RunWhenWindowIdle(&window, run);
        QTest::qWait(150);
        runsWhileModal = runs;
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(runsWhileModal, 2);
    EXPECT_TRUE(tv::test::WaitFor([&runs] { return runs == 3; }));
    // A further wait shows the modal-time request ran only once after the dialog closed.
    QTest::qWait(150);
    EXPECT_EQ(runs, 3);  // once per message

    // A window deleted while its run is still waiting: the run is dropped, so the count stays at
    // 3.
    auto* gone = new QWidget;
    gone->setEnabled(false);
    RunWhenWindowIdle(gone, run);
    delete gone;
    QTest::qWait(150);
    EXPECT_EQ(runs, 3);
}

// ---- the real program ----------------------------------------------------------------------

namespace {

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        ClearQueue();
        // The program binary is expected next to the test executable.
        program_ = QCoreApplication::applicationDirPath() + QStringLiteral("/tenvora");
        ASSERT_TRUE(QFileInfo(program_).isExecutable()) << "build the tenvora target first";
    }
    // Kills any child still running (waiting up to five seconds) and deletes each one, so the next
    // test starts with no instance.
    void TearDown() override {
        for (QProcess* p : processes_) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        // A killed program leaves its socket file behind.
        QLocalServer::removeServer(tv::shell::InstanceKey(kInstanceName));
        ClearQueue();
    }

    // The offscreen platform lets the program run without a display. Extra variables override the
    // system environment, and forwarded channels put the program's output in the test log.
    QProcess* Start(const QStringList& arguments, const QProcessEnvironment& extra = {}) {
        auto* p = new QProcess;
        processes_ << p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(program_, arguments);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    static bool Ended(QProcess* p) {
        return tv::test::WaitFor([p] { return p->state() == QProcess::NotRunning; });
    }

    QString program_;
    QList<QProcess*> processes_;
};

}  // namespace

// This test process plays the running instance; the program is the second one.
TEST_F(Program, SecondInstanceQueuesItsFileAndSendsTheMessage) {
    // This process holds the instance lock and listens, so the launched program finds a running
    // first instance.
    tv::shell::InstanceGuard guard(kInstanceName);
    ASSERT_TRUE(guard.TryAcquire());
    tv::shell::InstanceServer server(kInstanceName);
    ASSERT_TRUE(server.Listen());
    QStringList opened, order;
    QObject::connect(&server, &tv::shell::InstanceServer::RestoreRequested, &server,
                     [&] { order << QStringLiteral("restore"); });
    // The handler takes the queued file as the running instance would, and records the order in
    // which signals arrive.
    QObject::connect(&server, &tv::shell::InstanceServer::MessageReceived, &server, [&](int message) {
        order << QString::number(message);
        if (message == kHandOverMessage) opened << TakeHandOverFile();
    });
    QSignalSpy restores(&server, &tv::shell::InstanceServer::RestoreRequested);
    QSignalSpy messages(&server, &tv::shell::InstanceServer::MessageReceived);

    QTemporaryDir dir;
    const QString bid = MakeFile(dir.filePath(QStringLiteral("공사 1/a.bid")));
    // The folder, with a trailing slash, and the file name go as two arguments, which the second
    // instance joins into the bid path.
    QProcess* second = Start({dir.filePath(QStringLiteral("공사 1/")), QStringLiteral("a.bid")});
    ASSERT_TRUE(Ended(second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(restores.count(), 1);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toInt(), kHandOverMessage);
    EXPECT_EQ(opened, QStringList{bid});
    // The restore request arrives before the hand-over message.
    EXPECT_EQ(order, (QStringList{QStringLiteral("restore"), QStringLiteral("1034")}));
    // Taking the only entry leaves the value present but empty.
    EXPECT_EQ(Queue(), QString());

    // Without a file: the window is raised, no message.
    QProcess* third = Start({});
    ASSERT_TRUE(Ended(third));
    EXPECT_EQ(third->exitCode(), 0);
    // A start with no file raises the window again but sends no second message.
    EXPECT_EQ(restores.count(), 2);
    EXPECT_EQ(messages.count(), 1);
}

TEST_F(Program, SecondInstanceWithoutTheFirstsWindowEndsAtOnce) {
    // The lock is held but nothing listens, so the second instance exits with code 0 and writes
    // nothing to the queue.
    tv::shell::InstanceGuard guard(kInstanceName);  // running, but no window listens yet
    ASSERT_TRUE(guard.TryAcquire());
    QTemporaryDir dir;
    const QString bid = MakeFile(dir.filePath(QStringLiteral("a.bid")));
    QProcess* second = Start({bid});
    ASSERT_TRUE(Ended(second));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(Queue(), QStringLiteral("<none>"));
}

TEST_F(Program, RunningProgramListensAndSurvivesACrash) {
    QProcess* first = Start({});
    // A connection within 200 ms means the running program's server is listening.
    const auto listening = [] { return tv::shell::InstanceClient(kInstanceName).Connect(200); };
    ASSERT_TRUE(tv::test::WaitFor(listening));

    // A second plain start ends with code 0 while the first keeps running.
    QProcess* second = Start({});
    ASSERT_TRUE(Ended(second));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    // A crash leaves the lock and the socket file behind; the next start is the first again.
    first->kill();
    // After the kill the lock and socket file stay behind, but nobody listens; the next start must
    // still become the running instance.
    ASSERT_TRUE(first->waitForFinished(5000));
    EXPECT_FALSE(listening());
    QProcess* next = Start({});
    ASSERT_TRUE(tv::test::WaitFor(listening));
    EXPECT_EQ(next->state(), QProcess::Running);
}

TEST_F(Program, InstallConfigRegistersOnceForThisProgram) {
    QTemporaryDir data;
    QProcessEnvironment env;
    // Registration then writes under the temporary folder and not into the user's data folder.
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    const QString entryPath = data.filePath(QStringLiteral("applications/tenvora.desktop"));
    const QString packagePath = data.filePath(QStringLiteral("mime/packages/tenvora-bid.xml"));
    const QString iconPath =
        data.filePath(QStringLiteral("icons/hicolor/scalable/mimetypes/application-x-tenvora-bid.svg"));
    // The Exec line is compared with the canonical path, so links in the build folder must be
    // resolved.
    const QString program = QFileInfo(program_).canonicalFilePath();

    // Blanks around the word are accepted here too.
    QProcess* run = Start({QStringLiteral(" installconfig ")}, env);
    ASSERT_TRUE(Ended(run));
    EXPECT_EQ(run->exitCode(), 0);
    ASSERT_TRUE(QFileInfo(entryPath).isFile());
    ASSERT_TRUE(QFileInfo(packagePath).isFile());
    ASSERT_TRUE(QFileInfo(iconPath).isFile());
    QFile entryFile(entryPath);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QByteArray entry = entryFile.readAll();
    entryFile.close();
    EXPECT_EQ(tv::shell::ExecProgram(tv::shell::DesktopEntryValue(entry, QStringLiteral("Exec"))), program);
    // The entry must pass the opened file through the " %f" field code.
    EXPECT_TRUE(tv::shell::DesktopEntryValue(entry, QStringLiteral("Exec")).endsWith(QStringLiteral(" %f")));
    EXPECT_EQ(tv::shell::DesktopEntryValue(entry, QStringLiteral("MimeType")), kBidMimeType + ';');
    QFile package(packagePath);
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QByteArray xml = package.readAll();
    EXPECT_TRUE(xml.contains("type=\"" + kBidMimeType.toUtf8() + "\""));
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.bid\"/>"));
    EXPECT_TRUE(xml.contains(kBidTypeDescription.toUtf8()));
    // globs2 is built by update-mime-database, so it is checked only when that tool is on the
    // PATH.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        QFile globs(data.filePath(QStringLiteral("mime/globs2")));
        ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
        EXPECT_TRUE(globs.readAll().contains(kBidMimeType.toUtf8() + ":*.bid"));
    }

    // Already ours: nothing is rewritten (same files, same times).
    struct stat before[3], after[3];
    // An unchanged inode and modification time, down to the nanosecond, show that the second run
    // neither rewrote nor replaced the files.
    const QString paths[3] = {entryPath, packagePath, iconPath};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(::stat(QFile::encodeName(paths[i]).constData(), &before[i]), 0);
    QProcess* again = Start({QStringLiteral("installconfig")}, env);
    ASSERT_TRUE(Ended(again));
    EXPECT_EQ(again->exitCode(), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(::stat(QFile::encodeName(paths[i]).constData(), &after[i]), 0);
        EXPECT_EQ(after[i].st_ino, before[i].st_ino) << paths[i].toStdString();
        EXPECT_EQ(after[i].st_mtim.tv_sec, before[i].st_mtim.tv_sec);
        EXPECT_EQ(after[i].st_mtim.tv_nsec, before[i].st_mtim.tv_nsec);
    }

    // Registered to another program: taken over.
    ASSERT_TRUE(entryFile.open(QIODevice::WriteOnly));
    // The entry is pointed at another program, so IsBidTypeRegistered must report false until
    // installconfig takes the registration back.
    entryFile.write("[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other %f\n");
    entryFile.close();
    EXPECT_FALSE(IsBidTypeRegistered(data.path(), program));
    QProcess* retake = Start({QStringLiteral("installconfig")}, env);
    ASSERT_TRUE(Ended(retake));
    EXPECT_TRUE(IsBidTypeRegistered(data.path(), program));
}

// The capitalised word is not the command, so the program starts normally and begins listening.
TEST_F(Program, CapitalWordStartsTheProgramNormally) {
    QProcess* run = Start({QStringLiteral("INSTALLCONFIG")});
    ASSERT_TRUE(tv::test::WaitFor([] { return tv::shell::InstanceClient(kInstanceName).Connect(200); }));
    EXPECT_EQ(run->state(), QProcess::Running);
}
