#include "data/bill/BillRollUp.h"

#include "data/BidDetailStore.h"
#include "data/BillRow.h"

#include "data/bill/BillFormat.h"
#include "data/bill/BillLoader.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <algorithm>
#include <array>

using tv::data::KindSql;
using tv::data::kRolledUpItemKinds;

namespace tv::bill {

using tv::data::IsKind;
using tv::data::RowKind;
using tv::grid::GridModel;

namespace {

// The stored-value columns: M L E T unit prices, M L E T costs.
const QString* const kStoredPrices = tv::data::AmountColumnNames().data();
const QString* const kStoredCosts = kStoredPrices + 4;
const QString kShownCosts[4] = {QStringLiteral("qz_MCost"), QStringLiteral("qz_LCost"), QStringLiteral("qz_ECost"),
                                QStringLiteral("qz_TCost")};

double Cell(const GridModel& grid, const QString& column, int row) { return double(ToFloat(grid.cell(column, row))); }

// FormatAmount, or for a value beyond what it shows the whole number, which reads back as the
// same value: the store then refuses it as out of range, naming the row and column.
QString AmountText(long double value) {
    const QString text = FormatAmount(value);
    return text == kErrorText ? FormatFloatMask(value, 0, 0) : text;
}

// Walks up while the code sorts after "0" as text; "0" and an empty code end the walk.
bool HasParent(const QString& code) { return QString::compare(code, QLatin1String("0")) > 0; }

}  // namespace

// ---- CellJournal ------------------------------------------------------------------------------

void CellJournal::Set(GridModel& grid, const QString& column, int row, const QString& text) {
    const int col = grid.columnIndex(column);
    if (col < 0 || row < 0 || row >= grid.rowCount()) return;
    entries_.push_back({&grid, col, row, grid.cell(col, row)});
    grid.setCell(col, row, text);
}

std::vector<int> CellJournal::Rows() const {
    std::vector<int> rows;
    for (const Entry& e : entries_)
        if (std::find(rows.begin(), rows.end(), e.row) == rows.end()) rows.push_back(e.row);
    return rows;
}

void CellJournal::Restore() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) it->grid->setCell(it->col, it->row, it->old);
    entries_.clear();
}

// ---- BillRollUp -------------------------------------------------------------------------------

BillRollUp::BillRollUp(const BillVariant& variant, Tdm_Main& dm)
    : v_(variant), dm_(dm), sums_(dm.ADOConn), parent_(dm.ADOConn) {}

// One transaction, or a savepoint inside the caller's transaction, so that a failure undoes
// exactly this recompute in either case.
template <class Work>
void BillRollUp::Atomically(CellJournal* journal, Work work) {
    CellJournal own;
    CellJournal& j = journal ? *journal : own;
    try {
        tv::db::Transaction transaction(dm_.ADOConn, tv::db::Transaction::Nesting::Savepoint);
        work(j);
        transaction.Commit();
    } catch (...) {
        if (!journal) own.Restore();
        throw;
    }
}

void BillRollUp::SaveDetailRowPrices(const GridModel& grid, int row) {
    std::array<double, 8> values;
    for (int k = 0; k < 4; ++k) {
        values[size_t(k)] = Cell(grid, kStoredPrices[k], row);
        values[size_t(k + 4)] = Cell(grid, kStoredCosts[k], row);
    }
    const QString part = grid.cell(QStringLiteral("BP_Cd"), row);
    const QString detail = grid.cell(QStringLiteral("BD_DetailCd"), row);
    if (dm_.Details().SetAmounts(part, detail, values) == 0)
        throw BillError(QStringLiteral("Update Error~!!") + part + u',' + detail);
}

void BillRollUp::RecomputeRow(GridModel& grid, int row, bool splitEntry, CellJournal& j) {
    if (splitEntry) {
        const QString total =
            AmountText(ToFloat(grid.cell(kStoredPrices[0], row)) + ToFloat(grid.cell(kStoredPrices[1], row)) +
                       ToFloat(grid.cell(kStoredPrices[2], row)));
        j.Set(grid, kStoredPrices[3], row, total);
        j.Set(grid, QStringLiteral("qz_TPrice"), row, total);
    }
    const long double qty = ToFloat(grid.cell(QStringLiteral("BD_Qty"), row));
    std::array<long double, 4> prices;
    for (int k = 0; k < 4; ++k) prices[size_t(k)] = ToFloat(grid.cell(kStoredPrices[k], row));
    // A cost is whole won, so its text reads back as the same value.
    const std::array<long double, 4> costs = tv::data::ItemCosts(qty, prices, splitEntry);
    for (int k = 0; k < 4; ++k) j.Set(grid, kStoredCosts[k], row, AmountText(costs[size_t(k)]));
    for (int k = 0; k < 4; ++k) j.Set(grid, kShownCosts[k], row, grid.cell(kStoredCosts[k], row));
    SaveDetailRowPrices(grid, row);
}

