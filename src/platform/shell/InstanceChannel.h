#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace tv::shell {

// Single instance in place of a named file mapping and a window message.
//
// * InstanceGuard is the mapping: a lock file in the per-user folder, held for the life of the
//   process. Whoever takes it first is the running instance; a lock left by a crashed process
//   is taken over.
// * InstanceServer is the running instance's window as seen from outside: a QLocalServer that
//   listens (once the main window exists) on a name made of the base name, the user and the
//   per-user folder, open to the same user only.
// * InstanceClient is the other instance: it finds the window (connects), then sends a request
//   (restore-and-raise and/or a message number) and waits until the running instance has
//   handled it, as a synchronous window message does.
//
// Instances with different per-user folders ($TENVORA_HOME) share nothing and do not meet.

// The name shared by guard and server: "<base>-<user>-<hash of the per-user folder>".
QString InstanceKey(const QString& baseName);

class InstanceGuard {
public:
    explicit InstanceGuard(const QString& baseName);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // Takes the lock. True: this process is the first instance (also when the lock file
    // cannot be made at all, so that a broken folder never keeps the program from starting).
    // False: another live process holds it.
    bool TryAcquire();
    bool IsFirst() const { return first_; }
    QString LockFilePath() const;

private:
    QString key_;
    std::unique_ptr<QLockFile> lock_;
    bool first_ = false;
};

class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(const QString& baseName, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Starts listening; a socket file left by a crashed instance is removed first. Call only
    // in the process that holds the InstanceGuard. False when listening failed.
    bool Listen();
    void Close();
    bool IsListening() const;
    QString ServerName() const { return name_; }

signals:
    // One request: first RestoreRequested (when asked), then MessageReceived (when the
    // message number is not 0). The sender waits until both handlers have returned.
    void RestoreRequested();
    void MessageReceived(int message);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    QString name_;
    QLocalServer* server_ = nullptr;
};

class InstanceClient {
public:
    explicit InstanceClient(const QString& baseName);
    ~InstanceClient();

    // True when a running instance's window listens (the "window found" of the search).
    bool Connect(int timeoutMs = 2000);

    // Sends one request and waits until the running instance has handled it (no time limit
    // when replyTimeoutMs < 0; ends early when the running instance goes away).
    // True when the handling was confirmed.
    bool Send(bool restore, int message, int replyTimeoutMs = -1);

private:
    QString name_;
    std::unique_ptr<QLocalSocket> socket_;
};

}  // namespace tv::shell
