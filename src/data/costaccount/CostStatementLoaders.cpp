#include "data/costaccount/CostStatementLoaders.h"

#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace tv::costaccount {

// The rows of a statement's scope kept apart (k: rate rows and level-1 rows after [계], r: the
// rate rows) and its sums (t), as common table expressions over a CTE s of the scope's rows
// (cd, lvl, cls, kind, place, mc, lc, ec, tc and the multiplier q).
QString StatementSumsCtes() {
    return QStringLiteral(R"(
k AS MATERIALIZED (SELECT * FROM s WHERE (cls = 'S' AND kind = '6') OR (lvl = 1 AND place IN ('4', '6'))),
r AS (SELECT * FROM k WHERE cls = 'S' AND kind = '6'),
t AS MATERIALIZED (SELECT
    TOTAL(CASE WHEN cls = 'S' AND kind IN ('0', '7') THEN mc * q END) AS sm,
    TOTAL(CASE WHEN cls = 'S' AND kind IN ('0', '7') THEN lc * q END) AS sl,
    TOTAL(CASE WHEN cls = 'S' AND kind IN ('0', '7') THEN ec * q END) AS se,
    TOTAL(CASE WHEN cls = 'S' AND kind IN ('0', '7') THEN tc * q END) AS st,
    TOTAL(kind = '4') AS nps,
    TOTAL(kind = '5') AS nex,
    MAX(CASE WHEN kind = '4' THEN cd END) AS cps,
    MAX(CASE WHEN kind = '5' THEN cd END) AS cex,
    TOTAL(CASE WHEN cls = 'S' AND kind = '4' THEN tc * q END) AS ps,
    TOTAL(CASE WHEN cls = 'S' AND kind = '5' THEN tc * q END) AS ex,
    TOTAL(CASE WHEN cls = 'S' AND kind IN ('0', '4', '5', '7') AND (place < '6' OR place IS NULL OR place = '')
               THEN tc * q END) AS igt,
    TOTAL(CASE WHEN cls = 'S' AND kind IN ('0', '4', '5', '7') THEN tc * q END) AS ict,
    TOTAL(CASE WHEN cls = 'S' AND kind = '6' AND place = '1' THEN tc END) AS r1,
    TOTAL(CASE WHEN cls = 'S' AND kind = '6' AND place = '2' THEN tc END) AS r2,
    TOTAL(CASE WHEN cls = 'S' AND kind = '6' AND place = '3' THEN tc END) AS r3,
    TOTAL(CASE WHEN cls = 'S' AND kind = '6' AND place < '4' THEN tc END) AS rb4,
    TOTAL(CASE WHEN cls = 'S' AND kind = '6' AND (place < '6' OR place IS NULL OR place = '') THEN tc END) AS rgt,
    TOTAL(CASE WHEN cls = 'S' AND kind = '6' THEN tc END) AS rct
  FROM s),
)");
}

