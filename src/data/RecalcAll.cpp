// Tdm_Main::RecalcAll: the whole-bid recalculation.
//
// Rows of each part are read in descending BD_DetailCd. A row's code is greater than its
// group's and smaller than that of the group's next sibling, so every row of a group's subtree
// comes before the group row, and a group row finds its children's totals in the sums of the
// level below its own.
//
// A row is written only when one of the amounts it would get differs from what it holds, so a
// consistent bid is read and nothing is written.
#include "data/BidDetailStore.h"
#include "data/BillRow.h"
#include "data/RowChecks.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <vector>

using tv::data::IsGroupClass;
using tv::data::IsPricedItem;
using tv::data::IsRolledUpGroupKind;
using tv::data::IsSundryKind;

namespace {

const QString kMaxLevelSql = QStringLiteral("SELECT  MAX(BD_Level) AS qz_MaxLevel FROM Bid_Detail");
const QString kPartsSql = QStringLiteral("SELECT BP_Cd FROM Bid_Part");
const QString kRowsSql = QStringLiteral(
    "SELECT BD_DetailCd, BD_Kind, BD_Class, BD_MCost, BD_LCost, BD_ECost, BD_TCost, "
    "BD_MPrice, BD_LPrice, BD_EPrice, BD_TPrice, BD_SumPQty, BD_Level, BD_QTY%1 "
    "FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd ORDER BY BD_DetailCd DESC");
const QString kCountSql = QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd");
// The eight running sums of one level.
struct LevelSums {
    long double price[4] = {0, 0, 0, 0};  // material, labour, expense, total unit price
    long double cost[4] = {0, 0, 0, 0};   // material, labour, expense, total cost
};

// What the run does with a row, by its kind and class.
enum class RowRole : quint8 {
    Untouched,  // sundry-expense rows and rows of other classes
    Item,       // a priced item row
    RolledUp,   // a group whose children's sums it takes
    Group,      // a group that is not rolled up (PS, government-supplied, ...)
};

RowRole RoleOf(const QString& kind, const QString& cls) {
    const bool item = IsPricedItem(cls, kind);
    const bool group = IsGroupClass(cls);
    if (IsSundryKind(kind) || (!item && !group)) return RowRole::Untouched;
    if (item) return RowRole::Item;
    return IsRolledUpGroupKind(kind) ? RowRole::RolledUp : RowRole::Group;
}

// One bill row as the recalculation reads it: the key, its role, level, quantity and the eight
// amounts; `stored` marks the amounts held as numbers (not NULL or text). Only what the run
// needs, so that a part's rows take little memory.
struct DetailRow {
    QVariant detailKey;           // BD_DetailCd bound back as read
    std::optional<qint64> rowid;  // the row's rowid when it is written by it
    RowRole role = RowRole::Untouched;
    qint64 level = 0;
    double qty = 0;
    std::array<double, tv::data::kAmountColumnCount> values{};  // in kAmountColumns order
    std::bitset<tv::data::kAmountColumnCount> stored;
};

// The row's code as a report names it.
QString DetailText(const DetailRow& row) {
    static const QString name;
    return tv::db::Field(&row.detailKey, &name).AsString();
}

// Whether the row already holds `want` in the amount columns from `first` on.
bool Holds(const DetailRow& row, int first, const double* want) {
    for (int k = first; k < tv::data::kAmountColumnCount; ++k)
        if (!row.stored[size_t(k)] || row.values[size_t(k)] != want[k - first]) return false;
    return true;
}

// The amount as read: a number, or nothing (NULL, text) that a write would replace.
bool ReadAmount(const tv::db::Field& f, double& value) {
    value = f.AsFloat();
    return f.IsNumber();
}

// Whether the rows of Bid_Detail can be written by their rowid: the table has one, and no
// column of that name hides it.
bool RowsHaveRowid(tv::db::Query& q) {
    q.Close();
    q.SetSQL(
        QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('Bid_Detail') "
                       "WHERE lower(name) IN ('rowid', '_rowid_', 'oid')"));
    q.OpenForward();
    const bool hidden = q.FieldByIndex(0).AsInteger() > 0;
    q.Close();
    if (hidden) return false;
    try {
        q.SetSQL(QStringLiteral("SELECT rowid FROM Bid_Detail LIMIT 0"));
        q.OpenForward();
        q.Close();
        return true;
    } catch (const tv::db::DbError&) {
        return false;  // a table without rowid
    }
}

