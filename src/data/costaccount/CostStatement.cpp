/*
 * Builds, recomputes and stores the cost statement of a bid, a part or an alternative item.
 * LoadPlainStatement scans the bill once for the item sums and the rate-row ids, keeps both in the
 * LoadContext, and runs one UNION ALL query that yields every statement row in order.
 * CostStatement::Load runs the policy's loader, places each row, and derives the StatementSums and
 * each row's amount net of purchase tax. RecalcSundryRates recomputes the rate rows from those
 * sums, stores each change and carries it into the subtotals and the rows after [총합계]. The four
 * operations each commit one savepoint only at their end.
 */
#include "data/costaccount/CostStatement.h"

#include "data/BidDetailStore.h"
#include "data/BidInfo.h"
#include "data/BillRow.h"
#include "data/altinci/AlterDetailStore.h"
#include "data/costaccount/CostAccountAssessed.h"
#include "data/costaccount/CostAccountView.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

using tv::data::kDirectCostKinds;
using tv::data::KindSql;
using tv::data::kItemClassSql;
using tv::data::kPsAndExcludedKinds;
using tv::data::RowKind;

namespace tv::costaccount {

using tv::data::IsKind;
using tv::grid::GridModel;

namespace {

// The formula text of base code 3: five lines padded with blanks. FormulaRowSize gives it the
// SafetyBlock height so every line shows.
const QString kCode3Text = QStringLiteral(
    "※관급포함시 : ⓑ와 ⓒ비교후 적은금액 적용\r\n"
    "─────────────────────\r\n"
    "  ⓐ.일반경우[재료비+직접노무비]*요율     \r\n"
    "  ⓑ.ⓐ의 1.2배                           \r\n"
    "  ⓒ.[재료비+직접노무비+관급자재대]*요율  ");
// The three-line formula text of base code 10; it matches its ThreeLines row size and the code-10
// branch of ComputedRateAmount.
const QString kCode10Text =
    QStringLiteral("공사이행보증서발급수수료 계상\r\n((재료비+직접노무비+산출경비)*요율\r\n + 430만원)*공사기간{년}");

// Texts returned in EntryResult::error; a lone carriage return breaks their lines.
const QString kDecimalMessage = QStringLiteral("금액에 소수점이 들어갔습니다.\r소수점 이하는 무시됩니다.");
const QString kBelowRateMessage =
    QStringLiteral("지정하는 요율보다 적은 금액입니다\r지정요율 이상의 금액으로 직접 입력하십시오");
const QString kNoNumberMessage = QStringLiteral("금액은 숫자로 입력하십시오.");

// A percentage of `base`: Pct(20,000,000, 3.5) = 700,000. Callers cut the result to the won.
long double Pct(long double base, long double rate) { return base * rate / 100; }

// The mask "###,###,###,###,###": whole won, empty for 0.
QString MaskText(long double value) {
    const QString text = FormatFloatMask(value, 0, 0, true);
    // A zero amount formats as "0", which becomes an empty string so zero rows show a blank cell.
    return text == QLatin1String("0") ? QString() : text;
}

// Digits without separators; used only to compare amount lengths in PadBlanks.
QString PlainNumber(long double value) { return FormatFloatMask(value, 0, 0, false); }

// Line breaks as a grid cell shows them.
QString ForDisplay(QString text) {
    // The CR LF pair goes first; replacing lone CRs first would turn each pair into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The statement rows, continuing the WITH of StatementSql, where n is places 1 to 3. For each
// place there is a base row (detail code '0') with the item sum, a position-'0' row carrying that
// place's purchase-tax part with detail code 1 to 3, its rate rows, and an [소 계] of item sum plus
// rate rows. Position-'0' rows 4 and 5 carry the PS and excluded tax parts. Sum rows take the
// largest 64-bit integer as qz_Ord, so they sort after every rate row of their position and class.
// [계] shares position 3 but has class 4, so it follows the expense subtotal.
const QString kStatementRowsSql = QStringLiteral(R"(
n AS (SELECT QL_Num FROM QZ_Loop WHERE QL_Num >= 1 AND QL_Num < 4)
SELECT * FROM (
  SELECT CAST(n.QL_Num AS TEXT) AS qz_Pos, '0' AS qz_Class, '0' AS qz_DetailCd, 0 AS qz_Ord,
         CASE n.QL_Num WHEN 1 THEN '직접재료비' WHEN 2 THEN '직접노무비' ELSE '산출경비' END AS qz_Name,
         CASE n.QL_Num WHEN 1 THEN t.sm WHEN 2 THEN t.sl ELSE t.se END AS qz_SumTCost,
         0 AS qz_Ratio, NULL AS qz_TargetID, 0 AS qz_DRate, '' AS qz_Memo, '' AS qz_Kind, 0 AS qz_WritePart
  FROM n, t
  UNION ALL
  SELECT '0', '0', CAST(n.QL_Num AS TEXT), n.QL_Num,
         CASE n.QL_Num WHEN 1 THEN '직접재료비' WHEN 2 THEN '직접노무비' ELSE '산출경비' END,
         CASE n.QL_Num WHEN 1 THEN t.tm WHEN 2 THEN t.tl ELSE t.te END, 0, NULL, 0, '', '', 0
  FROM n, t
  UNION ALL
  SELECT CAST(BD_SundryPos AS TEXT), CAST(BD_SundryPos AS TEXT), CAST(BD_DetailCd AS TEXT), BD_DetailCd, BD_Name,
         BD_TCost, BD_Qty, CAST(BD_SumPQty AS INTEGER), BD_DRate, BD_Memo, BD_EstimateGJ, BP_Cd
  FROM d WHERE BP_Cd = :p_BP_Cd AND BD_SundryPos IN ('1', '2', '3')
  UNION ALL
  SELECT CAST(n.QL_Num AS TEXT), CAST(n.QL_Num AS TEXT), 's', 9223372036854775807, '[소 계]',
         CASE n.QL_Num WHEN 1 THEN t.sm + t.r1 WHEN 2 THEN t.sl + t.r2 ELSE t.se + t.r3 END, 0, NULL, 0, '', '', 0
  FROM n, t
  UNION ALL
  SELECT '3', '4', 's', 9223372036854775807, '[계]', t.nt, 0, NULL, 0, '', '', 0 FROM t
  UNION ALL
  SELECT '4', '4', CAST(MAX(BD_DetailCd) AS TEXT), MAX(BD_DetailCd), BD_Name, TOTAL(ROUND(BD_TCost)), MAX(BD_Qty),
         CAST(MAX(BD_SumPQty) AS INTEGER), MAX(BD_DRate), MAX(BD_Memo), MAX(BD_EstimateGJ),
         CASE WHEN COUNT(*) = 1 AND MIN(BP_Cd) = :p_BP_Cd THEN MIN(BP_Cd) ELSE 0 END
  FROM d WHERE BD_Level = 1 AND BD_SundryPos = '4' GROUP BY BD_Name
  UNION ALL
  SELECT '5', '5', '0', 0, '미확정설계공종(PS)', t.ps, 0, NULL, 0, '', '4', 0 FROM t WHERE t.nps > 0
  UNION ALL
  SELECT '0', '5', '4', 4, '미확정설계공종(PS)', t.pst, 0, NULL, 0, '', '4', 0 FROM t WHERE t.nps > 0
  UNION ALL
  SELECT '5', '6', '0', 0, '제요율적용제외공종', t.ex, 0, NULL, 0, '', '5', 0 FROM t WHERE t.nex > 0
  UNION ALL
  SELECT '0', '6', '5', 5, '제요율적용제외공종', t.ext, 0, NULL, 0, '', '5', 0 FROM t WHERE t.nex > 0
  UNION ALL
  SELECT '6', '7', 's', 9223372036854775807, '[총합계]', t.nt + t.ra4 + t.ps + t.ex, 0, NULL, 0, '', '', 0 FROM t
  UNION ALL
  SELECT '7', '7', CAST(BD_DetailCd AS TEXT), BD_DetailCd, BD_Name, BD_TCost, BD_Qty, CAST(BD_SumPQty AS INTEGER),
         BD_DRate, BD_Memo, BD_EstimateGJ, CASE WHEN BP_Cd = :p_BP_Cd THEN BP_Cd ELSE 0 END
  FROM d WHERE BD_Level = 1 AND BD_SundryPos = '6'
  UNION ALL
  SELECT '8', '8', 's', 9223372036854775807, '[도급비계]', t.nt + t.ra4 + t.ps + t.ex + t.ra6, 0, NULL, 0, '', '', 0
  FROM t
  UNION ALL
  SELECT '9', '9', '_', 9223372036854775807, '[도급자설치 관급자재대(부가가치세별도)]',
         (SELECT EXACT_TOTAL(BP_GovSupp) FROM Bid_Part), 0, NULL, 0, '', '', 0
)
ORDER BY qz_Pos, qz_Class, qz_Ord, qz_DetailCd
)");

// The sums of the item rows and the row ids of the rate rows, in one scan of the bill (group rows
// of kinds 4 and 5 only count as PS or excluded rows being there). An item row counts with the
// quantities of its groups (BD_SumPQty), as the bill's total and its cover count it.
const QString kItemSumsSql =
    QStringLiteral(R"(
  SELECT
    EXACT_TOTAL(CASE WHEN BD_Kind IN %1 THEN BD_MCost * IFNULL(BD_SumPQty, 1) END) AS sm,
    EXACT_TOTAL(CASE WHEN BD_Kind IN %1 THEN BD_LCost * IFNULL(BD_SumPQty, 1) END) AS sl,
    EXACT_TOTAL(CASE WHEN BD_Kind IN %1 THEN BD_ECost * IFNULL(BD_SumPQty, 1) END) AS se,
    EXACT_TOTAL(CASE WHEN BD_Kind IN %1 AND BD_BuyTax = 1 THEN BD_MCost * IFNULL(BD_SumPQty, 1) END) AS tm,
    EXACT_TOTAL(CASE WHEN BD_Kind IN %1 AND BD_BuyTax = 1 THEN BD_LCost * IFNULL(BD_SumPQty, 1) END) AS tl,
    EXACT_TOTAL(CASE WHEN BD_Kind IN %1 AND BD_BuyTax = 1 THEN BD_ECost * IFNULL(BD_SumPQty, 1) END) AS te,
    EXACT_TOTAL(CASE WHEN BD_Kind IN %1 THEN BD_TCost * IFNULL(BD_SumPQty, 1) END) AS st,
    TOTAL(BD_Kind = %2) AS nps,
    TOTAL(BD_Kind = %3) AS nex,
    EXACT_TOTAL(CASE WHEN BD_Class = %5 AND BD_Kind = %2 THEN BD_TCost * IFNULL(BD_SumPQty, 1) END) AS ps,
    EXACT_TOTAL(CASE WHEN BD_Class = %5 AND BD_Kind = %2 AND BD_BuyTax = 1 THEN BD_TCost * IFNULL(BD_SumPQty, 1) END) AS pst,
    EXACT_TOTAL(CASE WHEN BD_Class = %5 AND BD_Kind = %3 THEN BD_TCost * IFNULL(BD_SumPQty, 1) END) AS ex,
    EXACT_TOTAL(CASE WHEN BD_Class = %5 AND BD_Kind = %3 AND BD_BuyTax = 1 THEN BD_TCost * IFNULL(BD_SumPQty, 1) END) AS ext,
    '[' || IFNULL(GROUP_CONCAT(CASE WHEN BD_Kind = %4 AND BD_Class = %5 THEN rowid END), '') || ']' AS rate_rows
  FROM Bid_Detail WHERE BD_Class = %5 OR BD_Kind IN %6)")
        .arg(KindSql(kDirectCostKinds), KindSql(RowKind::PsWorkType), KindSql(RowKind::Excluded),
             KindSql(RowKind::Sundry), kItemClassSql, KindSql(kPsAndExcludedKinds));
// Must equal the number of sum columns of kItemSumsSql before rate_rows. LoadPlainStatement reads
// rate_rows at this index and takes sm, sl, se and st from indices 0, 1, 2 and 6.
constexpr int kItemSumCount = 13;
// In the column order of kItemSumsSql. StatementSql binds each as :p_<name> and selects it under
// the same name in i.
const char* const kItemSumNames[kItemSumCount] = {"sm",  "sl",  "se", "tm",  "tl", "te", "st",
                                                  "nps", "nex", "ps", "pst", "ex", "ext"};

// The statement query: the item sums as parameters (each rounded to the won), the rate rows (d) by
// the row ids that the scan of the item sums found, every statement row a branch of the UNION ALL.
// A sum row adds the whole-won figures of the rows it covers, shown or not (t: the rate rows by
// place, each at its whole won; nt the net total [계], sd the item rows' total beyond their three
// costs), so that every column adds up. Sort keys are of one type in every branch.
QString StatementSql() {
    // The i CTE is one row of bound parameters: the 13 item sums plus sd. The t CTE then extends
    // it with the rate rows' sums.
    QStringList values;
    // For example, "sm" gives ":p_sm AS sm".
    for (const char* name : kItemSumNames) values << QStringLiteral(":p_%1 AS %1").arg(QLatin1String(name));
    values << QStringLiteral(":p_sd AS sd");
    // The text ends in a comma after t because kStatementRowsSql opens with the next CTE, n.
    return QStringLiteral(R"(
WITH i AS (SELECT %1),
d AS MATERIALIZED (
  SELECT BP_Cd, BD_DetailCd, BD_Level, BD_Name, BD_SundryPos, BD_Qty, BD_SumPQty, BD_DRate, BD_Memo,
         BD_EstimateGJ, BD_TCost
  FROM Bid_Detail
  WHERE rowid IN (SELECT value FROM json_each(:p_RateRows)) AND BD_Kind = %2 AND BD_Class = %3),
t AS MATERIALIZED (
  SELECT i.*, i.sm + i.sl + i.se + i.sd + r.b4 AS nt, r.*
  FROM i, (SELECT
    TOTAL(CASE WHEN BD_SundryPos = '1' THEN ROUND(BD_TCost) END) AS r1,
    TOTAL(CASE WHEN BD_SundryPos = '2' THEN ROUND(BD_TCost) END) AS r2,
    TOTAL(CASE WHEN BD_SundryPos = '3' THEN ROUND(BD_TCost) END) AS r3,
    TOTAL(CASE WHEN BD_SundryPos < '4' THEN ROUND(BD_TCost) END) AS b4,
    TOTAL(CASE WHEN NOT BD_SundryPos < '4' AND BD_SundryPos < '6' OR BD_SundryPos IS NULL
               THEN ROUND(BD_TCost) END) AS ra4,
    TOTAL(CASE WHEN NOT BD_SundryPos < '6' THEN ROUND(BD_TCost) END) AS ra6
    FROM d) AS r),
)")
               .arg(values.join(QStringLiteral(", ")), KindSql(RowKind::Sundry), kItemClassSql) +
           kStatementRowsSql;
}

}  // namespace

// ---- formulas ------------------------------------------------------------------------------

long double WholeWon(double sum) { return RoundWon(tv::db::RoundCurrency(sum)); }

// The item rows' total beyond material, labour and expense. It is taken in long double from the
// unrounded sums and only then made whole won. It becomes :p_sd, the sd part of the net total [계].
long double DirectRest(double m, double l, double e, double t) {
    return WholeWon(double(static_cast<long double>(t) - m - l - e));
}

// Trims and parses the position. Values 0 to 9 map to the enum value of that number; anything
// else, such as 's', '10' or an empty text, maps to Other.
StatementPos StatementPosOf(const QString& pos) {
    bool ok = false;
    const int n = pos.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 9 ? StatementPos(n) : StatementPos::Other;
}

// The detail code decides first: '0' is a base row, '_' the closing government-supplied row, and
// any code but 's' a rate row; only 's' sum rows look further. For example, [소 계] at position '3'
// class '3' is a Subtotal, [계] at position '3' class '4' is the NetTotal, and [도급비계] at class '8'
// is the ContractTotal.
StatementRole StatementRoleOf(const QString& pos, const QString& cls, const QString& detailCd) {
    if (detailCd == QLatin1String("0")) return StatementRole::Base;
    if (detailCd == QLatin1String("_")) return StatementRole::Last;
    if (detailCd != QLatin1String("s")) return StatementRole::Rate;
    // Class 4 is [계] below the expense group; [도급비계] is class 8 wherever it stands.
    if (cls.trimmed() == QLatin1String("8")) return StatementRole::ContractTotal;
    switch (StatementPosOf(pos)) {
        case StatementPos::Material:
        case StatementPos::Labour:
        case StatementPos::Expense:
            return cls.trimmed() == QLatin1String("4") ? StatementRole::NetTotal : StatementRole::Subtotal;
        case StatementPos::GrandTotal:
            return StatementRole::GrandTotal;
        default:
            return StatementRole::Subtotal;
    }
}

// Must run after pos, cls, detailCd and kind are set. excluded marks only rows of kind Excluded at
// the Separate place.
void StatementRow::Place() {
    place = StatementPosOf(pos);
    role = StatementRoleOf(pos, cls, detailCd);
    excluded = place == StatementPos::Separate && IsKind(kind, tv::data::RowKind::Excluded);
}

// Keeps amountText in step with amount. Code that writes amount directly, as the loader does, sets
// the text itself.
void StatementRow::SetAmount(long double value) {
    amount = value;
    amountText = FormatAmount(value);
}

// Codes 5, 6, 7 and unknown codes return computed false and amount 0. Codes 1, 2, 3 and 8 take the
// larger of their own formula w and x = S × d%. For code 1 with L = 10,000,000, r = 3, S =
// 50,000,000 and d = 0.5: w = 300,000, x = 250,000, and the amount is 300,000. Every figure is cut
// to the won.
RateAmount ComputedRateAmount(int code, long double r, long double d, const RateInputs& in) {
    RateAmount v;
    const long double S = in.S();
    auto both = [&](long double w) {
        v.w = w;
        v.x = TruncWon(Pct(S, d));
        v.amount = std::max(v.w, v.x);
        v.computed = true;
    };
    switch (code) {
        case 1:
            both(TruncWon(Pct(in.L, r)));
            break;
        case 2:
            both(TruncWon(Pct(in.DL, r)));
            break;
        case 3:
            // ⓐ is (M + DL) × r%, ⓑ is 1.2 × ⓐ, and ⓒ adds government supplies G; the lower of ⓑ
            // and ⓒ is w. With M + DL = 20,000,000, G = 10,000,000 and r = 2: ⓐ = 400,000, ⓑ =
            // 480,000, ⓒ = 600,000, so w = 480,000.
            v.a = TruncWon(Pct(in.M + in.DL, r));
            v.b = TruncWon(v.a * 1.2L);
            v.c = TruncWon(Pct(in.M + in.DL + in.G, r));
            both(std::min(v.b, v.c));
            break;
        case 4:
            v.amount = TruncWon(Pct(S, r));
            v.computed = true;
            break;
        case 8:
            both(TruncWon(Pct(in.M + in.L, r)));
            break;
        case 9:
            v.amount = TruncWon(Pct(in.netCostTotal, r));
            v.computed = true;
            break;
        case 10:
            // The yearly figure S × r% plus the fixed fee, scaled by conDay / 365, so 730 days
            // count twice the yearly figure.
            v.amount = TruncWon((Pct(S, r) + in.fixedFee) * in.conDay / 365);
            v.computed = true;
            break;
        default:
            break;
    }
    return v;
}

// Blanks that right-align `amount` under the longest of `amounts`, counted on digits without
// separators. Among 1234567 and 98765, the shorter gets 2 blanks.
QString PadBlanks(std::initializer_list<long double> amounts, long double amount) {
    qsizetype longest = 0;
    for (long double a : amounts) longest = std::max(longest, PlainNumber(a).size());
    return QString(std::max<qsizetype>(0, longest - PlainNumber(amount).size()), QLatin1Char(' '));
}

QString RateMemo(const RateAmount& v, bool code3) {
    QString memo;
    if (code3) {
        const auto line = [&](const QString& label, long double x) {
            return label + PadBlanks({v.a, v.b, v.c}, x) + FormatAmount(x) + QStringLiteral(" \r\n");
        };
        memo = QStringLiteral("※각 적용산식에 대한 금액     \r\n─────────────────\r\n") +
               line(QStringLiteral("ⓐ 항목 : "), v.a) + line(QStringLiteral("ⓑ 항목 : "), v.b) +
               line(QStringLiteral("ⓒ 항목 : "), v.c) + QStringLiteral("─────────────────\r\n");
    }
    memo +=
        QStringLiteral("1.기본산식적용 : ") + PadBlanks({v.w, v.x}, v.w) + FormatAmount(v.w) + QStringLiteral(" \r\n");
    memo += QStringLiteral("2.합계금액적용 : ") + PadBlanks({v.w, v.x}, v.x) + FormatAmount(v.x) + QStringLiteral(" ");
    return memo;
}

// Codes outside 1 to 10 give an empty text; Load then gives the row the one-line size.
QString FormulaText(int code) {
    switch (code) {
        case 1:
            return QStringLiteral("노무비의");
        case 2:
            return QStringLiteral("직접 노무비의");
        case 3:
            return kCode3Text;
        case 4:
            return QStringLiteral("재료비+직접노무비+산출경비의");
        case 5:
            return QStringLiteral("총합계의");
        case 6:
            return QStringLiteral("재료비의");
        case 7:
            return QStringLiteral("고정금액");
        case 8:
            return QStringLiteral("재료비+노무비의");
        case 9:
            return QStringLiteral("순공사원가의");
        case 10:
            return kCode10Text;
        default:
            return {};
    }
}

// The size follows the line count of FormulaText: two lines for codes 1, 2 and 8, the five-line
// code-3 text, and the three-line code-10 text.
RowSize FormulaRowSize(int code) {
    switch (code) {
        case 1:
        case 2:
        case 8:
            return RowSize::TwoLines;
        case 3:
            return RowSize::SafetyBlock;
        case 10:
            return RowSize::ThreeLines;
        default:
            return RowSize::Line;
    }
}

// Prints ten decimals, then cuts trailing zeros and a trailing point: 3.5 gives "3.5" and 2 gives
// "2". A zero rate gives an empty text, so WriteGrid shows neither rate nor %.
QString RateText(long double rate) {
    if (rate == 0) return {};
    QString text = QString::number(double(rate), 'f', 10);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

// Only rate rows can be edited, and never the code-5 or code-6 rows after the grand total.
// Otherwise only rows with no base code or code 0 are editable, so computed rows take their amount
// from the formula.
bool CanEditPlain(const StatementRow& row) {
    if (!row.IsRate()) return false;
    if (row.place == StatementPos::AfterGrandTotal && row.hasBaseCode && (row.baseCode == 5 || row.baseCode == 6))
        return false;
    return !row.hasBaseCode || row.baseCode == 0;
}

const CostAccountPolicy& PlainPolicy() {
    static const CostAccountPolicy policy;
    return policy;
}

// ---- the statement query -------------------------------------------------------------------

void LoadPlainStatement(tv::db::Connection& db, LoadContext& context, std::vector<StatementRow>& rows,
                        StatementSums& sums) {
    tv::db::Query q(db);
    // Item sums and rate-row ids are scanned only while the context holds none. Load gives a fresh
    // context outside an operation or when the part or scope changes. Reloads within one operation
    // therefore reuse the first scan, while the t CTE sums the rate rows' own amounts anew.
    if (context.itemSums.size() != size_t(kItemSumCount)) {
        q.SetSQL(kItemSumsSql);
        q.Open();
        context.itemSums.clear();
        for (int k = 0; k < kItemSumCount; ++k) context.itemSums.push_back(q.FieldByIndex(k).AsFloat());
        // rate_rows is a JSON array of rowids, read by json_each in the d CTE.
        context.rateRows = q.FieldByIndex(kItemSumCount).AsString();
    }
    q.SetSQL(StatementSql());
    q.SetParam(QStringLiteral("p_BP_Cd"), context.mainPart);
    q.SetParam(QStringLiteral("p_RateRows"), context.rateRows);
    const std::vector<double>& sum = context.itemSums;
    // Each sum is bound as whole won, so the sum rows add the same figures the base rows show.
    for (int k = 0; k < kItemSumCount; ++k)
        q.SetParam(QStringLiteral("p_") + QLatin1String(kItemSumNames[k]), double(WholeWon(sum[size_t(k)])));
    // sd comes from the unrounded sums, as DirectRest needs.
    q.SetParam(QStringLiteral("p_sd"), double(DirectRest(sum[0], sum[1], sum[2], sum[6])));
    q.Open();
    rows.clear();
    rows.reserve(size_t(q.RecordCount()));
    for (; !q.Eof(); q.Next()) {
        StatementRow r;
        r.pos = q.FieldByName(QStringLiteral("qz_Pos")).AsString();
        r.detailCd = q.FieldByName(QStringLiteral("qz_DetailCd")).AsString();
        r.kind = q.FieldByName(QStringLiteral("qz_Kind")).AsString();
        r.amount = WholeWon(q.FieldByName(QStringLiteral("qz_SumTCost")).AsFloat());
        // Any "J" row turns purchase-tax mode on. It is not turned off here; Load clears the sums
        // before each load.
        if (r.kind.trimmed() == QLatin1String("J")) sums.PurchaseTaxMode = true;
        r.cls = q.FieldByName(QStringLiteral("qz_Class")).AsString();
        r.Place();
        // Position-'0' rows are not statement rows. Detail codes 1 to 5 give the material, labour,
        // expense, PS and excluded tax parts, and the row is dropped.
        if (r.place == StatementPos::Hidden) {
            const int which = r.detailCd.toInt();
            long double* tax[] = {&sums.MaterialTax, &sums.LabourTax, &sums.ExpenseTax, &sums.PsTax, &sums.ExceptTax};
            if (which >= 1 && which <= 5) *tax[which - 1] = r.amount;
            continue;
        }
        r.name = q.FieldByName(QStringLiteral("qz_Name")).AsString();
        // Zero shows blank here, unlike SetAmount's FormatAmount.
        r.amountText = MaskText(r.amount);
        const tv::db::Field target = q.FieldByName(QStringLiteral("qz_TargetID"));
        // Sum and base rows select NULL here. A rate row's base code and rate come from its
        // BD_SumPQty and BD_Qty, as the d branch of the query selects them.
        r.hasBaseCode = !target.IsNull();
        r.baseCode = int(target.AsInteger());
        r.ratio = q.FieldByName(QStringLiteral("qz_Ratio")).AsFloat();
        r.dRate = q.FieldByName(QStringLiteral("qz_DRate")).AsFloat();
        r.memo = q.FieldByName(QStringLiteral("qz_Memo")).AsString();
        // The part a rate row is written to: BP_Cd for the main part's rows, else 0. A group-4 row
        // merged from several bill rows, or owned by another part, gets 0, so CanEdit refuses it.
        r.writePart = q.FieldByName(QStringLiteral("qz_WritePart")).AsInteger();
        rows.push_back(std::move(r));
    }
}

// ---- the statement -------------------------------------------------------------------------

CostStatement::CostStatement(tv::db::Connection& db, const TBid_Info& info, CostAccountPolicy policy,
                             StatementLoader loader)
    : db_(db), info_(info), policy_(std::move(policy)), loader_(std::move(loader)) {}

// Returns the 1-based grid row (row 0 is the heading) of the first row with both keys, or -1.
int CostStatement::FindRow(const QString& pos, const QString& detailCd) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].pos == pos && rows_[i].detailCd == detailCd) return int(i) + 1;
    return -1;
}

