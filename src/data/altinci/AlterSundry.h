#pragma once
// The sundry-expense rows (kind "6") of an alternative item: the fourteen standard rows, codes
// for a row added between two others, and the edits of the sundry panel.
#include "data/altinci/AlterBid.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tv::db {
class Connection;
}

namespace tv::altinci {

// Place texts of AD_SundryPos "1" to "6" ("" for another code).
QString AlterSundryPlaceText(const QString& place);
// Base texts of AD_SumPQty 1 to 6 ("" for 0 and any other value).
QString AlterSundryBaseText(int base);
// The place list offers "1" to "4" and "6"; the base list a blank entry, then bases 1 to 6.
const QStringList& AlterSundryPlaceItems();
const QStringList& AlterSundryBaseItems();
QString AlterSundryPlaceOfItem(int index);  // "" for an index outside the list

// The item's sundry rows by place, then code.
std::vector<AlterDetailRow> LoadAlterSundryRows(tv::db::Connection& db, qint64 amCd);

// Replaces the item's sundry rows by the fourteen standard rows above the largest code of its
// other rows, in one transaction (a savepoint inside the caller's).
void ResetSundryExpenses(tv::db::Connection& db, qint64 amCd);
// The largest code of the item's rows of other kinds plus 100 (100 when there are none).
qint64 NextSundryCode(tv::db::Connection& db, qint64 amCd);
// a + (b - a) div 2 when b - a > 1, else 0.
qint64 MidCode(qint64 a, qint64 b);

// Where a row added after grid row `current` of the sundry grid goes. `gridCodes` are the codes
// of the grid's rows in grid order; `otherCodes` the codes of the item's other rows.
struct AlterSundryInsertPlan {
    qint64 newCode = 0;
    // Rows that move to make room: old code and new code, in grid order.
    std::vector<std::pair<qint64, qint64>> moves;
};
// An empty grid gives `nextCode`. Else a = the current row's code, b = the next row's (a + 200
// after the last): the middle of the two when there is room; otherwise the new row takes
// a + 100 and every later row of the grid the next free code from a + 200 on in steps of 100,
// skipping codes that rows which stay keep.
AlterSundryInsertPlan PlanSundryInsert(const std::vector<qint64>& gridCodes, int current, qint64 nextCode,
                                       const std::vector<qint64>& otherCodes = {});
// Applies the plan for the item in one transaction: the moves (through codes no row holds, so
// that none collides), then the new row with class "S", kind "6", level 1, base 0 and amounts 0.
void ApplySundryInsert(tv::db::Connection& db, qint64 amCd, const AlterSundryInsertPlan& plan);

// Stores place, name, size, unit, base, rate, memo and the four amounts (also as the four unit
// prices) of the row with the row's AM_Cd and AD_DetailCd. Throws AlterError when no row has them.
void UpdateAlterSundryRow(tv::db::Connection& db, const AlterDetailRow& row);
void DeleteAlterSundryRow(tv::db::Connection& db, qint64 amCd, qint64 detailCd);

// A typed rate or amount: blanks, "," separators and (for a rate) one trailing "%" dropped; an
// empty text is 0. False for a text that is no number or a number outside the range of amounts
// (InAmountRange).
bool ParseAlterRate(const QString& typed, double* value);
bool ParseAlterAmount(const QString& typed, double* value);
// The rate as the grid shows it: the whole percent and "%", empty for 0 or less.
QString AlterRateText(double rate);

}  // namespace tv::altinci
