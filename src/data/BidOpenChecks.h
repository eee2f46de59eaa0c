#pragma once
// The checks the opening of a bid runs on its tables, each through the query it is given; the
// checks of its rows are RowChecks.h's.
#include <QStringList>

namespace tv::db {
class Query;
}  // namespace tv::db

namespace tv::data {

// Reads Bid_Info and then opens every table its format version must hold (RequiredBidTables;
// a BI_FileVer that is no number counts as 0), each on its first row without reading the
// others. False at the first one that is missing or cannot be read. The query is left closed.
bool CheckBidTables(tv::db::Query& q);
// The tables of RequiredBidTables for the file's format version (read as CheckBidTables reads
// it) that the database does not hold, in that order. Throws tv::db::DbError.
QStringList MissingBidTables(tv::db::Query& q);

// True when a part of the bid lacks its maker grade or maker name.
bool PartLacksMaker(tv::db::Query& q);

// True when the first top-level row of kind "0" (by part and detail code) has an empty or
// zero total cost, or there is no such row: the bid has not been recalculated yet.
bool NeedsRecalcOnOpen(tv::db::Query& q);

}  // namespace tv::data
