#pragma once
// The arithmetic of the whole-bid recalculation (Tdm_Main::RecalcAll), one row at a time, for the
// run itself and for rules that must foresee what it stores (the merge's save).
//
// A part's rows are read in descending BD_DetailCd. Each level keeps running sums: an item adds its
// prices and costs to its level's sums; a rolled-up group takes the sums of the level below its own
// as its children's, adds what it makes of them to its own level's, and ends the sums of every
// level below its own; a group that is not rolled up only ends them.
#include "data/BillRow.h"
#include "data/u_SysLib.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariant>
#include <array>
#include <bitset>
#include <optional>
#include <vector>

namespace tv::data {

// The eight running sums of one level.
struct LevelSums {
    long double price[4] = {0, 0, 0, 0};  // material, labour, expense, total unit price
    long double cost[4] = {0, 0, 0, 0};   // material, labour, expense, total cost

    void Add(const LevelSums& a) {
        for (int i = 0; i < 4; ++i) {
            price[i] += a.price[i];
            cost[i] += a.cost[i];
        }
    }
};

// What the run does with a row, by its kind and class.
enum class RecalcRole : quint8 {
    Untouched,  // sundry-expense rows and rows of other classes
    Item,       // a priced item row
    RolledUp,   // a group whose children's sums it takes
    Group,      // a group that is not rolled up (PS, government-supplied, ...)
};

inline RecalcRole RecalcRoleOf(const QString& kind, const QString& cls) {
    const bool item = IsPricedItem(cls, kind);
    const bool group = IsGroupClass(cls);
    if (IsSundryKind(kind) || (!item && !group)) return RecalcRole::Untouched;
    if (item) return RecalcRole::Item;
    return IsRolledUpGroupKind(kind) ? RecalcRole::RolledUp : RecalcRole::Group;
}

// One bill row as the recalculation reads it: the key, its role, level, quantity and the eight
// amounts; `stored` marks the amounts held as numbers (not NULL or text). Only what the run
// needs, so that a part's rows take little memory.
struct RecalcRow {
    QVariant detailKey;           // BD_DetailCd bound back as read
    std::optional<qint64> rowid;  // the row's rowid when it is written by it
    RecalcRole role = RecalcRole::Untouched;
    qint64 level = 0;
    double qty = 0;
    std::array<double, kAmountColumnCount> values{};  // in kAmountColumns order
    std::bitset<kAmountColumnCount> stored;
};

// The row's code as a report names it.
QString RecalcRowText(const RecalcRow& row);

// Whether the rows of Bid_Detail can be written by their rowid: the table has one, and no column
// of that name hides it.
bool RecalcRowsHaveRowid(tv::db::Query& q);

// Reads the rows of a part into `rows` in the run's order, whose room is kept from part to part;
// with `byRowid` each row with a key also gets its rowid.
void ReadRecalcRows(tv::db::Query& q, qint64 partCd, bool byRowid, std::vector<RecalcRow>& rows);

// The value written to an amount column: four decimals, as the column keeps amounts.
inline double RecalcAmount(long double v) { return tv::db::RoundCurrency(double(v)); }

// Whether the row already holds `want` in the amount columns from `first` on: then it is not
// written.
inline bool RecalcHolds(const RecalcRow& row, int first, const double* want) {
    for (int k = first; k < kAmountColumnCount; ++k)
        if (!row.stored[size_t(k)] || row.values[size_t(k)] != want[k - first]) return false;
    return true;
}

// An item: what it adds to its level's sums, and the amounts it stores from kTPrice on.
inline void ItemRollUp(const RecalcRow& row, bool splitPrices, LevelSums& adds, double stores[5]) {
    const std::array<long double, 4> price =
        ItemPrices({row.values[0], row.values[1], row.values[2], row.values[3]}, splitPrices);
    const std::array<long double, 4> cost = ItemCosts(row.qty, price, splitPrices);
    for (int i = 0; i < 4; ++i) {
        adds.price[i] = price[i];
        adds.cost[i] = cost[i];
    }
    stores[0] = RecalcAmount(price[3]);
    for (int i = 0; i < 4; ++i) stores[i + 1] = RecalcAmount(cost[i]);
}

// A rolled-up group of the children's sums `children`: what it adds to its level's sums, and the
// eight amounts it stores.
inline void GroupRollUp(const RecalcRow& row, const LevelSums& children, LevelSums& adds,
                        std::array<double, kAmountColumnCount>& stores) {
    for (int i = 0; i < 4; ++i) {
        adds.price[i] = children.price[i];
        adds.cost[i] = TruncWon(row.qty * children.cost[i]);
    }
    for (int i = 0; i < 4; ++i) {
        stores[size_t(i)] = RecalcAmount(adds.price[i]);
        stores[size_t(i + 4)] = RecalcAmount(adds.cost[i]);
    }
}

}  // namespace tv::data
