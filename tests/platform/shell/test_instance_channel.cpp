/*
 * Tests the single-instance machinery. An InstanceGuard holds a lock file that only one guard per
 * base name can take, and InstanceKey builds a key from a base and the user folder. An
 * InstanceServer and InstanceClient talk over a local socket. The server lives on the test thread,
 * while ClientRun drives the blocking client on a worker thread, so the server can only accept and
 * answer while the test thread processes events inside WaitFor. Further tests cover a lock or
 * socket file left by a process that is gone, foreign bytes on the socket, and a second server on
 * a live name.
 */
#include "Waits.h"
#include "platform/shell/Folders.h"
#include "platform/shell/InstanceChannel.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace tv::shell;

namespace {

// Each test its own base name, so tests never meet each other's server or lock.
QString UniqueBase() {
    // The counter is static, so each call returns a new name, and the pid keeps concurrent test
    // processes apart: pid 4321 gives TVTEST4321X1, then TVTEST4321X2.
    static int n = 0;
    return QStringLiteral("TVTEST%1X%2").arg(QCoreApplication::applicationPid()).arg(++n);
}

// Runs the blocking client side on a thread of its own while this thread serves.
struct ClientRun {
    // These are atomic because the worker thread writes them while the test thread reads them, and
    // done is set only after connected and confirmed are final.
    std::atomic<bool> connected{false}, confirmed{false}, done{false};
    QThread* thread = nullptr;
    ClientRun(const QString& base, bool restore, int message) {
        // The lambda copies base, restore and message but reaches the flags through this, so the
        // ClientRun must outlive the thread.
        thread = QThread::create([this, base, restore, message] {
            InstanceClient client(base);
            connected = client.Connect(tv::test::kEventWaitMs);
            // Send is tried only after a successful Connect, so confirmed stays false when
            // connecting fails.
            if (connected) confirmed = client.Send(restore, message, tv::test::kEventWaitMs);
            done = true;
        });
        thread->start();
    }
    ~ClientRun() {
        // The thread is joined before it is deleted, so the lambda never writes into a destroyed
        // ClientRun.
        thread->wait();
        delete thread;
    }
    bool Finish() {
        // WaitFor keeps this thread's events flowing until the worker is done, which is what lets
        // a server on this thread serve the client; it returns false on timeout.
        return tv::test::WaitFor([this] { return done.load(); });
    }
};

}  // namespace

TEST(InstanceGuard, FirstHoldsUntilReleased) {
    const QString base = UniqueBase();
    auto first = std::make_unique<InstanceGuard>(base);
    EXPECT_TRUE(first->TryAcquire());
    EXPECT_TRUE(QFile::exists(first->LockFilePath()));
    InstanceGuard second(base);
    // While the first guard lives, a second guard on the same base is refused and does not count
    // as first.
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_FALSE(second.IsFirst());
    // Destroying the first guard gives up the lock, so a new guard on the base can take it.
    first.reset();
    InstanceGuard third(base);
    EXPECT_TRUE(third.TryAcquire());
}