// Reads the rows of a part into `rows`, whose room is kept from part to part; with `byRowid`
// each row with a key also gets its rowid.
void ReadPartRows(tv::db::Query& q, qint64 partCd, bool byRowid, std::vector<DetailRow>& rows) {
    // Sized first, so that the rows are built in place and never moved as the vector grows.
    rows.clear();
    q.Close();
    q.SetSQL(kCountSql);
    q.SetParam(QStringLiteral("p_BP_Cd"), partCd);
    q.OpenForward();
    const qint64 count = q.FieldByIndex(0).AsInteger();
    q.Close();
    q.SetSQL(kRowsSql.arg(byRowid ? QStringLiteral(", rowid") : QString()));
    q.SetParam(QStringLiteral("p_BP_Cd"), partCd);
    q.OpenForward();
    const int iDetail = 0, iKind = 1, iClass = 2, iLevel = 12, iQty = 13, iRowid = 14;
    // Result columns of the amounts in kAmountColumns order.
    const int iAmount[tv::data::kAmountColumnCount] = {7, 8, 9, 10, 3, 4, 5, 6};
    rows.reserve(size_t(std::max<qint64>(count, 0)));
    for (; !q.Eof(); q.Next()) {
        DetailRow r;
        r.detailKey = q.FieldByIndex(iDetail).Value();
        r.role = RoleOf(q.FieldByIndex(iKind).AsString(), q.FieldByIndex(iClass).AsString());
        for (int k = 0; k < tv::data::kAmountColumnCount; ++k)
            r.stored[size_t(k)] = ReadAmount(q.FieldByIndex(iAmount[k]), r.values[size_t(k)]);
        r.level = q.FieldByIndex(iLevel).AsInteger();
        r.qty = q.FieldByIndex(iQty).AsFloat();
        // A row whose key is NULL is matched by no update of its key, so it is left so.
        if (byRowid && !r.detailKey.isNull()) r.rowid = q.FieldByIndex(iRowid).AsInteger();
        rows.push_back(std::move(r));
    }
}

// The value written to an amount column: four decimals, as the column keeps amounts.
double Amount(long double v) { return tv::db::RoundCurrency(double(v)); }

}  // namespace

qint64 Tdm_Main::RecalcRowCount() {
    tv::db::Query q(ADOConn);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM Bid_Part p JOIN Bid_Detail d ON d.BP_Cd = p.BP_Cd"));
    q.OpenForward();
    return q.FieldByIndex(0).AsInteger();
}

