#pragma once
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

struct sqlite3;

namespace tv::db {

class Query;

// SQLite's own threshold of its automatic checkpoint.
inline constexpr int kCheckpointPages = 1000;

// A connection to one database file.
// Open never creates a file: a path that does not exist fails and leaves nothing behind.
// Work databases run with journal_mode=WAL and synchronous=NORMAL; Close checkpoints the
// WAL so that exactly one file remains. While open, a commit that leaves the WAL at
// kCheckpointPages pages or more does not copy it into the database file itself, as SQLite's
// automatic checkpoint would inside the commit: a worker thread does, on a connection of its
// own, with a passive checkpoint (it never waits for, nor holds up, this connection's reads and
// writes), one at a time; Close waits for it, and so does a statement that needs the file alone
// (leaving WAL) and finds it held by that worker. Every connection is defensive (SQLITE_DBCONFIG_DEFENSIVE)
// and does not trust the file's schema (trusted_schema off): a view, trigger or default of the
// file may call innocuous functions only. Errors throw DbError.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file read-write. The password is accepted and ignored (SQLite has none).
    // A file that is not an SQLite database fails here, not at the first statement; so does a
    // zero-byte file (SQLite would make an empty database of it).
    // Opening an open connection closes it first.
    void Open(const QString& path, const QString& password = {});
    // Closes every query of the connection, rolls back an open transaction and checkpoints
    // the WAL into the database file. No-op when closed. The handle is released in any case;
    // DbError when the WAL could not be folded back (another connection still holds the file).
    void Close();
    bool Connected() const;
    QString Path() const;  // empty when closed

    // Waits for a checkpoint that runs in the background to end; at once when none does.
    // True when one had run since the last wait.
    bool WaitForCheckpoint();

    void BeginTrans();     // DbError when a transaction is already open
    void CommitTrans();    // DbError when none is open
    void RollbackTrans();  // no-op when no transaction is open
    bool InTransaction() const;

    // Runs SQL text of one or more statements without parameters (schema scripts).
    void ExecScript(const QString& sql);

    sqlite3* Handle() const;  // nullptr when closed

    // A mark of what has been written to the file: equal marks mean that no row was inserted,
    // changed or deleted in between, by this connection or by another.
    struct WriteMark {
        qint64 opened = 0, own = 0, others = 0;
        bool operator==(const WriteMark&) const = default;
    };
    WriteMark Writes() const;  // DbError when closed

private:
    friend class Query;
    void RequireOpen() const;

    class Checkpointer;

    sqlite3* db_ = nullptr;
    QString path_;
    std::unique_ptr<Checkpointer> checkpointer_;  // while open
    qint64 opened_ = 0;                           // counts the opens, so that a mark of an earlier handle never matches
    std::vector<Query*> queries_;                 // queries bound to this connection, closed with it
};

// Creates a new, empty SQLite database file (for builders and templates); fails when it exists
// or cannot be written.
void CreateDatabaseFile(const QString& path);

}  // namespace tv::db
