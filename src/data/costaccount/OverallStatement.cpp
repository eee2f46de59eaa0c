/*
 * Builds the overall cost statement of a view out of the parts and alternative items that the view
 * covers. OverallScopes lists those scopes. RecalcVat scans the bill once for every scope, then
 * lets each scope's own CostStatement recompute its first VAT row inside a savepoint, and returns
 * the scan of the whole view. OverallLoader runs the overall SQL with a scan's sums bound. It uses
 * RecalcVat's scan on its first call and rescans on later calls. RecalcVat must run before the
 * first load, so the statement reads VAT rows that are already updated.
 */
#include "data/costaccount/OverallStatement.h"

#include "data/ErrorText.h"
#include "data/costaccount/CostStatementLoaders.h"
#include "data/costaccount/SingleRateStatement.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <memory>

namespace tv::costaccount {

namespace {

// :p_View 0 every part, 1 the "N" parts and the items, 2 the items.
const QString kOverallSql = QString(QStringLiteral(R"(
WITH {SUMS}n AS (SELECT QL_Num FROM QZ_Loop WHERE QL_Num >= 1 AND QL_Num < 4),
v AS (SELECT :p_View AS view)
SELECT * FROM (
  SELECT CAST(n.QL_Num AS TEXT) AS qz_Pos, '0' AS qz_Class, '0' AS qz_DetailCd, 0 AS qz_Ord,
         CASE n.QL_Num WHEN 1 THEN '직접재료비' WHEN 2 THEN '직접노무비' ELSE '산출경비' END AS qz_Name,
         CASE n.QL_Num WHEN 1 THEN t.sm WHEN 2 THEN t.sl ELSE t.se END AS qz_SumTCost, '' AS qz_Kind
  FROM n, t
  UNION ALL
  SELECT CAST(place AS TEXT), CAST(place AS TEXT), CAST(MIN(cd) AS TEXT), MIN(cd), name, TOTAL(ROUND(tc)), ''
  FROM r WHERE place IN ('1', '2', '3') GROUP BY place, name
  UNION ALL
  SELECT CAST(n.QL_Num AS TEXT), CAST(n.QL_Num AS TEXT), 's', 9223372036854775807, '[소 계]',
         CASE n.QL_Num WHEN 1 THEN t.sm + t.r1 WHEN 2 THEN t.sl + t.r2 ELSE t.se + t.r3 END, ''
  FROM n, t
  UNION ALL
  SELECT '3', '4', 's', 9223372036854775807, '[계]', t.nt, '' FROM t
  UNION ALL
  SELECT '4', CASE WHEN (SELECT view FROM v) = 1 THEN '5' ELSE '4' END, CAST(MAX(cd) AS TEXT), MAX(cd), name,
         TOTAL(ROUND(tc)), ''
  FROM k WHERE lvl = 1 AND place = '4' GROUP BY name
  UNION ALL
  SELECT '5', CASE WHEN v.view = 1 THEN '6' ELSE '5' END, CASE WHEN v.view = 1 THEN CAST(t.cps AS TEXT) ELSE '0' END,
         CASE WHEN v.view = 1 THEN t.cps ELSE 0 END, '미확정설계공종(PS)', t.ps, '4'
  FROM t, v WHERE t.nps > 0
  UNION ALL
  SELECT '5', '6', CASE WHEN v.view = 1 THEN CAST(t.cex AS TEXT) ELSE '0' END,
         CASE WHEN v.view = 1 THEN t.cex ELSE 0 END, '제요율적용제외공종', t.ex, '5'
  FROM t, v WHERE t.nex > 0
  UNION ALL
  SELECT '6', '7', 's', 9223372036854775807, '[총합계]', t.nt + t.ra4 + t.ps + t.ex, '' FROM t
  UNION ALL
  SELECT '7', '7', CAST(MAX(cd) AS TEXT), MAX(cd), name, TOTAL(ROUND(tc)), '' FROM k WHERE lvl = 1 AND place = '6' GROUP BY name
  UNION ALL
  SELECT '8', '8', 's', 9223372036854775807, '[도급비계]', t.nt + t.ra4 + t.ps + t.ex + t.ra6, '' FROM t
  UNION ALL
  SELECT '9', '9', '_', 9223372036854775807, '[도급자설치 관급자재대(부가가치세별도)]',
         (SELECT EXACT_TOTAL(BP_GovSupp) FROM Bid_Part WHERE v.view = 0 OR BP_AlterYN = 'N'), ''
  FROM v WHERE v.view <> 2
)
ORDER BY qz_Pos, qz_Class, qz_Ord, qz_DetailCd
)"))
                                .replace(QStringLiteral("{SUMS}"), StatementSumsCtes());

// The rows of Bid_Detail and of Alternative_Detail that a view sums (empty: none).
std::pair<QString, QString> ViewRows(OverallView view) {
    // Original sums every part row and no item row. Alternative sums the rows of parts with
    // BP_AlterYN 'N' and every item row. ItemsOnly sums item rows alone.
    switch (view) {
        case OverallView::Original:
            return {QStringLiteral("1"), QString()};
        case OverallView::Alternative:
            return {QStringLiteral("BP_Cd IN (SELECT BP_Cd FROM Bid_Part WHERE BP_AlterYN = 'N')"),
                    QStringLiteral("1")};
        case OverallView::ItemsOnly:
            return {QString(), QStringLiteral("1")};
    }
    // Reached only by a value outside the three views; both sides are then empty.
    return {};
}

}  // namespace

// :p_All is 1 only in the original view, where it selects every part; otherwise only "N" parts are
// selected. Parts come before items, each in code order, through one reused Query.
std::vector<StatementScope> OverallScopes(tv::db::Connection& db, OverallView view) {
    std::vector<StatementScope> scopes;
    tv::db::Query q(db);
    if (view != OverallView::ItemsOnly) {
        q.SetSQL(QStringLiteral("SELECT BP_Cd FROM Bid_Part WHERE :p_All = 1 OR BP_AlterYN = 'N' ORDER BY BP_Cd"));
        q.SetParam(QStringLiteral("p_All"), view == OverallView::Original ? 1 : 0);
        for (q.Open(); !q.Eof(); q.Next()) scopes.push_back({q.FieldByIndex(0).AsInteger(), false});
    }
    if (view != OverallView::Original) {
        q.SetSQL(QStringLiteral("SELECT AM_Cd FROM Alternative_Master ORDER BY AM_Cd"));
        for (q.Open(); !q.Eof(); q.Next()) scopes.push_back({q.FieldByIndex(0).AsInteger(), true});
    }
    return scopes;
}

std::optional<BillScan> RecalcVat(tv::db::Connection& db, const TBid_Info& info, OverallView view) {
    const std::vector<StatementScope> scopes = OverallScopes(db, view);
    // An empty view returns before the savepoint or the scan is opened.
    if (scopes.empty()) return std::nullopt;
    tv::db::Transaction tx(db, tv::db::Transaction::Nesting::Savepoint);
    // One pass over the bill finds every scope's sums; each statement then reads its few rows.
    const auto [partRows, itemRows] = ViewRows(view);
    const BillScans scans = ScanBill(db, partRows, itemRows);
    CostStatement statement(db, info, SingleRatePolicy(), LoadScopeStatement);
    for (const StatementScope& s : scopes) {
        statement.SetScope(s.code, s.item);
        // Scans are keyed by (item, code). Only a scope found there gets a context filled from it;
        // the others reach RecalcFirstVat with no scan given.
        const auto scan = scans.scopes.find({s.item, s.code});
        if (scan != scans.scopes.end()) {
            LoadContext context{s.code, {}};
            context.item = s.item;
            KeepScan(context, scan->second);
            statement.UseScan(std::move(context));
        }
        statement.RecalcFirstVat();
    }
    tx.Commit();
    // The whole-view sums, for OverallLoader's first load.
    return scans.all;
}

StatementLoader OverallLoader(OverallView view, std::optional<BillScan> scan) {
    // Copies of the returned loader share this one slot. The first call moves the scan out and
    // resets the slot, so a second call finds nothing there and scans the bill again.
    auto given = std::make_shared<std::optional<BillScan>>(std::move(scan));
    return [view, given](tv::db::Connection& db, LoadContext&, std::vector<StatementRow>& rows, StatementSums&) {
        BillScan read;
        if (given->has_value()) {
            read = std::move(**given);
            given->reset();
        } else {
            const auto [partRows, itemRows] = ViewRows(view);
            read = ScanBill(db, partRows, itemRows).all;
        }
        tv::db::Query q(db);
        q.SetSQL(kOverallSql);
        // int(view) must match the SQL's :p_View numbering: 0 every part, 1 the "N" parts and the
        // items, 2 the items.
        q.SetParam(QStringLiteral("p_View"), int(view));
        BindScan(q, read);
        q.Open();
        // Cleared so that a reload replaces the earlier rows rather than appending to them.
        rows.clear();
        for (; !q.Eof(); q.Next()) rows.push_back(ReadStatementRow(q));
    };
}

QString OverallPrintCaption(OverallView view) {
    switch (view) {
        case OverallView::Original:
            return QStringLiteral("원안입찰(원안부분+대안부분 )");
        case OverallView::Alternative:
            return QStringLiteral("대안입찰(원안부분+대안공종 )");
        case OverallView::ItemsOnly:
            return QStringLiteral("대안공종(대안공종 )");
    }
    return {};
}

// The error lead, then two message lines separated by \r.
QString NoScopeMessage() {
    return tv::data::ErrorLead() +
           QStringLiteral("부가가치세 계산을 하는 도중 문제가 발생하였습니다.\r대공종이 없습니다.");
}

}  // namespace tv::costaccount