// The VAT row is a code-5 row after the grand total, written to the main part. Unless the policy
// holds every VAT, the first such row of kind "H" wins at once; otherwise the last match does.
// Returns a 1-based row or -1.
int CostStatement::VatRow() const {
    int last = -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const StatementRow& r = rows_[i];
        if (r.place != StatementPos::AfterGrandTotal || !r.hasBaseCode || r.baseCode != 5 || r.writePart != mainPart_)
            continue;
        if (!policy_.pass.holdEveryVat && r.kind.trimmed() == QLatin1String("H")) return int(i) + 1;
        last = int(i) + 1;
    }
    return last;
}

// Scans from the end, so the last contract-total row is returned, 1-based, or -1.
int CostStatement::ContractTotalRow() const {
    for (size_t i = rows_.size(); i-- > 0;)
        if (rows_[i].place == StatementPos::ContractTotal) return int(i) + 1;
    return -1;
}

// Grid rows are 1-based with row 0 as the heading, so Row(row) stands for rows_[row - 1]. Rows
// with no write part (sums, bases, shared group rows) are refused before the policy is asked.
// Assessed bids whose kind starts with 'A' are locked when the policy says so.
bool CostStatement::CanEdit(int row) const {
    if (row < 1 || row >= RowCount()) return false;
    const StatementRow& r = Row(row);
    if (r.writePart == 0 || ReadOnly()) return false;
    if (policy_.editing.lockAssessedKind && info_.BidKind.trimmed().startsWith(QLatin1Char('A'))) return false;
    return policy_.editing.canEdit ? policy_.editing.canEdit(r) : CanEditPlain(r);
}

