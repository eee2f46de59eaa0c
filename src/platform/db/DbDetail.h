#pragma once
// Internal helpers shared by Connection.cpp and Query.cpp.
#include <QString>
#include "platform/db/DbError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tv::db {
class Connection;
}

namespace tv::db::detail {

// The error of the last failed call on db: SQLite's message and extended result code.
DbError LastError(sqlite3* db);

// An error of this layer (misuse, missing parameter...), without an SQLite code unless given.
[[noreturn]] void Fail(const QString& message, int code = 0);

// The first sqlite3_step of a statement of `owner`. A statement that needs the file alone (leaving
// WAL) is answered busy at once, without the busy handler, while the connection's background
// checkpoint holds the file: when that checkpoint ran since it was last waited for, this waits
// for it and steps once more, so that no caller meets it.
int FirstStep(sqlite3_stmt* stmt, Connection* owner);

// The busy handler of every connection: waits for another connection's lock, telling the
// installed LockWaitHooks.
int WaitForLock(void* unused, int tries);

// Marks a call into SQLite that may wait for a lock: a wait that began in it is told to have
// ended when the scope closes (placed so that SQLite's error has been taken by then).
class LockWaitScope {
public:
    LockWaitScope() = default;
    ~LockWaitScope();
    LockWaitScope(const LockWaitScope&) = delete;
    LockWaitScope& operator=(const LockWaitScope&) = delete;
};

}  // namespace tv::db::detail
