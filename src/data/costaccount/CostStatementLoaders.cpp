/*
 * Builds the cost statement of one bid part or one alternative item in two steps. ScanBill runs
 * one forward query over Bid_Detail and/or Alternative_Detail and classifies each row with bits
 * worked out in SQL. It folds each row into per-scope ScanSums keyed by (alternative item, code):
 * cost sums weighted by the quantity multiplier, counts and highest codes of PS and excluded rows,
 * and the row ids of statement rows. The sums and row-id arrays pass through LoadContext
 * (KeepScan, ScanOf), and BindScan binds them as parameters of the common table expressions from
 * StatementSumsCtes. LoadScopeStatement scans only when the context holds no sums yet, then runs
 * the statement query and turns each result row into a StatementRow.
 */
#include "data/costaccount/CostStatementLoaders.h"

#include "data/BillRow.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/ExactSum.h"
#include "platform/db/Query.h"

#include <cmath>
#include <iterator>
#include <optional>
#include <tuple>

namespace tv::costaccount {

namespace {

// This order fixes the positions in BillScan::sums (ScanSums::Scan) and the parameter names
// :p_<name> that BindScan binds and StatementSumsCtes reads, so all three change together.
const char* const kScanSumNames[] = {"sm", "sl", "se", "st", "nps", "nex", "cps", "cex", "ps", "ex"};
constexpr int kScanSumCount = int(std::size(kScanSumNames));
constexpr int kFirstCode = 6, kLastCode = 7;  // cps and cex: codes, bound as whole numbers

using tv::data::KindSql;
using tv::data::kItemClassSql;
using tv::data::RowKind;

// The statement rows a scan finds by row id and the statement query checks again: the sundry
// items, and the rows of the first level in the places "4" and "6"; over the given columns.
QString StatementRowCondition(const QString& cls, const QString& kind, const QString& lvl, const QString& place) {
    // %5 and %6 take the item class and the sundry kind, so the first branch picks sundry item
    // rows (the rate rows) and the second picks level-1 rows of places 4 and 6 of any class.
    return QStringLiteral("((%1 = %5 AND %2 = %6) OR (%3 = 1 AND %4 IN ('4', '6')))")
        .arg(cls, kind, lvl, place, kItemClassSql, KindSql(RowKind::Sundry));
}

// What the scan needs to know of a row, as bits worked out by SQLite: an item row of class "S"
// and its kind, and the statement rows (read later by row id).
enum RowBits {
    // Each value is its own bit, so RowBitsSql can OR them and AddRow can test each alone; one
    // CASE on the kind sets at most one of kDirect, kPs and kExcluded.
    kItemRow = 1,   // class "S"
    kDirect = 2,    // kind "0" or "7"
    kPs = 4,        // kind "4"
    kExcluded = 8,  // kind "5"
    kStatementRow = 64,
};

// The RowBits of a row whose columns begin with `p`.
QString RowBitsSql(const QString& p) {
    QString kindBits;
    const auto bit = [&kindBits](RowKind k, RowBits b) {
        kindBits += QStringLiteral(" WHEN %1 THEN %2").arg(KindSql(k), QString::number(int(b)));
    };
    // One WHEN branch per direct-cost kind, each mapping to kDirect.
    for (const RowKind k : tv::data::kDirectCostKinds) bit(k, kDirect);
    bit(RowKind::PsWorkType, kPs);
    bit(RowKind::Excluded, kExcluded);
    // IFNULL turns a NULL class into 0, because NULL | x would make the whole value NULL; an
    // unmatched or NULL kind and a NULL condition fall to ELSE 0. Example: an item row of a direct
    // kind that is no statement row gives 1 | 2 | 0 = 3.
    return QStringLiteral("IFNULL(%1Class = %2, 0) | CASE %1Kind%3 ELSE 0 END | CASE WHEN %4 THEN %5 ELSE 0 END")
        .arg(p, kItemClassSql, kindBits,
             StatementRowCondition(p + QStringLiteral("Class"), p + QStringLiteral("Kind"), p + QStringLiteral("Level"),
                                   p + QStringLiteral("SundryPos")),
             QString::number(int(kStatementRow)));
}

// The bill rows of one table as the scan reads them; %1 source, %2 table, %3 prefix, %4 scope
// column, %5 the condition, %6 the row bits.
QString ScanRowsSql(bool item, const QString& where) {
    const QString prefix = item ? QStringLiteral("AD_") : QStringLiteral("BD_");
    // A NULL SumPQty counts as a multiplier of 1. The source column is 0 for Bid_Detail and 1 for
    // Alternative_Detail, and it also indexes ScanSums::rows.
    return QStringLiteral(
               "SELECT %1, %4, %6, "
               "IFNULL(%3SumPQty, 1), %3MCost, %3LCost, %3ECost, %3TCost, %3DetailCd, rowid FROM %2 WHERE %5")
        .arg(item ? QStringLiteral("1") : QStringLiteral("0"),
             item ? QStringLiteral("Alternative_Detail") : QStringLiteral("Bid_Detail"), prefix,
             item ? QStringLiteral("AM_Cd") : QStringLiteral("BP_Cd"), where, RowBitsSql(prefix));
}
// These must match the SELECT list of ScanRowsSql position by position, since AddRow and ScanBill
// read fields by index.
enum ScanColumn { kSrc, kScope, kBits, kQty, kMCost, kLCost, kECost, kTCost, kCode, kRowId };

// The sums of kScanSumNames over the rows of a scope. An item row counts with the quantities of
// its groups; rate rows are summed by the statement query, unweighted.
struct ScanSums {
    tv::db::ExactSum sm, sl, se, st, ps, ex;
    // Counts of the rows of kind PS and of the excluded kind, of any class.
    double nps = 0, nex = 0;
    // The highest non-null detail code among those rows; empty until one is met.
    std::optional<qint64> cps, cex;
    QStringList rows[2];  // row ids of the statement rows of Bid_Detail and Alternative_Detail