bool CostStatement::HasMemo(int code) const {
    return std::find(policy_.memos.memoCodes.begin(), policy_.memos.memoCodes.end(), code) !=
           policy_.memos.memoCodes.end();
}

// Labour is passed in so a pass can use a labour base that moves as labour rate rows change; the
// other inputs are the loaded sums.
RateInputs CostStatement::Inputs(long double labour) const {
    RateInputs in;
    in.M = sums_.MaterialSubtotal;
    in.L = labour;
    in.DL = sums_.DirectLabour;
    in.CE = sums_.ComputedExpenses;
    in.G = sums_.GovSuppliedTotal;
    in.netCostTotal = sums_.NetCostTotal;
    in.conDay = info_.ConDay;
    in.fixedFee = GuaranteeFixedFee();
    return in;
}

// Grand total × rate, cut to the won: 110,000,000 at 10 gives 11,000,000.
long double CostStatement::VatByRate(const StatementRow& r) const { return TruncWon(Pct(sums_.GrandTotal, r.ratio)); }

// Uses the policy's formula when it has one, else ComputedRateAmount.
RateAmount CostStatement::Rate(int code, long double r, long double d, const RateInputs& in) const {
    return policy_.rates.rateAmount ? policy_.rates.rateAmount(code, r, d, in) : ComputedRateAmount(code, r, d, in);
}

