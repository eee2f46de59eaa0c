#pragma once
// The checks of a bid's rows: the opening reads them before anything runs on a bid, the stores of
// amounts word their refusals through them, and roads that take rows over from another bid leave
// out the rows they find.
#include "data/RuleError.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

namespace tv::db {
class Connection;
class Query;
}  // namespace tv::db

namespace tv::data {

// A row the opening refuses: its key values as read and the fault in the user's words, as
// BidRowsFault words it.
struct RowFault {
    QStringList keys;  // Bid_Detail: BP_Cd, BD_DetailCd
    QString text;
};

// The lower-cased names of the columns `table` has; empty when it does not exist.
QSet<QString> ColumnsOf(tv::db::Query& q, const QString& table);

using RowFaultVisitor = std::function<bool(const RowFault&)>;  // false: no more rows

// Visits each row of `table` that BidRowsFault would refuse, with its first fault, in the order
// read; for Bid_Detail then each key held by more than one row. Throws tv::db::DbError.
void VisitRowFaults(tv::db::Connection& db, const QString& table, const RowFaultVisitor& visit);

// Why the rows of the bid cannot be worked on, in the user's words and naming the row; empty when
// they can. Read once, before anything is written: a bill row (Bid_Detail, Alternative_Detail,
// Incidental_Detail) whose level is empty, no number, below 1 or above kMaxBillLevel; a number
// column of any table holding a value out of the range of amounts (InAmountRange: infinities too)
// or a text that reads as no number (an empty or blank text reads as 0 and passes); an item row
// (IsPricedItem) whose figures the program would form out of the range: on Bid_Detail the total
// price and costs the whole-bid recalculation stores for the bid's input type (ItemPrices,
// ItemCosts), on Alternative_Detail the costs its text import forms (AlterItemSplitPrices); a
// Bid_Detail key held by more than one row. Tables and columns the file lacks are passed over.
// Throws tv::db::DbError.
QString BidRowsFault(tv::db::Connection& db);

// A row of `table` named as a fault names it: "입찰내역(Bid_Detail) 부분코드 1, 상세코드 300
// 「거푸집」" (without a name when `name` is null).
QString RowNameText(const QString& table, const QStringList& keys, const QString& name);

// A write refused because it would store a figure out of the range of amounts: the text is the
// road's lead and the row's fault (BidRowsFault's words) beneath it, Keys() the row's keys when
// they are known; nothing was written.
class RangeFault : public RuleError {
public:
    RangeFault(const QString& lead, const QString& fault);
    RangeFault(const QString& lead, const RowFault& fault);
    RangeFault(const QString& lead, const RangeFault& fault);  // the same row under another lead
    const QString& Fault() const { return fault_; }
    const QStringList& Keys() const { return keys_; }

private:
    QString fault_;
    QStringList keys_;
};

// A table the opening checks, with the number columns it checks there (the Real columns of its
// schema).
struct CheckedTable {
    QString name;
    QStringList numbers;
};

// The tables the opening checks, in the order it reads them: the one list that the range rule of
// writes and the census of writers follow.
const std::vector<CheckedTable>& CheckedTables();

// The row a checked write stores, as a refusal names it: the values of the leading key columns
// of its table, in the order the opening names the table's rows (Bid_Detail: BP_Cd, BD_DetailCd;
// Incidental_Master: IM_Cd), or its rowid. Fewer values than keys (Bid_DanGa: BR_No) name the
// rows that share them.
class WrittenRow {
public:
    WrittenRow(std::initializer_list<QVariant> keys);
    static WrittenRow Rowid(qint64 rowid);

private:
    friend int RangeChecked(tv::db::Query& q, const char* table, const WrittenRow& row);
    WrittenRow() = default;
    std::array<QVariant, 2> keys_;
    int count_ = 0;
    bool rowid_ = false;
};

// The range rule of every statement that writes into a table the opening checks (CheckedTables):
// runs `q`, its parameters bound, when every number bound to it passes InAmountRange, with no
// further query; otherwise refuses it with a RangeFault naming `row` of `table` and the figure as
// the opening's check words them (the statement runs in a savepoint only to word that fault, and
// is taken back), and nothing is written. Answers the rows changed; throws tv::db::DbError.
int RangeChecked(tv::db::Query& q, const char* table, const WrittenRow& row);

}  // namespace tv::data