    void Add(const ScanSums& o) {
        for (auto [to, from] :
             {std::pair{&sm, &o.sm}, {&sl, &o.sl}, {&se, &o.se}, {&st, &o.st}, {&ps, &o.ps}, {&ex, &o.ex}})
            to->Add(*from);
        nps += o.nps;
        nex += o.nex;
        for (auto [to, from] : {std::pair{&cps, &o.cps}, {&cex, &o.cex}})
            if (from->has_value() && (!to->has_value() || **from > **to)) *to = *from;
        rows[0] += o.rows[0];
        rows[1] += o.rows[1];
    }
    BillScan Scan() const {
        BillScan scan;
        // A missing code becomes NaN so that BindScan can bind NULL for it.
        const auto code = [](const std::optional<qint64>& c) { return c ? double(*c) : std::nan(""); };
        scan.sums = {sm.Value(), sl.Value(), se.Value(), st.Value(), nps,
                     nex,        code(cps),  code(cex),  ps.Value(), ex.Value()};
        // Row ids joined as a JSON array for json_each; ids 5 and 9 give "[5,9]", and no rows give
        // "[]".
        scan.partRows = QLatin1Char('[') + rows[0].join(QLatin1Char(',')) + QLatin1Char(']');
        scan.itemRows = QLatin1Char('[') + rows[1].join(QLatin1Char(',')) + QLatin1Char(']');
        return scan;
    }
};

void AddRow(const tv::db::Query& q, ScanSums& s) {
    const qint64 bits = q.FieldByIndex(kBits).AsInteger();
    const bool item = bits & kItemRow;
    // Example: SumPQty 2 and MCost 1500 add 3000 to sm.
    const auto weighted = [&](ScanColumn c) { return q.FieldByIndex(c).AsFloat() * q.FieldByIndex(kQty).AsFloat(); };
    if (item && (bits & kDirect)) {
        s.sm.Add(weighted(kMCost));
        s.sl.Add(weighted(kLCost));
        s.se.Add(weighted(kECost));
        s.st.Add(weighted(kTCost));
    }
    // Counts and codes take every PS or excluded row, while ps and ex below sum only the item rows
    // among them.
    for (auto [kind, n, c] : {std::tuple{kPs, &s.nps, &s.cps}, {kExcluded, &s.nex, &s.cex}}) {
        if (!(bits & kind)) continue;
        *n += 1;
        const tv::db::Field code = q.FieldByIndex(kCode);
        if (!code.IsNull() && (!c->has_value() || code.AsInteger() > **c)) *c = code.AsInteger();
    }
    if (item && (bits & kPs)) s.ps.Add(weighted(kTCost));
    if (item && (bits & kExcluded)) s.ex.Add(weighted(kTCost));
    // The source (0 or 1) picks the row-id list of its table.
    if (bits & kStatementRow) s.rows[q.FieldByIndex(kSrc).AsInteger()] << q.FieldByIndex(kRowId).AsString();
}

}  // namespace

BillScans ScanBill(tv::db::Connection& db, const QString& partWhere, const QString& itemWhere,
                   const std::vector<std::pair<QString, QVariant>>& params) {
    QStringList sources;
    // An empty condition leaves that table out; with both empty no query runs, and the result
    // holds only an empty all scan.
    if (!partWhere.isEmpty()) sources << ScanRowsSql(false, partWhere);
    if (!itemWhere.isEmpty()) sources << ScanRowsSql(true, itemWhere);
    std::map<ScopeKey, ScanSums> scopes;
    if (!sources.isEmpty()) {
        tv::db::Query q(db);
        q.SetSQL(sources.join(QStringLiteral(" UNION ALL ")));
        for (const auto& [name, value] : params) q.SetParam(name, value);
        // The rows come in any order: the sums are exact.
        ScanSums* current = nullptr;
        // current caches the map entry of the last key. std::map keeps element addresses on
        // insertion, so the pointer stays valid and the map is searched only when the key changes.
        ScopeKey key{false, 0};
        for (q.OpenForward(); !q.Eof(); q.Next()) {
            const ScopeKey rowKey{q.FieldByIndex(kSrc).AsInteger() == 1, q.FieldByIndex(kScope).AsInteger()};
            if (!current || rowKey != key) {
                key = rowKey;
                current = &scopes[key];
            }
            AddRow(q, *current);
        }
    }
    BillScans out;
    ScanSums all;
    // Each scope is also merged into all, so all covers every row read.
    for (const auto& [key, sums] : scopes) {
        out.scopes[key] = sums.Scan();
        all.Add(sums);
    }
    out.all = all.Scan();
    return out;
}

QString StatementSumsCtes() {
    QStringList values;
    // One ":p_name AS name" per scan sum, making i a single row of the bound values.
    for (const char* name : kScanSumNames) values << QStringLiteral(":p_%1 AS %1").arg(QLatin1String(name));
    values << QStringLiteral(":p_sd AS sd");
    // The text ends with a comma after t, so it must follow WITH and be followed by another CTE. k
    // checks the statement condition again on the rows fetched by id, and r keeps the rate rows. t
    // rounds each rate row's cost to the won before summing by place, compared as text: r1 to r3
    // for places 1 to 3, b4 below '4', ra4 from '4' below '6' plus NULL places, ra6 from '6'.
    return QStringLiteral(R"(
i AS (SELECT %1),
s AS MATERIALIZED (
  SELECT BD_DetailCd AS cd, BD_Level AS lvl, BD_Class AS cls, BD_Kind AS kind, BD_SundryPos AS place,
         BD_Name AS name, BD_Qty AS rate, BD_SumPQty AS q, BD_TCost AS tc
  FROM Bid_Detail WHERE rowid IN (SELECT value FROM json_each(:p_PartRows))
  UNION ALL
  SELECT AD_DetailCd, AD_Level, AD_Class, AD_Kind, AD_SundryPos, AD_Name, AD_Qty, AD_SumPQty, AD_TCost
  FROM Alternative_Detail WHERE rowid IN (SELECT value FROM json_each(:p_ItemRows))),
k AS MATERIALIZED (SELECT * FROM s WHERE %2),
r AS (SELECT * FROM k WHERE cls = %3 AND kind = %4),
t AS MATERIALIZED (SELECT i.*, i.sm + i.sl + i.se + i.sd + w.b4 AS nt, w.* FROM i, (SELECT
    EXACT_TOTAL(CASE WHEN place = '1' THEN ROUND(tc) END) AS r1,
    EXACT_TOTAL(CASE WHEN place = '2' THEN ROUND(tc) END) AS r2,
    EXACT_TOTAL(CASE WHEN place = '3' THEN ROUND(tc) END) AS r3,
    EXACT_TOTAL(CASE WHEN place < '4' THEN ROUND(tc) END) AS b4,
    EXACT_TOTAL(CASE WHEN NOT place < '4' AND place < '6' OR place IS NULL THEN ROUND(tc) END) AS ra4,
    EXACT_TOTAL(CASE WHEN NOT place < '6' THEN ROUND(tc) END) AS ra6
  FROM r) AS w),
)")
        .arg(values.join(QStringLiteral(", ")),
             StatementRowCondition(QStringLiteral("cls"), QStringLiteral("kind"), QStringLiteral("lvl"),
                                   QStringLiteral("place")),
             kItemClassSql, KindSql(RowKind::Sundry));
}

void BindScan(tv::db::Query& q, const BillScan& scan) {
    for (int i = 0; i < kScanSumCount; ++i) {
        // A sums vector shorter than the names binds 0 for the missing entries, codes included.
        const double v = i < int(scan.sums.size()) ? scan.sums[size_t(i)] : 0.0;
        QVariant value(double(WholeWon(v)));
        // The code entries cps and cex are bound as integers, NaN as NULL; every other sum is
        // rounded by WholeWon.
        if (i >= kFirstCode && i <= kLastCode) value = std::isnan(v) ? QVariant() : QVariant(qint64(v));
        q.SetParam(QStringLiteral("p_") + QLatin1String(kScanSumNames[i]), value);
    }
    const auto sum = [&](int i) { return i < int(scan.sums.size()) ? scan.sums[size_t(i)] : 0.0; };
    // sd comes from the unrounded first four sums.
    q.SetParam(QStringLiteral("p_sd"), double(DirectRest(sum(0), sum(1), sum(2), sum(3))));
    q.SetParam(QStringLiteral("p_PartRows"), scan.partRows);
    q.SetParam(QStringLiteral("p_ItemRows"), scan.itemRows);
}

void KeepScan(LoadContext& context, const BillScan& scan) {
    context.itemSums = scan.sums;
    // Only the row ids of the table chosen by context.item are kept, so ScanOf gives "[]" for the
    // other table.
    context.rateRows = context.item ? scan.itemRows : scan.partRows;
}

BillScan ScanOf(const LoadContext& context) {
    BillScan scan;
    scan.sums = context.itemSums;
    (context.item ? scan.itemRows : scan.partRows) = context.rateRows;
    return scan;
}

namespace {

// The statement of one scope from its scan; {LAST} the last row of a part. The code is bound.
const QString kScopeStatementSql = QString(QStringLiteral(R"(
WITH {SUMS}n AS (SELECT QL_Num FROM QZ_Loop WHERE QL_Num >= 1 AND QL_Num < 4)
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
  SELECT '3', '4', 's', 9223372036854775807, '[계]', t.nt, 0, NULL, '', 0 FROM t
  UNION ALL
  SELECT '4', '4', CAST(MAX(cd) AS TEXT), MAX(cd), name, TOTAL(ROUND(tc)), 0, NULL, '',
         CASE WHEN COUNT(*) = 1 THEN :p_Cd ELSE 0 END
  FROM k WHERE lvl = 1 AND place = '4' GROUP BY name
  UNION ALL
  SELECT '5', '5', '0', 0, '미확정설계공종(PS)', t.ps, 0, NULL, '4', 0 FROM t WHERE t.nps > 0
  UNION ALL
  SELECT '5', '6', '0', 0, '제요율적용제외공종', t.ex, 0, NULL, '5', 0 FROM t WHERE t.nex > 0
  UNION ALL
  SELECT '6', '7', 's', 9223372036854775807, '[총합계]', t.nt + t.ra4 + t.ps + t.ex, 0, NULL, '', 0 FROM t
  UNION ALL
  SELECT '7', '7', CAST(cd AS TEXT), cd, name, tc, rate, CAST(q AS INTEGER), '', :p_Cd
  FROM k WHERE lvl = 1 AND place = '6'
  UNION ALL
  SELECT '8', '8', 's', 9223372036854775807, '[도급비계]', t.nt + t.ra4 + t.ps + t.ex + t.ra6, 0, NULL, '', 0 FROM t
  {LAST}
)
ORDER BY qz_Pos, qz_Class, qz_Ord, qz_DetailCd
)"))
                                       .replace(QStringLiteral("{SUMS}"), StatementSumsCtes());

// Appended only to the part statement: the sum of BP_GovSupp over the part's Bid_Part rows, where
// TOTAL gives 0.0 if there are none.
const QString kLastRowSql = QStringLiteral(
    "UNION ALL SELECT '9', '9', '_', 9223372036854775807, '[도급자설치 관급자재대(부가가치세별도)]', "
    "(SELECT TOTAL(BP_GovSupp) FROM Bid_Part WHERE BP_Cd = :p_Cd), 0, NULL, '', 0");

}  // namespace

StatementRow ReadStatementRow(const tv::db::Query& q) {
    StatementRow r;
    r.pos = q.FieldByName(QStringLiteral("qz_Pos")).AsString();
    r.cls = q.FieldByName(QStringLiteral("qz_Class")).AsString();
    r.detailCd = q.FieldByName(QStringLiteral("qz_DetailCd")).AsString();
    r.name = q.FieldByName(QStringLiteral("qz_Name")).AsString();
    r.amount = WholeWon(q.FieldByName(QStringLiteral("qz_SumTCost")).AsFloat());
    r.amountText = r.amount == 0 ? QString() : FormatAmount(r.amount);  // a zero sum shows empty
    r.kind = q.FieldByName(QStringLiteral("qz_Kind")).AsString();
    r.Place();
    return r;
}

void LoadScopeStatement(tv::db::Connection& db, LoadContext& context, std::vector<StatementRow>& rows,
                        StatementSums& /*sums*/) {
    // Built once per process. The query sorts by the text qz_Pos, then qz_Class, qz_Ord and
    // qz_DetailCd. Every sum row has the largest 64-bit ord, so it follows the rows of its
    // position and class. PS and excluded rows appear only when their counts are above 0. Place-4
    // rows are grouped by name, and only a one-row group gets the code as its write part.
    static const QString partSql = QString(kScopeStatementSql).replace(QLatin1String("{LAST}"), kLastRowSql);
    static const QString itemSql = QString(kScopeStatementSql).replace(QLatin1String("{LAST}"), QString());
    // Scan() always yields ten sums, even with no rows, so once kept they stop later loads with
    // this context from scanning again.
    if (context.itemSums.empty()) {
        const QString where = context.item ? QStringLiteral("AM_Cd = :p_Cd") : QStringLiteral("BP_Cd = :p_Cd");
        // Only the context's own table gets a condition, with p_Cd as its code.
        KeepScan(context, ScanBill(db, context.item ? QString() : where, context.item ? where : QString(),
                                   {{QStringLiteral("p_Cd"), context.mainPart}})
                              .all);
    }
    tv::db::Query q(db);
    q.SetSQL(context.item ? itemSql : partSql);
    q.SetParam(QStringLiteral("p_Cd"), context.mainPart);
    BindScan(q, ScanOf(context));
    q.Open();
    rows.clear();
    for (; !q.Eof(); q.Next()) {
        StatementRow r = ReadStatementRow(q);
        const tv::db::Field target = q.FieldByName(QStringLiteral("qz_TargetID"));
        // qz_TargetID holds CAST(q AS INTEGER) only for the rate rows of places 1 to 3 and the
        // place-6 rows (position 7); every other row gives NULL here.
        r.hasBaseCode = !target.IsNull();
        r.baseCode = int(target.AsInteger());
        // qz_Ratio carries the rate column of those same rows and 0 on the others.
        r.ratio = q.FieldByName(QStringLiteral("qz_Ratio")).AsFloat();
        r.writePart = q.FieldByName(QStringLiteral("qz_WritePart")).AsInteger();
        rows.push_back(std::move(r));
    }
}

}  // namespace tv::costaccount
