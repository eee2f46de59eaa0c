#pragma once
// The bid database schema: tables and columns of the bid database in their fixed order,
// as SQLite DDL. Rows of Alternative_Master, Alternative_Detail, Incidental_Master and
// Incidental_Detail are inserted by position, so the column order is part of the file format.
#include <QString>
#include <QStringList>

namespace tv::db {
class Connection;
}

namespace tv::data {

// Table names as the program spells them (SQLite matches them without regard to case).
inline constexpr const char* kTblBidInfo = "Bid_Info";
inline constexpr const char* kTblBidPart = "Bid_Part";
inline constexpr const char* kTblBidDetail = "Bid_Detail";
inline constexpr const char* kTblBidEstimateInfo = "Bid_EstimateInfo";
inline constexpr const char* kTblAcode = "ACODE";
inline constexpr const char* kTblBidReasonPaper = "Bid_ReasonPaper";
inline constexpr const char* kTblBidDanGa = "Bid_DanGa";
inline constexpr const char* kTblAlternativeMaster = "Alternative_Master";
inline constexpr const char* kTblAlternativeDetail = "Alternative_Detail";
inline constexpr const char* kTblIncidentalMaster = "Incidental_Master";
inline constexpr const char* kTblIncidentalDetail = "Incidental_Detail";
inline constexpr const char* kTblQzLoop = "QZ_Loop";

// Format versions from which the four later tables (Bid_EstimateInfo, ACODE,
// Bid_ReasonPaper, Bid_DanGa) exist and are required.
inline constexpr double kFirstFileVerWithEstimate = 4.0;

// Column affinities of the schema.
enum class ColumnType {
    Text,     // TEXT COLLATE NOCASE: codes and texts (dates as ISO text "yyyy-MM-dd HH:mm:ss")
    Integer,  // keys, levels, whole numbers
    Real,     // quantities, rates, unit prices, amounts
};

struct ColumnDef {
    const char* name;
    ColumnType type;
    const char* label = nullptr;  // UTF-8, how messages name a key or number column; nullptr for none
};

// Every table of the bid database, in the order the opening's table check reads them.
QStringList AllBidTables();

// The tables a file of format version `fileVer` must hold, in the order the opening's table
// check reads them: Bid_Info, then from version 4 on ACODE, Bid_ReasonPaper, Bid_DanGa and
// Bid_EstimateInfo, then the seven tables every version has.
QStringList RequiredBidTables(double fileVer);

// The columns of `table` (any letter case) in their stored order; empty for an unknown
// table. Without `withKindColumns` Bid_Info has the older layout, without
// BI_CostAccountType and BI_BidKind.
QList<ColumnDef> BidTableColumns(const QString& table, bool withKindColumns = true);
QStringList BidTableColumnNames(const QString& table, bool withKindColumns = true);
// How a message names a column of `table`: its label ("수량", "재료비단가"), else `column` itself.
QString BidColumnLabel(const QString& table, const QString& column);

// The CREATE TABLE statements of a bid database of format version `fileVer`, as one script;
// with `withIndexes` the tables' keys and the indexes of the hot paths, without them neither
// (as in files written by other tools). Correctness never depends on the indexes.
QString BidSchemaScript(double fileVer, bool withKindColumns = true, bool withIndexes = true);

// Gives each table of an open bid database an index on its key and on each hot path that no
// key or index of the file covers yet (CREATE INDEX IF NOT EXISTS; tables or columns the file
// lacks are passed over), so that a file without them opens as fast as one with them. Changes
// the database: the indexes stay in it. Answers the indexes created; throws tv::db::DbError.
int AddMissingBidIndexes(tv::db::Connection& connection);

}  // namespace tv::data
