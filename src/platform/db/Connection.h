#pragma once
#include <QString>

struct sqlite3;

namespace tv::db {

// A connection to one database file, in place of an ADO connection.
// Open never creates a file: a path that does not exist fails and leaves nothing behind.
// Work databases run with journal_mode=WAL and synchronous=NORMAL; Close checkpoints the
// WAL so that exactly one file remains. Errors throw DbError.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file read-write. The password is accepted and ignored (SQLite has none).
    // A file that is not an SQLite database fails here, not at the first statement.
    void Open(const QString& path, const QString& password = {});
    void Close();  // no-op when closed
    bool Connected() const;
    QString Path() const;  // empty when closed

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();  // no-op when no transaction is open
    bool InTransaction() const;

    // Runs SQL text of one or more statements without parameters (schema scripts).
    void ExecScript(const QString& sql);

    sqlite3* Handle() const;  // nullptr when closed

private:
    sqlite3* db_ = nullptr;
    QString path_;
};

// Creates a new, empty SQLite database file (for builders and templates); fails when it exists.
void CreateDatabaseFile(const QString& path);

}  // namespace tv::db
