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
#include "data/RecalcRows.h"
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

using tv::data::LevelSums;
using tv::data::RecalcRole;
using tv::data::RecalcRow;

namespace {

const QString kMaxLevelSql = QStringLiteral("SELECT  MAX(BD_Level) AS qz_MaxLevel FROM Bid_Detail");
const QString kPartsSql = QStringLiteral("SELECT BP_Cd FROM Bid_Part");
const QString kRowsSql = QStringLiteral(
    "SELECT BD_DetailCd, BD_Kind, BD_Class, BD_MCost, BD_LCost, BD_ECost, BD_TCost, "
    "BD_MPrice, BD_LPrice, BD_EPrice, BD_TPrice, BD_SumPQty, BD_Level, BD_QTY%1 "
    "FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd ORDER BY BD_DetailCd DESC");
const QString kCountSql = QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd");

// The amount as read: a number, or nothing (NULL, text) that a write would replace.
bool ReadAmount(const tv::db::Field& f, double& value) {
    value = f.AsFloat();
    return f.IsNumber();
}

}  // namespace

namespace tv::data {

QString RecalcRowText(const RecalcRow& row) {
    static const QString name;
    return tv::db::Field(&row.detailKey, &name).AsString();
}

bool RecalcRowsHaveRowid(tv::db::Query& q) {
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

void ReadRecalcRows(tv::db::Query& q, qint64 partCd, bool byRowid, std::vector<RecalcRow>& rows) {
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
    const int iAmount[kAmountColumnCount] = {7, 8, 9, 10, 3, 4, 5, 6};
    rows.reserve(size_t(std::max<qint64>(count, 0)));
    for (; !q.Eof(); q.Next()) {
        RecalcRow r;
        r.detailKey = q.FieldByIndex(iDetail).Value();
        r.role = RecalcRoleOf(q.FieldByIndex(iKind).AsString(), q.FieldByIndex(iClass).AsString());
        for (int k = 0; k < kAmountColumnCount; ++k)
            r.stored[size_t(k)] = ReadAmount(q.FieldByIndex(iAmount[k]), r.values[size_t(k)]);
        r.level = q.FieldByIndex(iLevel).AsInteger();
        r.qty = q.FieldByIndex(iQty).AsFloat();
        // A row whose key is NULL is matched by no update of its key, so it is left so.
        if (byRowid && !r.detailKey.isNull()) r.rowid = q.FieldByIndex(iRowid).AsInteger();
        rows.push_back(std::move(r));
    }
}

}  // namespace tv::data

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
    const bool byRowid = tv::data::RecalcRowsHaveRowid(q);
    // Levels are keys, so a level far out of range costs nothing; a missing level reads as
    // zero sums (a group at the deepest level has no children).
    std::map<qint64, LevelSums> sums;
    std::vector<RecalcRow> rows;

    for (const qint64 part : parts) {
        sums.clear();
        tv::data::ReadRecalcRows(q, part, byRowid, rows);
        const QString partText = QString::number(part);
        const RecalcRow* current = nullptr;

        // A row that cannot be stored is reported; the run goes on while the transaction holds.
        // A figure out of range ends the run, and nothing of it stays.
        auto update = [&](const RecalcRow& row, auto write) {
            try {
                write();
            } catch (const tv::data::RangeFault& e) {
                throw tv::data::RangeFault(
                    QStringLiteral("다시 계산한 금액이 범위를 벗어나므로 계산한 값을 하나도 저장하지 않았습니다."), e);
            } catch (const tv::db::DbError&) {
                if (transactionLost()) throw;
                report.Error(QStringLiteral("Update Error~!!") + partText + u',' + tv::data::RecalcRowText(row));
            }
        };

        try {
            for (const RecalcRow& row : rows) {
                current = &row;
                const qint64 n = row.level;
                if (row.role == RecalcRole::Untouched) {
                    // not touched
                } else if (n < 1) {
                    // A row above the top level has no place in the sums.
                    report.Error(QStringLiteral("Error~!!") + partText + u',' + tv::data::RecalcRowText(row));
                } else if (row.role == RecalcRole::Item) {
                    LevelSums adds;
                    double values[5];
                    tv::data::ItemRollUp(row, splitPrices, adds, values);
                    sums[n].Add(adds);
                    if (!tv::data::RecalcHolds(row, tv::data::kTPrice, values))
                        update(row, [&] {
                            const std::array<double, 4> costs = {values[1], values[2], values[3], values[4]};
                            if (row.rowid)
                                store.SetItemAmountsAt(*row.rowid, values[0], costs);
                            else
                                store.SetItemAmounts(part, row.detailKey, values[0], costs);
                        });
                } else if (row.role == RecalcRole::RolledUp) {
                    const auto below = sums.find(n + 1);
                    LevelSums adds;
                    std::array<double, tv::data::kAmountColumnCount> values;
                    tv::data::GroupRollUp(row, below != sums.end() ? below->second : LevelSums{}, adds, values);
                    sums[n].Add(adds);
                    if (!tv::data::RecalcHolds(row, tv::data::kMPrice, values.data()))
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
            report.Error(QStringLiteral("Error~!!") + partText + u',' +
                         (current ? tv::data::RecalcRowText(*current) : QString()));
        }
    }

    if (own) own->Commit();
    return 0;
}
