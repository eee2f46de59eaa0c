#pragma once
// The summary tables (집계표): how the priced bill adds up, per part and per row of a part.
//
// Each row carries its role (qz_Order): "1" data rows, "2" their total "계", "3" three separator
// rows from QZ_Loop (the third reads "(별도계산항목)"), "4" the unconfirmed-design sum
// "미확정설계공종(PS)" and "5" the excluded-work sum "제요율적용제외공종" (rows 4 and 5 only when
// such rows exist). An overall table is one SQLite statement; a per-part or incidental table is
// one read of the part's rows in code order, summed as it goes, and the separators.
// Only rows of class "S" are summed into part totals; data sums take kinds "0", "7" and "8"; a
// weighted sum multiplies each row's amount by its multiplier BD_SumPQty / AD_SumPQty (a missing
// multiplier counts as 1). Every sum is exact and rounded once to the won (halves away from zero,
// as the cost statement shows the same sum), whatever order the rows come in; a per-part row's
// own amounts come back truncated to whole won, the values of an incidental row rounded as the
// sums. Codes are bound.
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace tv::db {
class Connection;
}

namespace tv::costaccount {

// qz_Order of a summary row.
enum class SummaryRole { Data = 1, Total = 2, Separator = 3, Ps = 4, Excluded = 5 };

// One row of an overall or per-part table.
struct SummaryRow {
    SummaryRole role = SummaryRole::Data;
    QString cls;       // qz_Class: "원안부분", "대안부분", "대안공종" (plain overall table)
    QString partName;  // qz_PartName: work-field name (plain overall table)
    QString name;      // qz_Name as the statement returns it (per-part rows not yet indented)
    QString size, qty, unit, memo;
    int level = 0;                      // qz_Level of per-part data rows, 0 elsewhere
    std::array<long double, 4> cost{};  // material, labour, expense, total
};

// The overall table of plain bids (Tfrm_BidTotal), by the view chosen:
enum class OverallView {
    Original = 0,     // "원안(원안부분+대안부분)": every part
    Alternative = 1,  // "대안(원안부분+대안공종)": the "N" parts and the alternative items
    ItemsOnly = 2,    // "대안공종(대안공종)": the alternative items
};
std::vector<SummaryRow> LoadProjTotal(tv::db::Connection& c, OverallView view);

// The overall table of assessed bids (Tfrm_BidTotal_Est): one row per part named by its work
// field, base and alternative parts alike, ordered by name.
std::vector<SummaryRow> LoadProjTotalEst(tv::db::Connection& c);

// Part-list classes.
enum class PartClass { Original = 1, Alternative = 2, Item = 3 };

// One row of the part list: the parts of Bid_Part and the alternative items, by class, then code.
struct PartListRow {
    QString cd;  // BP_Cd or AM_Cd
    PartClass cls = PartClass::Original;
    QString classText;  // "원안부분", "대안부분", "대안공종"
    QString partName, name, makerName, makerGrade, chgrName, chgrTel, memo;
};
std::vector<PartListRow> LoadTotalParts(tv::db::Connection& c);

// The depth of a part (BP_Level) or of an alternative item (its deepest AD_Level, 1 when it
// has no rows); 1 when the part is missing.
int LoadMaxLevel(tv::db::Connection& c, const QString& code, PartClass cls);

// The per-part table: the rows of kinds "0", "7", "8" down to `level` with their own amounts,
// "계" over the level-1 rows, the separators and the weighted PS and excluded-work sums with the
// largest memo. Parts read Bid_Detail, alternative items Alternative_Detail.
std::vector<SummaryRow> LoadPartTotal(tv::db::Connection& c, const QString& code, PartClass cls, int level);

// Where the rows of a table go one at a time as they are read, so that a large part's table is
// never held whole beside its grid: `reserve` first with the most rows that can come, then
// `take` for each row in order (the row may be taken apart).
template <typename Row>
struct RowSink {
    std::function<void(std::size_t rows)> reserve;
    std::function<void(Row& row)> take;
};
void ReadPartTotal(tv::db::Connection& c, const QString& code, PartClass cls, int level,
                   const RowSink<SummaryRow>& sink);

// One row of the incidental per-part table.
struct InciRow {
    SummaryRole role = SummaryRole::Data;
    int level = 0;
    QString name, size, unit;
    QString qty;  // the subcontracted quantity; empty where nothing is subcontracted
    // contract unit price, contract price x subcontracted quantity, subcontract unit-price sum,
    // subcontract amount sum (whole won)
    std::array<long double, 4> value{};
};

// The incidental per-part table of a part of Bid_Part: its rows of kinds "0", "7", "8" down to
// `level`, joined with the sums of every subcontract of the part per bill row; "계" over the
// level-1 rows; the separators (always kept) and the PS and excluded-work sums. An alternative
// item has no subcontracts: the table of class 3 is empty.
std::vector<InciRow> LoadInciPartTotal(tv::db::Connection& c, const QString& code, PartClass cls, int level);
void ReadInciPartTotal(tv::db::Connection& c, const QString& code, PartClass cls, int level,
                       const RowSink<InciRow>& sink);

// The parts open to an alternative bid (BP_AlterYN "Y").
int CountAlternativeParts(tv::db::Connection& c);

// Removes the separator rows when no PS or excluded-work row follows them.
void DropLoneSeparators(std::vector<SummaryRow>& rows);

// "A" 건축, "B" 토목, "C" 설비, "D" 전기, "E" 통신, "F" 조경; any other code unchanged.
QString WorkFieldName(const QString& partCd);

// The names of the table rows of the other roles.
inline const QString kTotalRowName = QStringLiteral("계");
inline const QString kSeparatorName = QStringLiteral("(별도계산항목)");
inline const QString kPsRowName = QStringLiteral("미확정설계공종(PS)");
inline const QString kExcludedRowName = QStringLiteral("제요율적용제외공종");

}  // namespace tv::costaccount