namespace {

// The statement of one scope; %1 the table, %2 its column prefix, %3 its key column. Only these
// fixed names are pasted; the code is bound.
const QString kScopeStatementSql = QString(QStringLiteral(R"(
WITH s AS (
  SELECT %2_DetailCd AS cd, %2_Level AS lvl, %2_Class AS cls, %2_Kind AS kind, %2_SundryPos AS place,
         %2_Name AS name, %2_Qty AS rate, %2_SumPQty AS q, %2_MCost AS mc, %2_LCost AS lc, %2_ECost AS ec,
         %2_TCost AS tc
  FROM %1 WHERE %3 = :p_Cd),
-- the few sundry and level-1 rows, kept apart so that the bill is read once more only
{SUMS}n AS (SELECT QL_Num FROM QZ_Loop WHERE QL_Num >= 1 AND QL_Num < 4)
SELECT * FROM (
  SELECT CAST(n.QL_Num AS TEXT) AS qz_Pos, '0' AS qz_Class, '0' AS qz_DetailCd, 0 AS qz_Ord,
         CASE n.QL_Num WHEN 1 THEN '직접재료비' WHEN 2 THEN '직접노무비' ELSE '산출경비' END AS qz_Name,
         CASE n.QL_Num WHEN 1 THEN t.sm WHEN 2 THEN t.sl ELSE t.se END AS qz_SumTCost,
         0 AS qz_Ratio, NULL AS qz_TargetID, '' AS qz_Kind, 0 AS qz_WritePart
  FROM n, t
  UNION ALL
  SELECT CAST(place AS TEXT), CAST(place AS TEXT), CAST(cd AS TEXT), cd, name, tc, rate, CAST(q AS INTEGER), '', :p_Cd
  FROM r WHERE place IN ('1', '2', '3')
  UNION ALL
  SELECT CAST(n.QL_Num AS TEXT), CAST(n.QL_Num AS TEXT), 's', 9223372036854775807, '[소 계]',
         CASE n.QL_Num WHEN 1 THEN t.sm + t.r1 WHEN 2 THEN t.sl + t.r2 ELSE t.se + t.r3 END, 0, NULL, '', 0
  FROM n, t
  UNION ALL
  SELECT '3', '4', 's', 9223372036854775807, '[계]', t.st + t.rb4, 0, NULL, '', 0 FROM t
  UNION ALL
  SELECT '4', '4', CAST(MAX(cd) AS TEXT), MAX(cd), name, TOTAL(tc), 0, NULL, '',
         CASE WHEN COUNT(*) = 1 THEN :p_Cd ELSE 0 END
  FROM k WHERE lvl = 1 AND place = '4' GROUP BY name
  UNION ALL
  SELECT '5', '5', '0', 0, '미확정설계공종(PS)', t.ps, 0, NULL, '4', 0 FROM t WHERE t.nps > 0
  UNION ALL
  SELECT '5', '6', '0', 0, '제요율적용제외공종', t.ex, 0, NULL, '5', 0 FROM t WHERE t.nex > 0
  UNION ALL
  SELECT '6', '7', 's', 9223372036854775807, '[총합계]', t.igt + t.rgt, 0, NULL, '', 0 FROM t
  UNION ALL
  SELECT '7', '7', CAST(cd AS TEXT), cd, name, tc, rate, CAST(q AS INTEGER), '', :p_Cd
  FROM k WHERE lvl = 1 AND place = '6'
  UNION ALL
  SELECT '8', '8', 's', 9223372036854775807, '[도급비계]', t.ict + t.rct, 0, NULL, '', 0 FROM t
  %4
)
ORDER BY qz_Pos, qz_Class, qz_Ord, qz_DetailCd
)")).replace(QStringLiteral("{SUMS}"), StatementSumsCtes());

const QString kLastRowSql = QStringLiteral(
    "UNION ALL SELECT '9', '9', '_', 9223372036854775807, '[도급자설치 관급자재대(부가가치세별도)]', "
    "(SELECT TOTAL(BP_GovSupp) FROM Bid_Part WHERE BP_Cd = :p_Cd), 0, NULL, '', 0");

}  // namespace

void LoadScopeStatement(tv::db::Connection& db, LoadContext& context, std::vector<StatementRow>& rows,
                        StatementSums& /*sums*/) {
    static const QString partSql = kScopeStatementSql.arg(QStringLiteral("Bid_Detail"), QStringLiteral("BD"),
                                                          QStringLiteral("BP_Cd"), kLastRowSql);
    static const QString itemSql = kScopeStatementSql.arg(QStringLiteral("Alternative_Detail"), QStringLiteral("AD"),
                                                          QStringLiteral("AM_Cd"), QString());
    tv::db::Query q(db);
    q.SetSQL(context.item ? itemSql : partSql);
    q.SetParam(QStringLiteral("p_Cd"), context.mainPart);
    q.Open();
    rows.clear();
    for (; !q.Eof(); q.Next()) {
        StatementRow r;
        r.pos = q.FieldByName(QStringLiteral("qz_Pos")).AsString();
        r.cls = q.FieldByName(QStringLiteral("qz_Class")).AsString();
        r.detailCd = q.FieldByName(QStringLiteral("qz_DetailCd")).AsString();
        r.name = q.FieldByName(QStringLiteral("qz_Name")).AsString();
        r.kind = q.FieldByName(QStringLiteral("qz_Kind")).AsString();
        r.amount = tv::db::RoundCurrency(q.FieldByName(QStringLiteral("qz_SumTCost")).AsFloat());
        r.amountText = r.amount == 0 ? QString() : FormatAmount(r.amount);  // a zero sum shows empty
        const tv::db::Field target = q.FieldByName(QStringLiteral("qz_TargetID"));
        r.hasBaseCode = !target.IsNull();
        r.baseCode = int(target.AsInteger());
        r.ratio = q.FieldByName(QStringLiteral("qz_Ratio")).AsFloat();
        r.writePart = q.FieldByName(QStringLiteral("qz_WritePart")).AsInteger();
        rows.push_back(std::move(r));
    }
}

}  // namespace tv::costaccount