int Tdm_Main::RecalcAll(bool splitPrices, const RecalcReport& report) {
    // Joins a transaction the caller holds; otherwise the run is one transaction of its own.
    std::optional<tv::db::Transaction> own;
    if (!ADOConn.InTransaction()) own.emplace(ADOConn);
    // A statement error may make SQLite roll the whole transaction back; the run cannot go on
    // after that without losing "all or nothing".
    auto transactionLost = [&] { return !ADOConn.InTransaction(); };

    tv::db::Query& q = ADOQry_Main;
    q.Close();
    q.SetSQL(kMaxLevelSql);
    q.Open();
    const qint64 maxLevel = q.FieldByName(QStringLiteral("qz_MaxLevel")).AsInteger();
    if (maxLevel <= 0) return -1;

    q.Close();
    q.SetSQL(kPartsSql);
    q.Open();
    std::vector<qint64> parts;
    for (; !q.Eof(); q.Next()) {
        parts.push_back(q.FieldByIndex(0).AsInteger());
    }

    tv::data::BidDetailStore& store = Details();
    const bool byRowid = RowsHaveRowid(q);
    // Levels are keys, so a level far out of range costs nothing; a missing level reads as
    // zero sums (a group at the deepest level has no children).
    std::map<qint64, LevelSums> sums;
    std::vector<DetailRow> rows;

    for (const qint64 part : parts) {
        sums.clear();
        ReadPartRows(q, part, byRowid, rows);
        const QString partText = QString::number(part);
        const DetailRow* current = nullptr;

        // A row that cannot be stored is reported; the run goes on while the transaction holds.
        // A figure out of range ends the run, and nothing of it stays.
        auto update = [&](const DetailRow& row, auto write) {
            try {
                write();
            } catch (const tv::data::RangeFault& e) {
                throw tv::data::RangeFault(
                    QStringLiteral("다시 계산한 금액이 범위를 벗어나므로 계산한 값을 하나도 저장하지 않았습니다."), e);
            } catch (const tv::db::DbError&) {
                if (transactionLost()) throw;
                report.Error(QStringLiteral("Update Error~!!") + partText + u',' + DetailText(row));
            }
        };

        try {
            for (const DetailRow& row : rows) {
                current = &row;
                const qint64 n = row.level;
                if (row.role == RowRole::Untouched) {
                    // not touched
                } else if (n < 1) {
                    // A row above the top level has no place in the sums.
                    report.Error(QStringLiteral("Error~!!") + partText + u',' + DetailText(row));
                } else if (row.role == RowRole::Item) {
                    LevelSums& s = sums[n];
                    const std::array<long double, 4> price =
                        tv::data::ItemPrices({row.values[0], row.values[1], row.values[2], row.values[3]}, splitPrices);
                    const std::array<long double, 4> cost = tv::data::ItemCosts(row.qty, price, splitPrices);
                    for (int i = 0; i < 4; ++i) {
                        s.price[i] += price[i];
                        s.cost[i] += cost[i];
                    }
                    const double values[5] = {Amount(price[3]), Amount(cost[0]), Amount(cost[1]), Amount(cost[2]),
                                              Amount(cost[3])};
                    if (!Holds(row, tv::data::kTPrice, values))
                        update(row, [&] {
                            const std::array<double, 4> costs = {values[1], values[2], values[3], values[4]};
                            if (row.rowid)
                                store.SetItemAmountsAt(*row.rowid, values[0], costs);
                            else
                                store.SetItemAmounts(part, row.detailKey, values[0], costs);
                        });
                } else if (row.role == RowRole::RolledUp) {
                    const auto below = sums.find(n + 1);
                    const LevelSums children = below != sums.end() ? below->second : LevelSums{};
                    long double cost[4];
                    for (int i = 0; i < 4; ++i) cost[i] = TruncWon(row.qty * children.cost[i]);
                    LevelSums& s = sums[n];
                    for (int i = 0; i < 4; ++i) {
                        s.price[i] += children.price[i];
                        s.cost[i] += cost[i];
                    }
                    const long double* p = children.price;
                    const std::array<double, 8> values = {Amount(p[0]),    Amount(p[1]),    Amount(p[2]),
                                                          Amount(p[3]),    Amount(cost[0]), Amount(cost[1]),
                                                          Amount(cost[2]), Amount(cost[3])};
                    if (!Holds(row, tv::data::kMPrice, values.data()))
                        update(row, [&] {
                            if (row.rowid)
                                store.SetAmountsAt(*row.rowid, values);
                            else
                                store.SetAmounts(part, row.detailKey, values);
                        });
                    sums.erase(sums.upper_bound(n), sums.end());
                } else {
                    // A group that is not rolled up (PS, government-supplied, ...): its
                    // children's sums end here, so that no other group takes them in.
                    sums.erase(sums.upper_bound(n), sums.end());
                }
                if (report.step) report.step();
            }
        } catch (const tv::db::DbError&) {
            if (transactionLost()) throw;
            report.Error(QStringLiteral("Error~!!") + partText + u',' + (current ? DetailText(*current) : QString()));
        }
    }

    if (own) own->Commit();
    return 0;
}
