#pragma once
// Whether a database file holds only what this program's schemas make. A file that defines a
// trigger (it would run its own SQL on the program's writes) or puts a view or virtual table
// in place of one of the program's tables is no database of this program.
#include <QString>
#include <QStringList>

namespace tv::db {
class Connection;
}

namespace tv::data {

// Reads sqlite_master of `db`: why it is no database of the program, in the user's words and
// naming the object, when it defines a trigger, or when a name of `tables` (any letter case) is
// anything but an ordinary table; empty otherwise. Missing tables and extra tables, indexes and
// views under other names pass. DbError when the schema cannot be read.
QString SchemaFault(tv::db::Connection& db, const QStringList& tables);
inline bool IsPlainSchema(tv::db::Connection& db, const QStringList& tables) {
    return SchemaFault(db, tables).isEmpty();
}

// The same for every table a bid database or a proof database (either generation) may hold.
QString BidSchemaFault(tv::db::Connection& db);
bool IsPlainBidSchema(tv::db::Connection& db);
bool IsPlainProofSchema(tv::db::Connection& db);

}  // namespace tv::data