void CostStatement::SetScope(qint64 code, bool item) {
    scope_ = code;
    // Code 0 means the bid's main part, so an item scope needs a nonzero code.
    itemScope_ = code != 0 && item;
}

// Loads the scoped part, or the bid's main part when no scope is set. A main-part code that is not
// an integer throws before anything is read. With `write`, the rows after the grand total are
// recomputed and stored at the end.
void CostStatement::Load(bool write) {
    bool ok = scope_ != 0;
    const qint64 part = ok ? scope_ : info_.MainBP_Cd.trimmed().toLongLong(&ok);
    if (!ok)
        throw CostAccountError(
            QStringLiteral("입찰 정보의 주공종 부분 코드(BI_MainBP_Cd) \"%1\"이(가) 정수가 아닙니다.")
                .arg(info_.MainBP_Cd));
    mainPart_ = part;
    sums_ = {};
    // Within an operation, the context, and so the item-sum scan, is kept while part and scope
    // stay the same.
    if (!inOperation_ || context_.mainPart != part || context_.item != itemScope_) {
        context_ = LoadContext{part, {}};
        context_.item = itemScope_;
    }
    loader_(db_, context_, rows_, sums_);
    // One walk over the rows: each row sets the sums it stands for and its own net amount. Base
    // rows lose their place's purchase-tax part, and PS and excluded base rows lose theirs, so net
    // is the amount without purchase tax.
    for (StatementRow& r : rows_) {
        const bool subtotal = r.role == StatementRole::Subtotal, base = r.IsBase();
        if (r.place == StatementPos::Material && subtotal) sums_.MaterialSubtotal = r.amount;
        if (r.place == StatementPos::Labour && subtotal) sums_.LabourSubtotal = r.amount;
        if (r.place == StatementPos::Labour && base) sums_.DirectLabour = r.amount;
        if (r.place == StatementPos::Expense && base) sums_.ComputedExpenses = r.amount;
        if (r.role == StatementRole::NetTotal) sums_.NetCostTotal = r.amount;
        if (r.place == StatementPos::GrandTotal) sums_.GrandTotal = r.amount;
        if (r.place == StatementPos::GovSupplied) sums_.GovSuppliedTotal = r.amount;
        r.net = r.amount;
        if (base) {
            if (r.place == StatementPos::Material) r.net -= sums_.MaterialTax;
            if (r.place == StatementPos::Labour) r.net -= sums_.LabourTax;
            if (r.place == StatementPos::Expense) r.net -= sums_.ExpenseTax;
            if (IsKind(r.kind, tv::data::RowKind::PsWorkType)) r.net -= sums_.PsTax;
            if (IsKind(r.kind, tv::data::RowKind::Excluded)) r.net -= sums_.ExceptTax;
        }
        // Rows with no formula text are one line high; others take the policy's size for their
        // code, else FormulaRowSize.
        r.size = FormulaTextOf(r).isEmpty()  ? RowSize::Line
                 : policy_.memos.formulaSize ? policy_.memos.formulaSize(r.baseCode)
                                             : FormulaRowSize(r.baseCode);
        // A loaded memo survives only on a row whose base code the policy lists.
        if (!(r.hasBaseCode && HasMemo(r.baseCode))) r.memo.clear();
        // Excluded rows get the policy's two-line memo, built from the except rate ("0" when it
        // has no text) and the least amount for excluded work.
        if (policy_.excepted.on && r.excluded && policy_.excepted.memo) {
            r.size = RowSize::TwoLines;
            r.memo =
                policy_.excepted.memo(RateText(exceptRate_).isEmpty() ? QStringLiteral("0") : RateText(exceptRate_),
                                      FormatAmount(ExceptedWorkMinimum()));
        }
    }
    SetKeptMemos();
    const int vat = VatRow();
    // The VAT as loaded. Activate compares it with the VAT after its pass to spot a one-won shift.
    vatAtLoad_ = vat > 0 ? Row(vat).amount : 0;
    FillETCost();
    if (write) RecalcRowsAfterTotal();
}