TEST(InstanceGuard, LockOfAGoneProcessIsTakenOver) {
    const QString base = UniqueBase();
    InstanceGuard guard(base);
    // What a crashed instance leaves: its pid (no longer running), name and host.
    QFile lock(guard.LockFilePath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The lock is written before TryAcquire, so the guard meets an existing lock held by no
    // running process and must take it over.
    lock.write("999999999\ntenvora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    EXPECT_TRUE(guard.TryAcquire());
}

TEST(InstanceGuard, KeyDependsOnUserFolder) {
    const QString a = InstanceKey(QStringLiteral("XQBTENVORA"));
    const QByteArray old = qgetenv("TENVORA_HOME");
    // The old value is put back before any expectation runs, so a failing check cannot leave the
    // changed folder for later tests.
    qputenv("TENVORA_HOME", old + "-other");
    const QString b = InstanceKey(QStringLiteral("XQBTENVORA"));
    qputenv("TENVORA_HOME", old);
    EXPECT_TRUE(a.startsWith(QStringLiteral("XQBTENVORA-")));
    EXPECT_NE(a, b);
    // The key must also be stable: the same base and folder give the same key again.
    EXPECT_EQ(a, InstanceKey(QStringLiteral("XQBTENVORA")));
}

TEST(InstanceChannel, NoServerMeansNoWindow) {
    InstanceClient client(UniqueBase());
    // The short limit keeps this expected failure quick.
    EXPECT_FALSE(client.Connect(500));
    EXPECT_FALSE(client.Send(true, 1034));
}

TEST(InstanceChannel, RequestIsHandledBeforeTheSenderGoesOn) {
    const QString base = UniqueBase();
    InstanceServer server(base);
    ASSERT_TRUE(server.Listen());
    struct Case {
        bool restore;
        int message;
        int restores;
        int messages;
    };
    // Each case lists restore, message, then the expected counts of RestoreRequested and
    // MessageReceived; message 0 yields no MessageReceived, and restore false yields no
    // RestoreRequested.
    const Case cases[] = {{true, 1034, 1, 1}, {true, 0, 1, 0}, {false, 7, 0, 1}};
    for (const Case& c : cases) {
        // The spies are made anew for each case, so their counts start at zero.
        QSignalSpy restores(&server, &InstanceServer::RestoreRequested);
        QSignalSpy messages(&server, &InstanceServer::MessageReceived);
        std::vector<bool> finishedWhenHandled;
        ClientRun run(base, c.restore, c.message);
        // Handlers run only inside Finish()'s event processing, after this connection.
        auto conn = QObject::connect(&server, &InstanceServer::MessageReceived, &server,
                                     [&](int) { finishedWhenHandled.push_back(run.done.load()); });
        ASSERT_TRUE(run.Finish());
        // The lambda refers to run and finishedWhenHandled, which end with this iteration, so it
        // must be disconnected first.
        QObject::disconnect(conn);
        EXPECT_TRUE(run.connected);
        EXPECT_TRUE(run.confirmed);
        EXPECT_EQ(restores.count(), c.restores);
        // This is an ASSERT, because the at(0) reads below need a recorded signal.
        ASSERT_EQ(messages.count(), c.messages);
        if (c.messages) {
            EXPECT_EQ(messages.at(0).at(0).toInt(), c.message);
            EXPECT_EQ(finishedWhenHandled, std::vector<bool>{false});  // the sender was still waiting
        }
    }
}

TEST(InstanceChannel, ForeignTrafficIsDroppedAndServingGoesOn) {
    const QString base = UniqueBase();
    InstanceServer server(base);
    ASSERT_TRUE(server.Listen());
    QSignalSpy messages(&server, &InstanceServer::MessageReceived);
    QLocalSocket junk;
    junk.connectToServer(server.ServerName());
    ASSERT_TRUE(junk.waitForConnected(tv::test::kEventWaitMs));
    // These bytes are not a channel request, so the server must close this connection without
    // emitting anything.
    junk.write("GET / HTTP/1.0\n");
    junk.flush();
    EXPECT_TRUE(tv::test::WaitFor([&] { return junk.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(messages.count(), 0);

    // A proper client after the junk must still be served, so one bad peer does not stop the
    // server.
    ClientRun run(base, false, 1034);
    ASSERT_TRUE(run.Finish());
    EXPECT_TRUE(run.confirmed);
    EXPECT_EQ(messages.count(), 1);
}

TEST(InstanceChannel, SecondServerOnALiveNameFails) {
    const QString base = UniqueBase();
    InstanceServer first(base);
    ASSERT_TRUE(first.Listen());
    InstanceServer second(base);
    // A second Listen on the same name must fail while leaving the first server listening.
    EXPECT_FALSE(second.Listen());
    EXPECT_TRUE(first.IsListening());
}

#ifdef Q_OS_UNIX
TEST(InstanceChannel, SocketLeftByACrashDoesNotBlock) {
    const QString base = UniqueBase();
    InstanceServer server(base);
    // A bound socket whose process is gone: the file stays, connecting is refused.
    const QByteArray path = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + server.ServerName());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path needs room for the path and a terminating zero, which the zeroed addr supplies
    // after the memcpy.
    ASSERT_LT(size_t(path.size()), sizeof(addr.sun_path));
    memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    // bind creates the socket file; closing without listen leaves the file behind but refuses
    // connections.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));

    EXPECT_FALSE(InstanceClient(base).Connect(500));
    // Listen must succeed despite the leftover file, and a client can then get through.
    ASSERT_TRUE(server.Listen());
    ClientRun run(base, true, 0);
    ASSERT_TRUE(run.Finish());
    EXPECT_TRUE(run.confirmed);
}
#endif
