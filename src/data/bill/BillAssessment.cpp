/*
 * Reads figures of the bill for the assessment views and fills grids with them. The estimate-group
 * summary sums costs per BD_EstimateGJ, orders the groups, and gives each group's share of the
 * direct construction cost. Where survey amounts exist, it also gives the group's share of the
 * survey amount and flags groups outside 65 to 110 percent as needing a reason paper. Other
 * loaders fill a group's detail rows, the reason-paper titles of one row, and the rows sharing a
 * row's origin code. That last one goes through a cache of two entries that is kept in step with
 * the connection's write mark.
 */
#include "data/bill/BillAssessment.h"

#include "data/BillRow.h"
#include "data/bill/BillFormat.h"
#include "data/bill/BillLoader.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"

#include <algorithm>
#include <cmath>
#include <limits>

using tv::data::KindSql;
using tv::data::kItemClassSql;
using tv::data::RowKind;

namespace tv::bill {

using tv::grid::GridModel;

namespace {

// A four-decimal fixed-point amount in units of 1/10,000.
__int128 Units(long double amount) { return static_cast<__int128>(std::nearbyint(amount * 10000.0L)); }

// True only for a one-character code of B, C or D in either case; "BC" or "A" give false.
bool IsBCD(const QString& code) { return code.size() == 1 && QStringView(u"BCDbcd").contains(code.at(0)); }

}  // namespace

// Both amounts are scaled to integers of 1/10,000 so that the comparison is exact. A survey amount
// that rounds to 0 gives nullopt, so no share is shown or tested.
std::optional<bool> NeedsReasonPaper(long double sum, long double survey) {
    const __int128 s = Units(sum);
    const __int128 v = Units(survey);
    if (v == 0) return std::nullopt;
    // share = 100 s / v; share > 110 and share < 65 without dividing.
    const __int128 share = 100 * s;
    if (v > 0) return share > 110 * v || share < 65 * v;
    // A negative survey amount reverses both inequalities, as multiplying by a negative v does.
    return share < 110 * v || share > 65 * v;
}

QString FormatRatio(long double percent) {
    return FormatFloatMask(tv::db::RoundCurrency(double(percent)), 0, 4, false) + u'%';
}

BillAssessment::BillAssessment(const BillVariant& variant, Tdm_Main& dm) : v_(variant), dm_(dm) {}

// Looks the name up in sqlite_master ignoring case. It uses the shared auxiliary query, replacing
// whatever that query held.
bool BillAssessment::TableExists(const QString& table) {
    tv::db::Query& q = dm_.ADOQry_Aux1;
    q.SetSQL(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = :p_Name COLLATE NOCASE"));
    q.SetParam(QStringLiteral("p_Name"), table);
    q.Open();
    return q.FieldByIndex(0).AsInteger() > 0;
}

bool BillAssessment::HasEstimateTables() {
    return TableExists(QStringLiteral("Bid_EstimateInfo")) && TableExists(QStringLiteral("Bid_ReasonPaper"));
}

// Sums BD_TCost over item-class rows of the work kind across all parts. SummaryRows divides by
// this total, and a total of 0 gives a fixed text instead of a ratio.
long double BillAssessment::LoadDirectConstructionCost() {
    tv::db::Query& q = dm_.ADOQry_Main;
    q.SetSQL(QStringLiteral("SELECT EXACT_TOTAL(BD_TCost) AS qz_SumConstTCost FROM Bid_Detail "
                            "WHERE BD_Kind = %1 AND BD_Class = %2")
                 .arg(KindSql(RowKind::Work), kItemClassSql));
    q.Open();
    return q.FieldByIndex(0).AsCurrency();
}

std::vector<SummaryRow> BillAssessment::SummaryRows(long double directConstCost) {
    const bool bcd = v_.assessment.codes == SummaryCodes::NumericAndBCD;
    // Survey amounts are read only when the variant asks for the test and both estimate tables
    // exist; otherwise the SQL selects a constant 0 for them.
    const bool survey = v_.assessment.surveyTest && HasEstimateTables();

    tv::db::Query& q = dm_.ADOQry_Main;
    // The HAVING ranges compare text, not numbers. In numeric mode, "5" and "10" both fall between
    // "1" and "99". In B/C/D mode, the range "1" to "D" is wider than the three letters, and only
    // the exact code "A" is dropped.
    q.SetSQL(QStringLiteral("SELECT d.BD_EstimateGJ, EXACT_TOTAL(d.BD_TCost) AS qz_SumTCost, %1 AS qz_SumTSCost "
                            "FROM Bid_Detail AS d GROUP BY d.BD_EstimateGJ HAVING %2")
                 .arg(survey ? QStringLiteral("(SELECT e.BE_TsCost FROM Bid_EstimateInfo AS e "
                                              "WHERE e.BE_EstimateGJ = d.BD_EstimateGJ LIMIT 1)")
                             : QStringLiteral("0"),
                      bcd ? QStringLiteral("d.BD_EstimateGJ BETWEEN '1' AND 'D' AND d.BD_EstimateGJ <> 'A'")
                          : QStringLiteral("d.BD_EstimateGJ BETWEEN '1' AND '99'")));
    q.Open();

    struct Group {
        QString code;
        long double sum;
        long double survey;
    };
    std::vector<Group> groups;
    for (; !q.Eof(); q.Next())
        groups.push_back(
            {q.FieldByIndex(0).AsString(), q.FieldByIndex(1).AsCurrency(), q.FieldByIndex(2).AsCurrency()});

    // Numbers by value, then B, C, D (where listed), then any other code by text.
    auto rank = [&](const QString& code) { return IsNumericText(code) ? 0 : bcd && IsBCD(code) ? 1 : 2; };
    // stable_sort keeps the query's order among ties. Numeric codes compare by value, so "10"
    // follows "9"; other codes compare as upper-cased text.
    std::stable_sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) {
        const int ra = rank(a.code), rb = rank(b.code);
        if (ra != rb) return ra < rb;
        if (ra == 0) return a.code.trimmed().toDouble() < b.code.trimmed().toDouble();
        return a.code.toUpper() < b.code.toUpper();
    });

