/*
 * Builds the incidental statement of one part from a single CTE query. Each statement line carries
 * its contract amount from Bid_Detail beside its subcontract amount from the Incidental_Detail
 * rows of the part's incidental masters. LoadPartIncidental turns the query rows into
 * InciStatementRow values, deriving each row's place and role from its position codes.
 * WriteInciGrid then lays those rows into the statement grid with the group labels. The query's
 * ORDER BY fixes the line order that both functions keep.
 */
#include "data/costaccount/IncidentalStatement.h"

#include "data/BillRow.h"
#include "data/costaccount/CostAccountView.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

using tv::data::KindSql;
using tv::data::kItemClassSql;
using tv::data::kRateExemptKinds;
using tv::data::RowKind;

namespace tv::costaccount {

namespace {

// p holds the part's rows; f is its level-1 row with the smallest code; sd holds the subcontract
// rows; n yields 1..3. k collects rate rows of places 1–6 from both sides, and g merges them per
// code. Sum lines use detail code 's' and the largest 64-bit ord, so they sort last in their
// group. Base lines use ord -1, so they sort first. Example: "[계]" has pos '3' and class '4', so
// it follows the place-3 rows and their "[소 계]" (class '3'). "[도급비계]" ('7', '8') follows the
// place-6 rows ('7', '7').
const QString kInciSql = QStringLiteral(R"(
WITH p AS MATERIALIZED (SELECT * FROM Bid_Detail WHERE BP_Cd = :p_P),
f AS (SELECT * FROM p WHERE BD_Level = 1 AND BD_DetailCd = (SELECT MIN(BD_DetailCd) FROM p WHERE BD_Level = 1)),
sd AS MATERIALIZED (
  SELECT d.* FROM Incidental_Detail d WHERE d.IM_Cd IN (SELECT IM_Cd FROM Incidental_Master WHERE BP_Cd = :p_P)),
n AS (SELECT QL_Num FROM QZ_Loop WHERE QL_Num >= 1 AND QL_Num < 4),
k AS (
  SELECT BD_DetailCd AS cd, BD_SundryPos AS place, BD_Name AS name, BD_TCost AS ori, 0 AS sub FROM p
  WHERE BD_Level = 1 AND BD_SundryPos IN ('1', '2', '3', '4', '5', '6') AND IFNULL(BD_Kind, '') <> %5
  UNION ALL
  SELECT BD_DetailCd, ID_SundryPos, ID_Name, 0, ID_TCost FROM sd
  WHERE ID_Level = 1 AND ID_SundryPos IN ('1', '2', '3', '4', '5', '6') AND IFNULL(ID_Kind, '') <> %5),
g AS (SELECT cd, MIN(place) AS place, MAX(name) AS name, EXACT_TOTAL(ori) AS ori, EXACT_TOTAL(sub) AS sub FROM k GROUP BY cd)
SELECT * FROM (
  SELECT CAST(n.QL_Num AS TEXT) AS qz_Pos, CAST(n.QL_Num AS TEXT) AS qz_Class, '1' AS qz_DetailCd, -1 AS qz_Ord,
         CASE n.QL_Num WHEN 1 THEN '직접재료비' WHEN 2 THEN '직접노무비' ELSE '산출경비' END AS qz_Name,
         (SELECT CASE n.QL_Num WHEN 1 THEN BD_MCost WHEN 2 THEN BD_LCost ELSE BD_ECost END FROM f) AS qz_Ori,
         0 AS qz_Sub
  FROM n
  UNION ALL
  SELECT place, place, CAST(cd AS TEXT), cd, name, ori, sub FROM g WHERE place IN ('1', '2', '3')
  UNION ALL
  SELECT CAST(n.QL_Num AS TEXT), CAST(n.QL_Num AS TEXT), 's', 9223372036854775807, '[소 계]',
         IFNULL((SELECT CASE n.QL_Num WHEN 1 THEN BD_MCost WHEN 2 THEN BD_LCost ELSE BD_ECost END FROM f), 0) +
           (SELECT EXACT_TOTAL(BD_TCost) FROM p WHERE BD_Level = 1 AND BD_Kind = %1 AND BD_SundryPos = CAST(n.QL_Num AS TEXT)),
         (SELECT EXACT_TOTAL(ID_TCost) FROM sd WHERE ID_Level = 1 AND ID_Kind = %1 AND ID_SundryPos = CAST(n.QL_Num AS TEXT))
  FROM n
  UNION ALL
  SELECT '3', '4', 's', 9223372036854775807, '[계]',
         (SELECT EXACT_TOTAL(BD_TCost) FROM p WHERE BD_Level = 1 AND (BD_DetailCd = (SELECT BD_DetailCd FROM f)
                                            OR (BD_Kind = %1 AND BD_SundryPos < '4'))),
         (SELECT EXACT_TOTAL(ID_TCost) FROM sd WHERE (ID_Class = %3 AND ID_Kind = %4)
                                            OR (ID_Level = 1 AND ID_Kind = %1 AND ID_SundryPos < '4'))
  UNION ALL
  SELECT '4', '5', CAST(cd AS TEXT), cd, name, ori, sub FROM g WHERE place = '4'
  UNION ALL
  SELECT '5', '6', CAST(cd AS TEXT), cd, name, ori, sub FROM g WHERE place = '5'
  UNION ALL
  SELECT '6', '6', 's', 9223372036854775807, '[총합계]',
         (SELECT EXACT_TOTAL(BD_TCost) FROM p WHERE BD_Level = 1 AND (BD_DetailCd = (SELECT BD_DetailCd FROM f)
                                            OR (BD_Kind IN %2 AND BD_SundryPos < '6'))),
         (SELECT EXACT_TOTAL(ID_TCost) FROM sd WHERE (ID_Class = %3 AND ID_Kind = %4)
                                            OR (ID_Level = 1 AND ID_Kind IN %2 AND ID_SundryPos < '6'))
  UNION ALL
  SELECT '7', '7', CAST(cd AS TEXT), cd, name, ori, sub FROM g WHERE place = '6'
  UNION ALL
  SELECT '7', '8', 's', 9223372036854775807, '[도급비계]',
         (SELECT EXACT_TOTAL(BD_TCost) FROM p WHERE BD_Level = 1 AND (BD_DetailCd = (SELECT BD_DetailCd FROM f)
                                            OR BD_Kind IN %2)),
         (SELECT EXACT_TOTAL(ID_TCost) FROM sd WHERE (ID_Class = %3 AND ID_Kind = %4)
                                            OR (ID_Level = 1 AND ID_Kind IN %2))
)
ORDER BY qz_Pos, qz_Class, qz_Ord, qz_DetailCd
)")
                             .arg(KindSql(RowKind::Sundry), KindSql(kRateExemptKinds), kItemClassSql,
                                  KindSql(RowKind::Work), KindSql(RowKind::GovWorkType));

// As the statement shows amounts: empty for 0.
QString Shown(long double v) { return v == 0 ? QString() : FormatAmount(v); }
// The base rows carry no subcontracted split: their subcontract side reads 0.
QString ShownSubcontract(const InciStatementRow& r) {
    // Base rows always go through FormatAmount, so Shown never blanks their subcontract cell.
    return r.base ? FormatAmount(r.subcontract) : Shown(r.subcontract);
}

}  // namespace

// The part is bound to :p_P, which both p and sd read. Columns are read by index: 0 pos, 1 class,
// 2 detail code, 3 ord, 4 name, 5 contract, 6 subcontract. Amounts are rounded as currency first,
// then to whole won.
std::vector<InciStatementRow> LoadPartIncidental(tv::db::Connection& db, qint64 part) {
    tv::db::Query q(db);
    q.SetSQL(kInciSql);
    q.SetParam(QStringLiteral("p_P"), part);
    std::vector<InciStatementRow> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        InciStatementRow r;
        r.pos = q.FieldByIndex(0).AsString();
        r.cls = q.FieldByIndex(1).AsString();
        r.detailCd = q.FieldByIndex(2).AsString();
        r.name = q.FieldByIndex(4).AsString();
        // place and role come from the shared statement helpers; WriteInciGrid passes them to the
        // labels.
        r.place = StatementPosOf(r.pos);
        r.role = StatementRoleOf(r.pos, r.cls, r.detailCd);
        r.contract = RoundWon(tv::db::RoundCurrency(q.FieldByIndex(5).AsFloat()));
        r.subcontract = RoundWon(tv::db::RoundCurrency(q.FieldByIndex(6).AsFloat()));
        // Only the three base lines from n carry ord -1. Rate rows carry their code, and sum lines
        // carry the largest ord.
        r.base = q.FieldByIndex(3).AsInteger() == -1;
        rows.push_back(std::move(r));
    }
    return rows;
}