// A rate row's amount without purchase tax: its formula over the sums less their tax parts, using
// the running net labour base. Code 9 takes the net total from the net amounts of rows below
// position 4. A code-2 row at the labour place resets the net labour base, for the rows after it,
// to direct labour net plus its own net.
void CostStatement::SetNet(StatementRow& r) {
    RateInputs in = Inputs(netLabour_);
    in.M -= sums_.MaterialTax;
    in.DL -= sums_.LabourTax;
    in.CE -= sums_.ExpenseTax;
    if (r.baseCode == 9) in.netCostTotal = SumETCostNet();
    r.net = Rate(r.baseCode, r.ratio, r.dRate, in).amount;
    if (r.baseCode == 2 && r.place == StatementPos::Labour) netLabour_ = sums_.DirectLabour - sums_.LabourTax + r.net;
}

void CostStatement::FillETCost() {
    // Starts the net labour base at the labour subtotal less its tax. The walk then runs in
    // statement order, which SetNet's labour base relies on; the policy may use its own walk
    // instead.
    netLabour_ = sums_.LabourSubtotal - sums_.LabourTax;
    if (policy_.rates.netOfWinningFormula) return FillETCostOfWinningFormula();
    for (size_t i = 1; i < rows_.size(); ++i) {
        StatementRow& r = rows_[i];
        if (r.hasBaseCode && IsComputed(r.baseCode) && r.writePart) SetNet(r);
    }
}

// Net amounts of the non-subtotal rows at positions below 4, leaving out the last row.
long double CostStatement::SumETCostNet() const {
    long double sum = 0;
    for (size_t i = 0; i + 1 < rows_.size(); ++i)
        if (!rows_[i].IsSubtotal() && rows_[i].PosNumber() < 4) sum += rows_[i].net;
    return sum;
}

// Works the same up to position 5. Used for the "H" VAT in purchase-tax mode.
long double CostStatement::SumETCostTotal() const {
    long double sum = 0;
    for (size_t i = 0; i + 1 < rows_.size(); ++i)
        if (!rows_[i].IsSubtotal() && rows_[i].PosNumber() < 6) sum += rows_[i].net;
    return sum;
}

// Stores the amount, rounded to currency, into the item store in item scope, else into the bid's
// detail store. Any count other than one updated row throws, so the caller's savepoint is never
// committed.
void CostStatement::UpdateSundryAmount(const StatementRow& r) {
    const double cost = tv::db::RoundCurrency(double(r.amount));
    const qint64 detail = r.detailCd.toLongLong();
    if ((itemScope_ ? tv::altinci::AlterDetailStore(db_).SetSundryCost(r.writePart, detail, cost)
                    : tv::data::BidDetailStore(db_).SetSundryCost(r.writePart, detail, cost)) != 1)
        throw CostAccountError(QStringLiteral("제잡비 %1 (%2, %3)의 금액이 기록되지 않았습니다.")
                                   .arg(r.name)
                                   .arg(r.writePart)
                                   .arg(r.detailCd)
                                   .toStdString());
}

// The memo counterpart of UpdateSundryAmount, with the same one-row rule.
void CostStatement::UpdateSundryMemo(const StatementRow& r) {
    const qint64 detail = r.detailCd.toLongLong();
    if ((itemScope_ ? tv::altinci::AlterDetailStore(db_).SetSundryMemo(r.writePart, detail, r.memo)
                    : tv::data::BidDetailStore(db_).SetSundryMemo(r.writePart, detail, r.memo)) != 1)
        throw CostAccountError(QStringLiteral("제잡비 %1 (%2, %3)의 비고가 기록되지 않았습니다.")
                                   .arg(r.name)
                                   .arg(r.writePart)
                                   .arg(r.detailCd)
                                   .toStdString());
}