    tv::db::Query& count = dm_.ADOQry_Aux1;
    std::vector<SummaryRow> rows;
    for (const Group& g : groups) {
        SummaryRow row;
        row.code = g.code;
        // A B/C/D code shows its work-type label, a numeric code shows itself, and any other code
        // is marked as excluded. Ratios below are computed only when the resulting text reads as a
        // whole number.
        row.workType = bcd && IsBCD(g.code)    ? WorkTypeLabel(g.code)
                       : IsNumericText(g.code) ? g.code
                                               : QStringLiteral("심사제외");
        row.sumTCost = FormatAmount(g.sum);
        // The survey sum is shown whenever the variant asks for the test, even without the tables,
        // in which case the selected 0 is shown.
        if (v_.assessment.surveyTest) row.sumTSCost = FormatAmount(g.survey);
        if (directConstCost == 0) {
            row.estimateRatio = QStringLiteral("직접공사비가 0");
            if (v_.assessment.surveyTest) row.sumRatio = QStringLiteral("0");
        } else if (ReadsAsWholeNumber(row.workType)) {
            row.estimateRatio = FormatRatio(g.sum / directConstCost * 100);
            // Without the tables, or with a survey amount of zero, needed is empty and only the
            // direct-cost ratio is filled.
            const std::optional<bool> needed = survey ? NeedsReasonPaper(g.sum, g.survey) : std::nullopt;
            // A work type without survey amount has no share to test.
            if (needed) {
                row.sumRatio = FormatRatio(g.sum / g.survey * 100);
                // Only flagged groups query Bid_ReasonPaper, through the auxiliary query, to show
                // whether a paper is registered for the code.
                if (*needed) {
                    row.yn = QStringLiteral("사유서첨부필요");
                    count.SetSQL(
                        QStringLiteral("SELECT COUNT(*) FROM Bid_ReasonPaper WHERE BR_EstimateGJ = :Br_EstimateGJ"));
                    count.SetParam(QStringLiteral("Br_EstimateGJ"), g.code);
                    count.Open();
                    row.reason =
                        count.FieldByIndex(0).AsInteger() > 0 ? QStringLiteral("등록") : QStringLiteral("미등록");
                }
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// At least one data row is kept under the header and cleared, even with no groups; the returned
// count is the real number of groups. Cells are set only for columns the grid has.
int BillAssessment::LoadEstimateGJSummary(GridModel& grid, long double directConstCost) {
    const std::vector<SummaryRow> rows = SummaryRows(directConstCost);
    const int n = int(rows.size());
    grid.beginUpdate();
    grid.setRowCount(std::max(n, 1) + 1);
    grid.clearRows(1, grid.rowCount() - 1);
    for (int k = 0; k < n; ++k) {
        const SummaryRow& r = rows[size_t(k)];
        const int row = k + 1;
        SetCellIfPresent(grid, QStringLiteral("BD_EstimateGJ"), row, r.code);
        SetCellIfPresent(grid, QStringLiteral("qz_EstimateGJ"), row, r.workType);
        SetCellIfPresent(grid, QStringLiteral("qz_SumTCost"), row, r.sumTCost);
        SetCellIfPresent(grid, QStringLiteral("qz_EstimateRatio"), row, r.estimateRatio);
        SetCellIfPresent(grid, QStringLiteral("qz_SumTSCost"), row, r.sumTSCost);
        SetCellIfPresent(grid, QStringLiteral("qz_SumRatio"), row, r.sumRatio);
        SetCellIfPresent(grid, QStringLiteral("qz_YN"), row, r.yn);
        SetCellIfPresent(grid, QStringLiteral("qz_Reason"), row, r.reason);
    }
    grid.endUpdate();
    return n;
}

// The reason status is looked up only when the grid has a BD_Reason column and the table exists;
// each row then runs its own COUNT query.
int BillAssessment::LoadEstimateGJDetails(GridModel& grid, const QString& code) {
    const bool reasons =
        grid.columnIndex(QStringLiteral("BD_Reason")) >= 0 && TableExists(QStringLiteral("Bid_ReasonPaper"));
    tv::db::Query& q = dm_.ADOQry_Estimate;
    q.SetSQL(
        QStringLiteral("SELECT a.BD_EstimateGJ, b.BP_PartCd, a.BD_Kind, a.BD_Name, a.BD_Size, a.BD_Unit, a.BD_Qty, "
                       "a.BD_MPrice, a.BD_LPrice, a.BD_EPrice, a.BD_TPrice, a.BD_MCost, a.BD_LCost, a.BD_ECost, "
                       "a.BD_TCost, a.BD_Memo, a.BD_Acode, a.BD_DetailCd, a.BP_Cd "
                       "FROM Bid_Detail AS a INNER JOIN Bid_Part AS b ON a.BP_Cd = b.BP_Cd "
                       "WHERE a.BD_EstimateGJ = :p_EstimateGJ ORDER BY a.BP_Cd, a.BD_DetailCd"));
    q.SetParam(QStringLiteral("p_EstimateGJ"), code);
    q.Open();
    const int n = q.RecordCount();

    static const char* const money[] = {"BD_Qty",   "BD_MPrice", "BD_LPrice", "BD_EPrice", "BD_TPrice",
                                        "BD_MCost", "BD_LCost",  "BD_ECost",  "BD_TCost"};
    tv::db::Query& count = dm_.ADOQry_Aux1;
    grid.beginUpdate();
    grid.setRowCount(std::max(n, 1) + 1);
    grid.clearRows(1, grid.rowCount() - 1);
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
        auto f = [&](int k) { return q.FieldByIndex(k); };
        auto set = [&](const char* name, const QString& text) {
            SetCellIfPresent(grid, QLatin1String(name), row, text);
        };
        set("qz_EstimateGJ", WorkTypeLabel(f(0).AsString()));
        set("qz_PartName", PartFieldLabel(f(1).AsString()));
        set("BD_Kind", f(2).AsString());
        set("BD_Name", f(3).AsString());
        set("BD_Size", f(4).AsString());
        set("qz_Unit", f(5).AsString());
        // Index 0 is the quantity, read as a float. Indexes 1 to 8 read fields 7 to 14 as
        // currency, following the order of the money names.
        for (int k = 0; k < 9; ++k) set(money[k], FormatAmount(k == 0 ? f(6).AsFloat() : f(6 + k).AsCurrency()));
        set("BD_Memo", f(15).AsString());
        set("BD_Acode", f(16).AsString());
        set("BD_DetailCd", f(17).AsString());
        set("BP_Cd", f(18).AsString());
        if (reasons) {
            count.SetSQL(QStringLiteral(
                "SELECT COUNT(*) FROM Bid_ReasonPaper WHERE BP_Cd = :Bp_Cd AND BD_DetailCd = :BD_DetailCd"));
            count.SetParam(QStringLiteral("Bp_Cd"), f(18).AsString());
            count.SetParam(QStringLiteral("BD_DetailCd"), f(17).AsString());
            count.Open();
            set("BD_Reason", count.FieldByIndex(0).AsInteger() > 0 ? QStringLiteral("등록") : QString());
        }
    }
    grid.endUpdate();
    return n;
}

// Lists the reason-paper titles of the chosen detail row in BR_No order. With none, or with no
// table, one blank row stays and 0 is returned.
int BillAssessment::LoadReasonPaperTitles(const GridModel& estDetail, int row, GridModel& list) {
    int n = 0;
    list.beginUpdate();
    list.setRowCount(2);
    list.clearRows(1, 1);
    if (TableExists(QStringLiteral("Bid_ReasonPaper"))) {
        tv::db::Query& q = dm_.ADOQry_Main;
        q.SetSQL(
            QStringLiteral("SELECT BR_No, BR_Title FROM Bid_ReasonPaper "
                           "WHERE BP_Cd = :Bp_Cd AND BD_DetailCd = :BD_DetailCd ORDER BY BR_No"));
        q.SetParam(QStringLiteral("Bp_Cd"), estDetail.cell(QStringLiteral("BP_Cd"), row));
        q.SetParam(QStringLiteral("BD_DetailCd"), estDetail.cell(QStringLiteral("BD_DetailCd"), row));
        q.Open();
        n = q.RecordCount();
        if (n > 0) list.setRowCount(n + 1);
        for (int r = 1; !q.Eof(); q.Next(), ++r) {
            list.setCell(QStringLiteral("BR_No"), r, q.FieldByIndex(0).AsString());
            list.setCell(QStringLiteral("BR_Title"), r, q.FieldByIndex(1).AsString());
        }
    }
    list.endUpdate();
    return n;
}

// Returns the cached rows for a part and origin code, reading them when they are absent or stale.
// The whole cache is dropped when the connection's write mark differs from the mark it was read
// under.
BillAssessment::OriginRows& BillAssessment::SameOriginRows(const QString& part, const QString& oriCode) {
    const tv::db::Connection::WriteMark mark = dm_.ADOConn.Writes();
    if (!(mark == originsMark_)) {
        origins_.clear();
        originsMark_ = mark;
    }
    for (size_t i = 0; i < origins_.size(); ++i) {
        if (origins_[i].part == part && origins_[i].oriCode == oriCode) {
            if (origins_[i].stale) {
                // A stale entry is erased, and the loop falls through to a fresh read, which puts
                // the entry back at the front.
                origins_.erase(origins_.begin() + qsizetype(i));
                break;
            }
            // Rotating moves the hit to the front without reordering the rest, so the back entry
            // is always the least recently used.
            std::rotate(origins_.begin(), origins_.begin() + qsizetype(i), origins_.begin() + qsizetype(i) + 1);
            return origins_.front();
        }
    }
    OriginRows read{part, oriCode};
    tv::db::Query& q = dm_.ADOQry_Main;
    // Every row of the code (a list leaves out its own row); a row without code is in no list.
    // "+" keeps the key out of the search: the rows are found by origin code, then sorted.
    q.SetSQL(QStringLiteral("SELECT %1 FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd AND BD_OriCode <> '' "
                            "AND BD_OriCode NOT LIKE 'XQB0%' AND +BD_DetailCd IS NOT NULL "
                            "AND BD_OriCode = :p_BD_OriCode AND IFNULL(BD_Kind, '') <> %2 "
                            "ORDER BY +BD_DetailCd")
                 .arg(DetailSelectList(), KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_BP_Cd"), part);
    q.SetParam(QStringLiteral("p_BD_OriCode"), oriCode);
    q.OpenForward();
    for (; !q.Eof(); q.Next()) {
        read.rows.push_back(ReadDetailRow(q));
        bool number = false;
        // Codes that read as numbers are kept as doubles for the self test in
        // LoadSameOriginCodeRows. Other codes get NaN, which compares equal to nothing.
        const double code = read.rows.back().detailCd.toDouble(&number);
        read.codes.push_back(number ? code : std::numeric_limits<double>::quiet_NaN());
    }
    q.Close();
    constexpr size_t kKept = 2;
    // At most two entries are kept: when both are in use, the back one is dropped before the new
    // one goes in front.
    if (origins_.size() >= kKept) origins_.pop_back();
    origins_.insert(origins_.begin(), std::move(read));
    // The returned reference stays valid only until the next call changes origins_.
    return origins_.front();
}

// Called after rows were written here. If the cache's mark equals the mark taken before those
// writes, only the entries of the written rows are marked stale and the mark is advanced, so the
// other entry survives.
void BillAssessment::SameOriginRowsWritten(const GridModel& detail, const std::vector<int>& rows,
                                           const tv::db::Connection::WriteMark& before) {
    if (!(before == originsMark_)) return;  // something else was written: all are read again
    // Part codes are matched exactly but origin codes ignoring case, so an entry differing from a
    // written row only in the case of its origin code is marked too.
    for (const int row : rows) {
        const QString part = detail.cell(QStringLiteral("BP_Cd"), row);
        const QString ori = detail.cell(QStringLiteral("BD_OriCode"), row);
        // Marked only: they are let go when next asked for, not while the entry waits.
        for (OriginRows& o : origins_)
            if (o.part == part && o.oriCode.compare(ori, Qt::CaseInsensitive) == 0) o.stale = true;
    }
    originsMark_ = dm_.ADOConn.Writes();
}

// Fills the list with the other rows that share this row's origin code, but only when the layout
// enables the list and the code is not empty; otherwise one blank row stays and 0 is returned.
int BillAssessment::LoadSameOriginCodeRows(const GridModel& detail, int row, GridModel& same) {
    same.beginUpdate();
    same.setRowCount(2);
    same.clearRows(1, 1);
    const QString ori = detail.cell(QStringLiteral("BD_OriCode"), row);
    int n = 0;
    if (v_.layout.sameOriginList && !ori.isEmpty()) {
        OriginRows& origin = SameOriginRows(detail.cell(QStringLiteral("BP_Cd"), row), ori);
        // The row itself is left out, its code compared as the database compares it: as a number.
        const QString self = detail.cell(QStringLiteral("BD_DetailCd"), row);
        bool selfIsNumber = false;
        const double selfNumber = self.toDouble(&selfIsNumber);
        auto isSelf = [&](size_t i) {
            return origin.rows[i].detailCd == self || (selfIsNumber && origin.codes[i] == selfNumber);
        };
        // Counts the other rows first so that the list is sized once. For example, 4 rows sharing
        // the code, one of them the row itself, give 3 list rows.
        for (size_t i = 0; i < origin.rows.size(); ++i) n += isSelf(i) ? 0 : 1;
        if (n > 0) same.setRowCount(n + 1);
        const DetailColumns cols(same);
        // Texts are rebuilt when the entry has none yet, or when the list's column map differs
        // from the one they were formatted for; otherwise the cached strings are only copied.
        if (origin.texts.empty() || !std::equal(std::begin(cols.col), std::end(cols.col), origin.columns.col)) {
            // Formatted once for the kept rows, then only copied into the list.
            RowDisplay d;
            d.priceMaxDecimals = v_.assessment.sameOriginPriceMaxDecimals;
            origin.columns = cols;
            origin.texts.clear();
            origin.texts.reserve(origin.rows.size());
            for (const DetailRowValues& values : origin.rows) {
                // The memo shown depends on each row's kind and on whether its memo is NULL, so it
                // is worked out row by row before formatting.
                d.memo = SameOriginRemark(v_.assessment.sameOriginMemo, values.kind, values.memo, values.memoIsNull,
                                          v_.loading.kind5Label);
                origin.texts.push_back(DetailTexts(cols, values, d));
            }
        }
        int r = 1;
        for (size_t i = 0; i < origin.rows.size(); ++i) {
            if (isSelf(i)) continue;
            // Copies each prepared row into consecutive list rows starting at 1, skipping the row
            // itself.
            same.setCells(r++, cols.col, origin.texts[i].data(), int(origin.texts[i].size()));
        }
    }
    same.endUpdate();
    return n;
}

}  // namespace tv::bill
