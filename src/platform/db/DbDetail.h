#pragma once
// Internal helpers shared by Connection.cpp and Query.cpp.
#include <QString>
#include "platform/db/DbError.h"

struct sqlite3;

namespace tv::db::detail {

// The error of the last failed call on db: SQLite's message and extended result code.
DbError LastError(sqlite3* db);

// An error of this layer (misuse, missing parameter...), without an SQLite code unless given.
[[noreturn]] void Fail(const QString& message, int code = 0);

}  // namespace tv::db::detail
