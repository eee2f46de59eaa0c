/*
 * Keeps one running instance per user and per-user folder, and lets a later instance reach it.
 * InstanceKey builds the shared name. The guard takes a lock file under that name, the server
 * listens on a local socket of that name, and the client connects, writes one request line and
 * waits for the "done" line. The server handles one line per connection, emits its signals in
 * order, then answers and disconnects.
 */
#include "platform/shell/InstanceChannel.h"

#include "platform/shell/Folders.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tv::shell {

namespace {

// One request line: "TVHO1 <restore 0|1> <message>\n"; the answer "done\n".
constexpr char kRequestTag[] = "TVHO1";
constexpr char kDone[] = "done";
// The longest line either side reads. The longest request, "TVHO1 1 -2147483648\n", is 20 bytes.
constexpr qint64 kMaxLine = 64;

// The user's id on Unix; elsewhere the account name from the environment, which may be empty.
QString UserPart() {
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    QString user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty()) user = qEnvironmentVariable("USER");
    return user;
#endif
}

}  // namespace

// The first 12 hex digits of the SHA-1 of the per-user folder path separate instances with
// different $TENVORA_HOME values, while the same folder always gives the same name.
QString InstanceKey(const QString& baseName) {
    const QByteArray folder = PerUserFolder().toUtf8();
    const QString folderHash =
        QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(12));
    return baseName + QLatin1Char('-') + UserPart() + QLatin1Char('-') + folderHash;
}

// ---- InstanceGuard -------------------------------------------------------------------------

InstanceGuard::InstanceGuard(const QString& baseName) : key_(InstanceKey(baseName)) {}

InstanceGuard::~InstanceGuard() = default;

QString InstanceGuard::LockFilePath() const {
    return PerUserFolder() + QLatin1Char('/') + key_ + QStringLiteral(".lock");
}

// Once first, it returns true without retrying. lock_ is kept for the guard's life, since
// destroying the QLockFile releases the lock.
bool InstanceGuard::TryAcquire() {
    if (first_) return true;
    if (!EnsureFolder(PerUserFolder())) {
        first_ = true;  // no guard possible: go on as the running instance
        return true;
    }
    lock_ = std::make_unique<QLockFile>(LockFilePath());
    lock_->setStaleLockTime(0);  // stale only when the holding process is gone
    if (lock_->tryLock(0)) {
        first_ = true;
        return true;
    }
    // Only LockFailedError means another process holds the lock; every other error lets this one
    // run.
    if (lock_->error() == QLockFile::LockFailedError) {
        lock_.reset();
        return false;  // a live process holds it
    }
    lock_.reset();
    first_ = true;  // the lock file cannot be made: go on as the running instance
    return true;
}

// ---- InstanceServer ------------------------------------------------------------------------

InstanceServer::InstanceServer(const QString& baseName, QObject* parent)
    : QObject(parent), name_(InstanceKey(baseName)) {}

InstanceServer::~InstanceServer() { Close(); }

bool InstanceServer::IsListening() const { return server_ && server_->isListening(); }

// A probe that connects within 500 ms means a live instance already listens, so nothing is
// replaced.
bool InstanceServer::Listen() {
    if (IsListening()) return true;
    {
        // A live server answers; a socket file left by a crash refuses and is removed.
        // (Listening with access options would otherwise replace even a live server's socket.)
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(500)) {
            probe.abort();
            return false;
        }
    }
    QLocalServer::removeServer(name_);
    delete server_;
    server_ = new QLocalServer(this);
    // On Unix, the socket is open to its owner alone.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::OnNewConnection);
    return server_->listen(name_);
}

void InstanceServer::Close() {
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
}

void InstanceServer::OnNewConnection() {
    // Takes every pending connection. server_ is tested because a handler may have closed the
    // server.
    while (QLocalSocket* socket = server_ ? server_->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // Data may already be buffered before readyRead was connected.
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
    }
}

void InstanceServer::OnReadyRead(QLocalSocket* socket) {
    // After one request, further bytes are read and dropped, so each connection yields one
    // request.
    if (socket->property("tvHandled").toBool()) {
        socket->readAll();
        return;
    }
    // A partial line waits for more bytes; more than 64 bytes without a newline ends the
    // connection.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxLine) socket->abort();  // not one of ours
        return;
    }
    // For example, "TVHO1 1 7\n" splits into TVHO1, 1 and 7, giving restore 1 and message 7. Any
    // nonzero restore value asks for a restore.
    const QList<QByteArray> parts = socket->readLine(kMaxLine + 1).trimmed().split(' ');
    bool okRestore = false, okMessage = false;
    const int restore = parts.size() == 3 ? parts[1].toInt(&okRestore) : 0;
    const int message = parts.size() == 3 ? parts[2].toInt(&okMessage) : 0;
    if (parts.size() != 3 || parts[0] != kRequestTag || !okRestore || !okMessage) {
        socket->abort();
        return;
    }
    // Set before the signals, so bytes that arrive during a nested loop are dropped, not handled
    // again.
    socket->setProperty("tvHandled", true);

    // The handlers may run a nested event loop (a dialog); the socket may go meanwhile.
    QPointer<QLocalSocket> alive(socket);
    QPointer<InstanceServer> self(this);
    if (restore) emit RestoreRequested();
    if (self && message != 0) emit MessageReceived(message);
    if (alive) {
        alive->write(kDone);
        alive->write("\n");
        alive->flush();
        alive->disconnectFromServer();
    }
}

// ---- InstanceClient ------------------------------------------------------------------------

InstanceClient::InstanceClient(const QString& baseName) : name_(InstanceKey(baseName)) {}

InstanceClient::~InstanceClient() = default;

// Each call replaces the previous socket. On failure socket_ is empty, so Send returns false.
bool InstanceClient::Connect(int timeoutMs) {
    socket_ = std::make_unique<QLocalSocket>();
    socket_->connectToServer(name_);
    if (socket_->waitForConnected(timeoutMs)) return true;
    socket_.reset();
    return false;
}

bool InstanceClient::Send(bool restore, int message, int replyTimeoutMs) {
    if (!socket_ || socket_->state() != QLocalSocket::ConnectedState) return false;
    const QByteArray line =
        QByteArray(kRequestTag) + ' ' + QByteArray::number(restore ? 1 : 0) + ' ' + QByteArray::number(message) + '\n';
    socket_->write(line);
    // waitForBytesWritten can return false when the bytes have already gone, so only bytes still
    // pending count as a failure.
    if (!socket_->waitForBytesWritten(5000) && socket_->bytesToWrite() > 0) return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        // Stops on a newline, on the timeout (-1 waits without limit), on the peer's disconnect,
        // or after 64 bytes.
        if (socket_->bytesAvailable() == 0 && !socket_->waitForReadyRead(replyTimeoutMs)) break;
        answer += socket_->readAll();
        if (answer.size() > kMaxLine) break;
    }
    // The connection is dropped after each request, so the next Send needs a new Connect.
    socket_->abort();
    return answer.trimmed() == kDone;
}

}  // namespace tv::shell