// Columns are set only on an empty grid. Merges from an earlier write are split before the row
// count changes, then the header merge is made again. Row 0 is the header, so line i goes to row i
// + 1.
void WriteInciGrid(tv::grid::GridModel& g, const std::vector<InciStatementRow>& rows) {
    g.beginUpdate();
    if (g.columnCount() == 0) g.setColumns(InciStatementColumns());
    g.splitAllCells();
    g.setRowCount(int(rows.size()) + 1);
    g.clearRows(1, int(rows.size()));
    g.mergeCells(0, 0, 3, 1);
    StatementLabels labels(g);
    for (size_t i = 0; i < rows.size(); ++i) {
        const InciStatementRow& r = rows[i];
        const int row = int(i) + 1;
        g.setCell(QStringLiteral("qz_Name"), row, r.name);
        g.setCell(QStringLiteral("qz_OriTCost"), row, Shown(r.contract));
        g.setCell(QStringLiteral("qz_TCost"), row, ShownSubcontract(r));
        g.setCell(QStringLiteral("qz_Pos"), row, r.pos);
        g.setCell(QStringLiteral("qz_DetailCd"), row, r.detailCd);
        labels.Row(row, r.place, r.role, r.name);
    }
    g.endUpdate();
}

}  // namespace tv::costaccount