// One pass over the rate rows, in the policy's all-pass mode with `all` and its normal mode
// otherwise. CheckOnly only lists rows, Replace stores every differing amount, and any other mode
// stores only raises. Returns a header plus the list of listed rows, or an empty string when none
// were listed.
QString CostStatement::RecalcSundryRates(bool all) {
    const PassMode mode = all ? policy_.pass.allPass : policy_.pass.normalPass;
    warning_.clear();
    netLabour_ = sums_.LabourSubtotal - sums_.LabourTax;
    // loadedLabour stays at the loaded sum. labour follows the changes of code-2 labour rows
    // unless the policy passes on loaded sums.
    const long double loadedLabour = sums_.LabourSubtotal;
    long double labour = sums_.LabourSubtotal;
    const long double exceptedMinimum = ExceptedWorkMinimum();
    QString list;
    std::vector<std::pair<size_t, long double>> changes;
    const auto line = [&](const StatementRow& r, const QString& suffix) {
        list += QStringLiteral("\r\r") + r.name + suffix;
    };
    for (size_t i = 1; i < rows_.size(); ++i) {
        StatementRow& r = rows_[i];
        // Excluded rows are only compared with the least amount for excluded work, never
        // recomputed. A check lists those short of the allowed share; the other modes leave a
        // warning naming the last short row.
        if (policy_.excepted.on && r.excluded) {
            // Whole won on both sides: amount × den < minimum × num is exact.
            if (mode == PassMode::CheckOnly && policy_.excepted.listedByCheck) {
                if (r.amount * policy_.pass.checkAllowanceDen < exceptedMinimum * policy_.pass.checkAllowanceNum)
                    line(r, policy_.texts.changedLine ? policy_.texts.changedLine(0, all)
                                                      : policy_.texts.changedLineSuffix);
            } else if (r.amount < exceptedMinimum) {
                warning_ = r.name + policy_.excepted.lowSuffix;
            }
            continue;
        }
        // Only computed rows written to a part are recomputed.
        if (!r.hasBaseCode || !IsComputed(r.baseCode) || !r.writePart) continue;
        // Net amounts are refreshed before computing, except in a check; in the all pass they are
        // refreshed only when the policy asks.
        if (mode != PassMode::CheckOnly && (!all || policy_.pass.netInAllPass)) SetNet(r);
        const RateAmount v =
            Rate(r.baseCode, r.ratio, r.dRate, Inputs(policy_.pass.passOnLoadedSums ? loadedLabour : labour));
        const QString suffix =
            policy_.texts.changedLine ? policy_.texts.changedLine(r.baseCode, all) : policy_.texts.changedLineSuffix;
        if (mode == PassMode::CheckOnly) {
            // A row is listed when the computed amount exceeds the stored one beyond the
            // allowance, that is, when v × num > amount × den.
            if (v.amount * policy_.pass.checkAllowanceNum > r.amount * policy_.pass.checkAllowanceDen) line(r, suffix);
        } else if (v.amount != r.amount) {
            // Replace takes the computed amount in both directions; the other modes only raise a
            // row.
            const bool apply = mode == PassMode::Replace || v.amount > r.amount;
            if (apply) {
                line(r, suffix);
                const long double change = v.amount - r.amount;
                // The net total moves at once so later code-9 rows see it. Subtotals move only
                // after the loop, so apart from this and the labour base every row is computed
                // from the sums as loaded.
                if (r.IsGroup()) sums_.NetCostTotal += change;
                changes.emplace_back(i, change);
                r.SetAmount(v.amount);
                UpdateSundryAmount(r);
                // The labour base moves by the change, other labour rows stay in it.
                if (r.baseCode == 2 && r.place == StatementPos::Labour && !policy_.pass.passOnLoadedSums) {
                    labour += change;
                    sums_.LabourSubtotal = labour;
                }
            }
        }
        // The kept safety memo goes into keptMemos_ by part and detail code and is not stored.
        // Otherwise, listed codes 1, 2, 3 and 8 get the w/x memo and other codes in
        // oneLineMemoCodes a one-line memo; both are stored. Memos use the computed figures even
        // when the amount was not applied.
        if (policy_.memos.keptSafetyMemo) {
            if (r.baseCode == 3) {
                r.memo = SafetyRuleMemo(v);
                keptMemos_[QString::number(r.writePart) + QLatin1Char('/') + r.detailCd] = r.memo;
            }
        } else if (HasMemo(r.baseCode) && (r.baseCode == 1 || r.baseCode == 2 || r.baseCode == 3 || r.baseCode == 8)) {
            r.size = r.baseCode == 3 ? RowSize::SafetyBlock : RowSize::TwoLines;
            r.memo = RateMemo(v, r.baseCode == 3);
            UpdateSundryMemo(r);
        } else if (std::find(policy_.memos.oneLineMemoCodes.begin(), policy_.memos.oneLineMemoCodes.end(),
                             r.baseCode) != policy_.memos.oneLineMemoCodes.end()) {
            r.memo = QStringLiteral("1.기본산식적용 : ") + FormatAmount(v.amount) + QLatin1Char(' ');
            UpdateSundryMemo(r);
        }
    }
    // When no row was listed, no change is carried on, though memos may already have been stored.
    if (list.isEmpty()) return {};
    if (mode == PassMode::CheckOnly) return policy_.texts.changedListHeader + list;
    // Subtotals take the collected changes, then the rows after the grand total are recomputed
    // from the new sums. The VAT sentence is added only when a grand-total row exists.
    for (const auto& [i, change] : changes) AddChangeToSubtotals(rows_[i], change);
    if (RecalcRowsAfterTotal() != -1 && !policy_.texts.vatSentence.isEmpty())
        list += QStringLiteral("\r\r") + policy_.texts.vatSentence;
    const QString& header =
        all && !policy_.texts.allListHeader.isEmpty() ? policy_.texts.allListHeader : policy_.texts.changedListHeader;
    return header + QStringLiteral("\r") + list;
}

// Moves the sums a change touches: a group row's place subtotal and the net total, the grand total
// when the row stands before it, and every contract total. A group row at the labour place raised
// by 10,000 lifts the labour [소 계], [계], [총합계] and [도급비계] by 10,000 each.
void CostStatement::AddChangeToSubtotals(const StatementRow& changed, long double change) {
    const bool inGroup = changed.IsGroup();
    for (StatementRow& r : rows_) {
        const bool group = inGroup && r.role == StatementRole::Subtotal && r.place == changed.place;
        const bool netTotal = inGroup && r.role == StatementRole::NetTotal;
        const bool grand = changed.PosNumber() < int(StatementPos::GrandTotal) && r.role == StatementRole::GrandTotal;
        const bool contract = r.role == StatementRole::ContractTotal;
        if (group || netTotal || grand || contract) r.SetAmount(r.amount + change);
        // sums_.GrandTotal follows, so a VAT recomputed next uses the new total.
        if (grand) sums_.GrandTotal = r.amount;
    }
}