BillRollUp::Sums BillRollUp::QuerySums(const QString& partCode, const QString& detailCode) {
    tv::db::Query& q = sums_;
    static const QString sql =
        QStringLiteral(
            "SELECT a.BD_Qty, s.qz_MCost, s.qz_LCost, s.qz_ECost, s.qz_TCost FROM Bid_Detail AS a "
            "INNER JOIN (SELECT BD_PCd, EXACT_TOTAL(BD_MCost) AS qz_MCost, EXACT_TOTAL(BD_LCost) AS qz_LCost, "
            "EXACT_TOTAL(BD_ECost) AS qz_ECost, EXACT_TOTAL(BD_TCost) AS qz_TCost FROM Bid_Detail "
            "WHERE BP_Cd = :p_BP_Cd AND BD_PCd = :p_BD_PCd AND BD_Kind IN %1 "
            "GROUP BY BD_PCd) AS s ON a.BD_DetailCd = s.BD_PCd WHERE a.BP_Cd = :p_BP_Cd")
            .arg(KindSql(kRolledUpItemKinds));
    q.SetSQL(sql);
    q.SetParam(QStringLiteral("p_BP_Cd"), partCode);
    q.SetParam(QStringLiteral("p_BD_PCd"), detailCode);
    q.OpenForward();
    Sums s;
    if (q.Eof()) return s;
    s.found = true;
    const double qty = q.FieldByIndex(0).AsFloat();
    for (int k = 0; k < 4; ++k) {
        s.prices[k] = q.FieldByIndex(1 + k).AsFloat();
        s.costs[k] = qty * s.prices[k];
    }
    q.Close();
    return s;
}

void BillRollUp::StoreRoundedSums(GridModel& grid, int row, const Sums& sums, CellJournal& j) {
    // With no counted child every value reads as an empty text, stored as 0.
    for (int k = 0; k < 4; ++k) {
        j.Set(grid, kStoredPrices[k], row, sums.found ? FormatFloatMask(sums.prices[k], 0, 0) : QString());
        j.Set(grid, kStoredCosts[k], row, sums.found ? FormatFloatMask(sums.costs[k], 0, 0) : QString());
    }
    SaveDetailRowPrices(grid, row);
}

void BillRollUp::RecalcRowAndParents(GridModel& grid, int row, bool splitEntry, CellJournal* journal) {
    Atomically(journal, [&](CellJournal& j) {
        RecomputeRow(grid, row, splitEntry, j);
        QSet<int> visited{row};
        int r = row;
        for (QString code = grid.cell(QStringLiteral("BD_PCd"), r); HasParent(code);
             code = grid.cell(QStringLiteral("BD_PCd"), r)) {
            r = FindDetailRow(grid, code);
            // A parent outside the grid, or a chain that comes back on itself, ends the walk.
            if (r < 0 || visited.contains(r)) break;
            visited.insert(r);
            if (IsKind(grid.cell(QStringLiteral("BD_Kind"), r), RowKind::GovWorkType)) break;
            StoreRoundedSums(
                grid, r, QuerySums(grid.cell(QStringLiteral("BP_Cd"), r), grid.cell(QStringLiteral("BD_DetailCd"), r)),
                j);
        }
    });
}

void BillRollUp::RecalcTreeRowAndParents(GridModel& grid, int row, bool splitEntry, CellJournal* journal) {
    Atomically(journal, [&](CellJournal& j) {
        RecomputeRow(grid, row, splitEntry, j);
        if (IsKind(grid.cell(QStringLiteral("BD_Kind"), 1), RowKind::GovWorkType)) return;
        // Under a part node row 1 is the part's heading row, no Bid_Detail row: the edited row
        // is a top-level row and has no ancestor to sum.
        const QString part = grid.cell(QStringLiteral("BP_Cd"), 1);
        const QString node = grid.cell(QStringLiteral("BD_DetailCd"), 1);
        if (node == QLatin1String("_")) return;
        StoreRoundedSums(grid, 1, QuerySums(part, node), j);

        QSet<QString> visited{node};
        for (QString code = grid.cell(QStringLiteral("BD_PCd"), 1); HasParent(code) && !visited.contains(code);
             code = tv::bill::FindParentCode(parent_, part, code)) {
            visited.insert(code);
            const Sums s = QuerySums(part, code);
            std::array<double, 8> values;
            for (int k = 0; k < 8; ++k) {
                const double value = k < 4 ? s.prices[k] : s.costs[k - 4];
                values[size_t(k)] =
                    v_.rollUp.treeAncestors == AncestorBinding::Currency ? tv::db::RoundCurrency(value) : value;
            }
            dm_.Details().SetAmounts(part, code, values);
        }
    });
}

}  // namespace tv::bill
