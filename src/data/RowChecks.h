#pragma once
// The checks of a bid's rows: the opening reads them before anything runs on a bid, the stores of
// amounts word their refusals through them, and roads that take rows over from another bid leave
// out the rows they find.
#include "data/RuleError.h"
#include "data/u_SysLib.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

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

// The rows of one table that a check reads: an SQL condition on its columns with its parameters,
// bound by name (every row when the condition is empty).
struct RowScope {
    QString where;
    QVariantMap params;
};

// The first faulty row of `table` (one of the tables BidRowsFault reads) that `scope` selects,
// in BidRowsFault's words; an empty text when there is none. Roads that write figures run it on
// the rows they wrote, so that nothing they store is refused on opening. Throws tv::db::DbError.
RowFault TableRowFault(tv::db::Connection& db, const char* table, const RowScope& scope = {});
// TableRowFault's text.
QString TableRowsFault(tv::db::Connection& db, const char* table, const RowScope& scope = {});

// A row of `table` named as a fault names it: "입찰내역(Bid_Detail) 부분코드 1, 상세코드 300
// 「거푸집」" (without a name when `name` is null).
QString RowNameText(const QString& table, const QStringList& keys, const QString& name);

// A write refused because it would store a figure out of the range of amounts: the text is the
// road's lead and the row's fault (TableRowsFault's words) beneath it, Keys() the row's keys
// when they are known; nothing was written.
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

// The range rule of every store of amounts (Bid_Detail, Alternative_Detail, Incidental_Detail):
// runs `write` when `inRange` (each value it stores passes InAmountRange); otherwise refuses it
// with a RangeFault naming the row `row()` of `table` as the opening's check would (the write is
// made in a savepoint only to word that fault, then taken back), and nothing is written. Only a
// refusal makes the row's scope: made for every write, its map would cost a whole-bid
// recalculation several percent.
template <typename Row, typename Write>
auto RangeChecked(tv::db::Connection& db, bool inRange, const char* table, Row row, Write write) -> decltype(write()) {
    if (inRange) return write();
    RowFault fault;
    {
        tv::db::Transaction probe(db, tv::db::Transaction::Nesting::Savepoint);
        write();
        fault = TableRowFault(db, table, row());
    }
    if (fault.text.isEmpty()) throw RangeFault({}, AmountRangeText());
    throw RangeFault({}, fault);
}

}  // namespace tv::data