// Recomputes codes 5 and 6 on each row from the grand total down, by purchase-tax mode. "J" rows
// handle only code 6, taking the larger of material tax × ratio and all tax × dRate. "H" rows use
// net figures; other rows use the gross grand total and material subtotal. Returns -1 without a
// grand total, else 0.
int CostStatement::RecalcRowsAfterTotal(bool hold) {
    const auto total = std::find_if(rows_.begin(), rows_.end(),
                                    [](const StatementRow& r) { return r.role == StatementRole::GrandTotal; });
    if (total == rows_.end()) return -1;
    const size_t first = size_t(total - rows_.begin());
    const StatementSums& s = sums_;
    const int vatRow = hold ? VatRow() : -1;
    long double summed = 0;
    for (size_t i = first; i < rows_.size(); ++i) {
        StatementRow& r = rows_[i];
        const int code = r.hasBaseCode ? r.baseCode : 0;
        const QString mark = r.kind.trimmed();
        std::optional<long double> amount;
        if (s.PurchaseTaxMode && mark == QLatin1String("J")) {
            r.size = RowSize::TwoLines;
            // Only a code-6 row has a formula of its own; other "J" rows keep amount and memo.
            if (code == 6 && r.writePart) {
                RateAmount v;
                v.w = TruncWon(Pct(s.MaterialTax, r.ratio));
                v.x = TruncWon(Pct(s.MaterialTax + s.LabourTax + s.ExpenseTax, r.dRate));
                v.amount = std::max(v.w, v.x);
                amount = v.amount;
                r.memo = RateMemo(v);
                UpdateSundryMemo(r);
            }
        } else if (s.PurchaseTaxMode && mark == QLatin1String("H")) {
            if (code == 5) amount = TruncWon(Pct(SumETCostTotal(), r.ratio));
            if (code == 6) amount = TruncWon(Pct(s.MaterialSubtotal - s.MaterialTax, r.ratio));
        } else {
            if (code == 5) amount = VatByRate(r);
            if (code == 6) amount = TruncWon(Pct(s.MaterialSubtotal, r.ratio));
        }
        // With `hold`, a VAT that differs by exactly one won keeps its stored amount, and on the
        // VAT row the difference goes to vatCorrection_. For a total of 100,000,000 at 10 and a
        // stored 10,000,001, the computed 10,000,000 is dropped.
        if (hold && code == 5 && amount && std::fabs(*amount - r.amount) == 1) {
            if (int(i) + 1 == vatRow) vatCorrection_ = *amount - r.amount;
            amount = r.amount;
        }
        // Rows with no write part are computed but neither changed nor stored.
        if (amount && r.writePart) {
            summed += *amount - r.amount;
            r.SetAmount(*amount);
            UpdateSundryAmount(r);
        }
        // A contract total takes the changes of the rows before it in this walk.
        if (r.role == StatementRole::ContractTotal) r.SetAmount(r.amount + summed);
    }
    return 0;
}

// Moves the VAT row and every contract total by `amount`. Returns -1 when no row stands after the
// grand total.
int CostStatement::ShiftVat(long double amount) {
    if (std::none_of(rows_.begin(), rows_.end(),
                     [](const StatementRow& r) { return r.place == StatementPos::AfterGrandTotal; }))
        return -1;
    const int vat = VatRow();
    if (vat > 0) {
        StatementRow& r = rows_[size_t(vat - 1)];
        r.SetAmount(r.amount + amount);
        UpdateSundryAmount(r);
    }
    for (StatementRow& r : rows_)
        if (r.role == StatementRole::ContractTotal) r.SetAmount(r.amount + amount);
    return 0;
}

// ---- operations ----------------------------------------------------------------------------

QString CostStatement::Activate(bool recalcAll) {
    // Loads, may run a pass and reload, then puts back a one-won VAT gap that was there at the
    // first load; everything commits together.
    tv::db::Transaction tx(db_, tv::db::Transaction::Nesting::Savepoint);
    OperationScope operation(*this);
    sums_ = {};
    vatCorrection_ = 0;
    warning_.clear();
    ReadExceptRate();
    const bool holdEvery = policy_.pass.holdEveryVat;
    const auto load = [&] {
        // Policies that hold every VAT load without writing and then recompute with hold, so their
        // one-won VAT gaps stay.
        Load(!holdEvery);
        if (holdEvery) RecalcRowsAfterTotal(true);
    };
    load();
    const long double held = vatAtLoad_;
    QString message;
    // The pass runs only when the policy asks or a full recompute is requested, and never on a
    // read-only statement. The reload picks up the stored changes.
    if (!ReadOnly() && (policy_.pass.activationPass || recalcAll)) {
        message = RecalcSundryRates(recalcAll);
        load();
    }
    const int vat = holdEvery ? -1 : VatRow();
    if (vat > 0) {
        const long double stored = Row(vat).amount;
        // A VAT one won off the new figure at load is put back. For example, held 10,000,001 with
        // stored 10,000,000 shifts the VAT by +1 and sets vatCorrection_ to -1.
        if (held == stored + 1) {
            vatCorrection_ = -1;
            ShiftVat(1);
        } else if (held == stored - 1) {
            vatCorrection_ = 1;
            ShiftVat(-1);
        }
    }
    tx.Commit();
    return message;
}

// Recomputes only the first written code-5 row after the grand total that has a positive rate.
// Gaps of one won or less are left as they are.
void CostStatement::RecalcFirstVat() {
    tv::db::Transaction tx(db_, tv::db::Transaction::Nesting::Savepoint);
    OperationScope operation(*this);
    Load(false);
    const auto vat = std::find_if(rows_.begin(), rows_.end(), [](const StatementRow& r) {
        return r.place == StatementPos::AfterGrandTotal && r.hasBaseCode && r.baseCode == 5 && r.writePart;
    });
    if (vat != rows_.end() && vat->ratio > 0) {
        const long double change = VatByRate(*vat) - vat->amount;
        if (std::fabs(change) > 1) {
            vat->SetAmount(vat->amount + change);
            UpdateSundryAmount(*vat);
            AddChangeToSubtotals(*vat, change);
        }
    }
    tx.Commit();
}

// Checks a typed amount without storing it. Commas and outer blanks are removed, and non-numbers
// and out-of-range amounts are refused. Decimals are cut and reported but still accepted. On
// computed rows, when the policy asks, an amount below the formula's figure (or below ⓐ for code
// 3) is refused. For example, "1,234.7" passes as 1,234 with the decimal message.
tv::data::EntryResult CostStatement::ValidateEnteredAmount(int row, const QString& typed) const {
    tv::data::EntryResult check;
    QString plain = typed;
    plain.remove(QLatin1Char(','));
    plain = plain.trimmed();
    // Accepts forms like "12", "12.", ".5" or "-3", but not exponents or any separators besides
    // the commas removed above.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.isEmpty() && !number.match(plain).hasMatch()) {
        check.error = kNoNumberMessage;
        return check;
    }
    long double value = 0;
    if (!ReadAmount(plain, &value)) {
        check.error = AmountRangeText();
        return check;
    }
    if (plain.contains(QLatin1Char('.'))) {
        check.error = kDecimalMessage;
        value = policy_.editing.typedCutByTruncWon ? TruncWon(value) : std::trunc(value);
        plain = FormatAmount(value);
    }
    // Rows outside the statement skip the least-amount check.
    if (row >= 1 && row < RowCount()) {
        const StatementRow& r = Row(row);
        if (policy_.editing.leastAmount && r.hasBaseCode && IsComputed(r.baseCode)) {
            const RateAmount least = Rate(r.baseCode, r.ratio, r.dRate, Inputs(sums_.LabourSubtotal));
            if (value < (policy_.editing.code3LeastIsA && r.baseCode == 3 ? least.a : least.amount)) {
                check.error += (check.error.isEmpty() ? QString() : QStringLiteral("\r")) + kBelowRateMessage;
                return check;
            }
        }
    }
    check.stored = true;
    check.shownText = FormatNumberText(plain);
    return check;
}

