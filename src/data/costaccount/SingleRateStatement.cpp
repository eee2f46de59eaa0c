/*
 * Supplies the single-rate cost statement: a rate calculation for codes 1 to 4, one static policy
 * that bundles it with the pass and editing rules, a loader that strips a plain load down, and a
 * grid writer. WriteSingleRateGrid runs after CostStatement::WriteGrid and overwrites the formula,
 * rate and memo columns that the general writer filled.
 */
#include "data/costaccount/SingleRateStatement.h"

#include "data/costaccount/CostAccountView.h"
#include "data/u_SysLib.h"

namespace tv::costaccount {

// The second rate d is ignored. Example: code 2 with DL = 1,000,000 and r = 3.5 gives
// TruncWon(35,000) = 35,000, stored in both amount and w. Any other code returns a default value
// with computed left false.
RateAmount SingleRateAmount(int code, long double r, long double /*d*/, const RateInputs& in) {
    RateAmount v;
    long double base = 0;
    switch (code) {
        case 1:
            base = in.L;
            break;
        case 2:
            base = in.DL;
            break;
        case 3:
            base = in.M + in.DL + in.G;
            break;
        case 4:
            base = in.S();
            break;
        default:
            return v;
    }
    v.amount = v.w = TruncWon(base * r / 100);
    v.computed = true;
    return v;
}

const CostAccountPolicy& SingleRatePolicy() {
    // Built once on first call and shared by every statement that uses it.
    static const CostAccountPolicy policy = [] {
        CostAccountPolicy p;
        p.pass.normalPass = PassMode::RaiseOnly;
        p.pass.allPass = PassMode::RaiseOnly;
        p.memos.memoCodes.clear();
        // Only rate rows may be edited, never code 7, and not codes 5 or 6 after the grand total.
        p.editing.canEdit = [](const StatementRow& row) {
            if (!row.IsRate()) return false;
            if (row.hasBaseCode && row.baseCode == 7) return false;
            return !(row.place == StatementPos::AfterGrandTotal && row.hasBaseCode &&
                     (row.baseCode == 5 || row.baseCode == 6));
        };
        p.rates.rateAmount = SingleRateAmount;
        p.editing.shortPathWithoutBaseCode = true;
        p.editing.typedCutByTruncWon = true;
        p.texts.vatSentence.clear();
        p.pass.activationPass = false;
        p.pass.holdEveryVat = true;
        p.editing.lockAssessedKind = true;
        p.texts.changedLineSuffix = QStringLiteral(
            "가 최하적용요율보다 적어서 지정요율로 자동계산 되었습니다.\r"
            "그 이상의 금액일 경우 직접 입력하십시오.");
        return p;
    }();
    return policy;
}

void LoadTotalStatement(tv::db::Connection& db, LoadContext& context, std::vector<StatementRow>& rows,
                        StatementSums& sums) {
    LoadPlainStatement(db, context, rows, sums);
    // No purchase-tax mode and no second rate; no mark names the VAT row.
    sums = {};
    for (StatementRow& r : rows) {
        r.kind.clear();
        r.dRate = 0;
        r.memo.clear();
        // These rows lose rate and code, so SingleRateText and the formula column show nothing on
        // them.
        if (r.place == StatementPos::AfterNetTotal) {
            r.ratio = 0;
            r.hasBaseCode = false;
            r.baseCode = 0;
        }
    }
}

// Example: a code-5 row gives its rate text followed by "%". A code-3 row gives the text followed
// by "% 이상". Code 0, code 7, position-4 rows and an empty rate text give nothing.
QString SingleRateText(const StatementRow& row) {
    if (!row.hasBaseCode || row.baseCode == 0 || row.place == StatementPos::AfterNetTotal) return {};
    const QString rate = RateText(row.ratio);
    if (row.baseCode == 7 || rate.isEmpty()) return {};
    return rate + (row.baseCode == 5 || row.baseCode == 6 ? QStringLiteral("%") : QStringLiteral("% 이상"));
}

void WriteSingleRateGrid(const CostStatement& statement, tv::grid::GridModel& g) {
    if (g.columnCount() == 0) g.setColumns(SingleRateColumns());
    statement.WriteGrid(g);
    g.beginUpdate();
    const int formula = g.columnIndex(QStringLiteral("qz_TargetID2"));
    const int rate = g.columnIndex(QStringLiteral("qz_Ratio2"));
    const int memo = g.columnIndex(QStringLiteral("qz_Memo"));
    g.setCell(rate, 0, g.column(rate).header);  // the statement writes its policy's header there
    // Row 0 is the header, so body rows start at 1. The memo column is emptied on every body row.
    for (int row = 1; row < statement.RowCount(); ++row) {
        const StatementRow& r = statement.Row(row);
        const bool shown =
            r.hasBaseCode && r.place != StatementPos::AfterNetTotal && r.baseCode >= 5 && r.baseCode <= 7;
        g.setCell(formula, row, shown ? FormulaText(r.baseCode) : QString());
        g.setCell(rate, row, SingleRateText(r));
        g.setCell(memo, row, QString());
    }
    g.endUpdate();
}

}  // namespace tv::costaccount