// Stores a typed amount and carries it on. Rows with a formula (or a base code, by policy) take
// the long path: with reloadAfterEdit the statement is reloaded, a pass runs and it is reloaded
// again. Otherwise the change moves subtotals, net amounts and the rows after the grand total in
// memory, followed by a pass unless the path is short.
QString CostStatement::CommitAmount(int row, long double amount) {
    if (!CanEdit(row)) throw CostAccountError(QStringLiteral("이 행에는 금액을 입력할 수 없습니다."));
    tv::db::Transaction tx(db_, tv::db::Transaction::Nesting::Savepoint);
    OperationScope operation(*this);
    StatementRow& r = rows_[size_t(row - 1)];
    const long double change = amount - r.amount;
    r.SetAmount(amount);
    UpdateSundryAmount(r);
    QString message;
    warning_.clear();
    const bool shortPath = (policy_.editing.shortPathWithoutFormula && FormulaTextOf(r).isEmpty()) ||
                           (policy_.editing.shortPathWithoutBaseCode && (!r.hasBaseCode || r.baseCode == 0));
    if (!shortPath && policy_.editing.reloadAfterEdit) {
        Load();
        message = RecalcSundryRates();
        Load();
    } else {
        AddChangeToSubtotals(r, change);
        if (shortPath && FormulaTextOf(r).isEmpty()) r.net = amount;  // no purchase tax in a typed amount
        // The subtotal walk of the single-rate windows takes the material base from the moved [소 계].
        if (shortPath && policy_.editing.shortPathWithoutBaseCode && r.place == StatementPos::Material)
            sums_.MaterialSubtotal += change;
        if (r.IsGroup()) sums_.NetCostTotal += change;
        // A typed labour rate row moves the labour base of the pass that follows.
        if (!shortPath && r.place == StatementPos::Labour && r.IsRate()) sums_.LabourSubtotal += change;
        if (policy_.rates.netOfWinningFormula) FillETCost();
        RecalcRowsAfterTotal();
        if (!shortPath) message = RecalcSundryRates();
    }
    // The sums and rates the amount moved stay in range too; else nothing is stored.
    for (const StatementRow& s : rows_)
        if (!InAmountRange(s.amount) || !InAmountRange(s.net)) throw CostAccountError(AmountRangeText().toStdString());
    // An edit ends the one-won VAT correction remembered on activation.
    vatCorrection_ = 0;
    tx.Commit();
    return message;
}

// Sets the VAT row to `newTax` and the contract total to `newTotal`, but stores only the VAT.
// vatCorrection_ becomes the original figure (stored amount plus the earlier correction) less the
// new tax: a VAT of 10,000,000 with correction 0 and newTax 10,000,050 gives -50. A failed store
// restores the row and rethrows.
void CostStatement::ApplyVatCorrection(long double newTax, long double newTotal) {
    const int vat = VatRow();
    const int total = ContractTotalRow();
    if (vat < 0 || total < 0) throw CostAccountError(QStringLiteral("원가계산서에 부가가치세 행이 없습니다."));
    tv::db::Transaction tx(db_, tv::db::Transaction::Nesting::Savepoint);
    StatementRow& v = rows_[size_t(vat - 1)];
    const long double ori = v.amount + vatCorrection_;
    StatementRow saved = v;
    v.SetAmount(newTax);
    try {
        UpdateSundryAmount(v);
        tx.Commit();
    } catch (...) {
        v = saved;
        throw;
    }
    rows_[size_t(total - 1)].SetAmount(newTotal);
    vatCorrection_ = ori - newTax;
}

// ---- the grid ------------------------------------------------------------------------------

void CostStatement::WriteGrid(GridModel& g) const {
    // Row 0 is the heading: its first cell spans the three 비목 columns, and the two rate headings
    // come from the policy. Statement rows fill rows 1 onward, and StatementLabels writes the
    // group labels once every cell is set.
    g.beginUpdate();
    // An empty grid takes StatementColumns; a grid that already has columns keeps its own.
    if (g.columnCount() == 0) g.setColumns(StatementColumns());
    g.splitAllCells();
    g.setRowCount(RowCount());
    g.clearRows(1, RowCount() - 1);
    g.mergeCells(0, 0, 3, 1);
    g.setCell(QStringLiteral("qz_Ratio2"), 0, policy_.texts.ratioHeader);
    g.setCell(QStringLiteral("qz_DRate2"), 0, policy_.texts.dRateHeader);
    for (int row = 1; row < RowCount(); ++row) {
        const StatementRow& r = Row(row);
        g.setCell(QStringLiteral("qz_Name"), row, r.name);
        g.setCell(QStringLiteral("qz_ETCost"), row, FormatAmount(r.net));
        g.setCell(QStringLiteral("qz_TCost"), row, r.amountText);
        g.setCell(QStringLiteral("qz_Pos"), row, r.pos);
        g.setCell(QStringLiteral("qz_DetailCd"), row, r.detailCd);
        g.setCell(QStringLiteral("qz_TargetID2"), row, ForDisplay(FormulaTextOf(r)));
        g.setCell(QStringLiteral("qz_Ratio"), row, RateText(r.ratio));
        g.setCell(QStringLiteral("qz_DRate"), row, RateText(r.dRate));
        g.setCell(QStringLiteral("qz_Kind"), row, r.kind);
        const QString ratio = RateText(r.ratio), dRate = RateText(r.dRate);
        // The floor suffix replaces % on the first rate except for codes 5 and 6. When set, the
        // second rate takes it on every row.
        const bool floor = !policy_.texts.floorRateSuffix.isEmpty() && !(r.baseCode == 5 || r.baseCode == 6);
        const QString suffix = floor ? policy_.texts.floorRateSuffix : QStringLiteral("%");
        g.setCell(QStringLiteral("qz_Ratio2"), row, ratio.isEmpty() ? QString() : ratio + suffix);
        g.setCell(QStringLiteral("qz_DRate2"), row,
                  dRate.isEmpty() ? QString()
                                  : dRate + (policy_.texts.floorRateSuffix.isEmpty() ? QStringLiteral("%")
                                                                                     : policy_.texts.floorRateSuffix));
        g.setCell(QStringLiteral("qz_TargetID"), row, r.TargetIdText());
        g.setCell(QStringLiteral("qz_Class"), row, r.cls);
        g.setCell(QStringLiteral("qz_Memo"), row, ForDisplay(r.memo));
    }
    StatementLabels labels(g);
    for (int row = 1; row < RowCount(); ++row) labels.Row(row, Row(row).place, Row(row).role, Row(row).name);
    g.endUpdate();
}

// Must be called for the rows in order. Each subtotal of places 1 to 3 writes its group name in
// column 1 at the group's first row and merges down to the subtotal. At the net total, column 0
// gets the vertical label over rows 1 to that row, and every later row's name spans three columns.
void StatementLabels::Row(int row, StatementPos place, StatementRole role, const QString& name) {
    if (afterNetTotal_) {
        g_.setCell(0, row, name);
        g_.mergeCells(0, row, 3, 1);
        return;
    }
    if (role == StatementRole::NetTotal) {
        g_.setCell(0, 1, QStringLiteral("순\n공\n사\n원\n가"));
        g_.mergeCells(0, 1, 1, row);
        g_.setCell(1, row, name);
        g_.mergeCells(1, row, 2, 1);
        afterNetTotal_ = true;
        return;
    }
    if (role != StatementRole::Subtotal) return;
    static const QString groups[] = {QStringLiteral("재료비"), QStringLiteral("노무비"), QStringLiteral("경비")};
    const int group = int(place);
    if (group >= 1 && group <= 3) {
        g_.setCell(1, groupStart_, groups[group - 1]);
        if (row > groupStart_) g_.mergeCells(1, groupStart_, 1, row - groupStart_ + 1);
    }
    // Every subtotal starts the next group, including subtotals outside the three groups.
    groupStart_ = row + 1;
}

}  // namespace tv::costaccount
