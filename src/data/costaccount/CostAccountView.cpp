/*
 * Defines the grid columns of each cost-account statement, the pixel height of each row size, and
 * the screen views the variants name. Each column list gives the shown columns in order, then uses
 * AddHidden to append the fields the statement writes (positions, codes, raw rates, net amounts)
 * with no heading and width 0. The views are function-local statics built on first use. PlainView
 * keeps every StatementView default; the others replace the column list, the first size, some
 * widths by column name, or the code-3 memo colour.
 */
#include "data/costaccount/CostAccountView.h"

namespace tv::costaccount {

using tv::grid::ColumnSpec;

namespace {

// Right-aligned and vertically centred, used for the amount and rate columns.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Appends each named field with an empty heading and width 0; the callers list these fields after
// the shown columns.
void AddHidden(std::vector<ColumnSpec>& c, std::initializer_list<const char*> names) {
    for (const char* hidden : names) c.emplace_back(QLatin1String(hidden), QString(), 0);
}

}  // namespace

int RowHeight(RowSize size) {
    switch (size) {
        case RowSize::Line:
            return 21;
        case RowSize::TwoLines:
            return 35;
        case RowSize::ThreeLines:
            return 50;
        case RowSize::SafetyFormula:
            return 66;
        case RowSize::SafetyBlock:
            return 105;
    }
    // Reached only by a value outside the five sizes, which then gets the one-line height.
    return 21;
}

// StatementLabels and WriteGrid's merges address the two unnamed leading columns by index 0 and 1,
// so they must stay first. 매입세제외금액 has no field name and width 0, so no statement cell reaches it.
std::vector<ColumnSpec> StatementColumns() {
    std::vector<ColumnSpec> c;
    c.emplace_back(QString(), QStringLiteral("비목"), 39);
    c.emplace_back(QString(), QStringLiteral("비목 2/3"), 55);
    c.emplace_back(QStringLiteral("qz_Name"), QStringLiteral("비목 3/3"), 160);
    c.emplace_back(QStringLiteral("qz_TargetID2"), QStringLiteral("적용산식"), 260);
    c.emplace_back(QStringLiteral("qz_Ratio2"), QStringLiteral("법정요율"), 75, kRight);
    c.emplace_back(QStringLiteral("qz_DRate2"), QStringLiteral("직공비요율"), 79, kRight);
    c.emplace_back(QStringLiteral("qz_TCost"), QStringLiteral("금액"), 110, kRight, QColor(), true);
    c.emplace_back(QString(), QStringLiteral("매입세제외금액"), 0);
    c.emplace_back(QStringLiteral("qz_Memo"), QStringLiteral("비고"), 211, kRight);
    AddHidden(c, {"qz_Pos", "qz_DetailCd", "qz_TargetID", "qz_Class", "qz_Ratio", "qz_DRate", "qz_Kind", "qz_ETCost"});
    return c;
}

// Here the first two columns carry field names. The single rate sits in qz_Ratio2 under one 요율
// heading, and qz_DRate2 is among the zero-width fields.
std::vector<ColumnSpec> SingleRateColumns() {
    std::vector<ColumnSpec> c;
    c.emplace_back(QStringLiteral("Bimok1"), QStringLiteral("비목"), 39);
    c.emplace_back(QStringLiteral("Bimok2"), QStringLiteral("비목 2/3"), 55);
    c.emplace_back(QStringLiteral("qz_Name"), QStringLiteral("비목 3/3"), 203);
    c.emplace_back(QStringLiteral("qz_TargetID2"), QStringLiteral("적용산식"), 147);
    c.emplace_back(QStringLiteral("qz_Ratio2"), QStringLiteral("요율"), 74, kRight);
    c.emplace_back(QStringLiteral("qz_TCost"), QStringLiteral("금액"), 132, kRight, QColor(), true);
    c.emplace_back(QStringLiteral("qz_Memo"), QStringLiteral("비고"), 120);
    AddHidden(c, {"qz_Pos", "qz_DetailCd", "qz_TargetID", "qz_Class", "qz_Ratio", "qz_DRate", "qz_DRate2", "qz_Kind",
                  "qz_ETCost"});
    return c;
}

// The heading of qz_Ratio2 reads 최하요율, and 도급금액 is an unnamed zero-width column.
std::vector<ColumnSpec> PartStatementColumns() {
    std::vector<ColumnSpec> c;
    c.emplace_back(QString(), QStringLiteral("비목"), 39);
    c.emplace_back(QString(), QStringLiteral("비목 2/3"), 55);
    c.emplace_back(QStringLiteral("qz_Name"), QStringLiteral("비목 3/3"), 180);
    c.emplace_back(QStringLiteral("qz_TargetID2"), QStringLiteral("적용산식"), 130);
    c.emplace_back(QStringLiteral("qz_Ratio2"), QStringLiteral("최하요율"), 55);
    c.emplace_back(QStringLiteral("qz_TCost"), QStringLiteral("금액"), 140, kRight, QColor(), true);
    c.emplace_back(QString(), QStringLiteral("도급금액"), 0);
    c.emplace_back(QStringLiteral("qz_Memo"), QStringLiteral("비고"), 55);
    AddHidden(c, {"qz_Pos", "qz_DetailCd", "qz_TargetID", "qz_Class", "qz_Ratio", "qz_DRate", "qz_DRate2", "qz_Kind",
                  "qz_ETCost"});
    return c;
}

// Only name, amount and memo are shown; every rate and formula field has width 0, so the overall
// page shows no formula.
std::vector<ColumnSpec> OverallStatementColumns() {
    std::vector<ColumnSpec> c;
    c.emplace_back(QString(), QStringLiteral("비목"), 39);
    c.emplace_back(QString(), QStringLiteral("비목 2/3"), 55);
    c.emplace_back(QStringLiteral("qz_Name"), QStringLiteral("비목 3/3"), 180);
    c.emplace_back(QStringLiteral("qz_TCost"), QStringLiteral("도급금액"), 140, kRight);
    c.emplace_back(QString(), QStringLiteral("원하도비율"), 114);
    c.emplace_back(QStringLiteral("qz_Memo"), QStringLiteral("비고"), 75);
    AddHidden(c, {"qz_Pos", "qz_DetailCd", "qz_TargetID", "qz_TargetID2", "qz_Class", "qz_Ratio", "qz_Ratio2",
                  "qz_DRate", "qz_DRate2", "qz_Kind", "qz_ETCost"});
    return c;
}

// Shows the contract amount (qz_OriTCost) beside the subcontract amount (qz_TCost); only position
// and detail code are kept as zero-width fields.
std::vector<ColumnSpec> InciStatementColumns() {
    std::vector<ColumnSpec> c;
    c.emplace_back(QString(), QStringLiteral("비목"), 39);
    c.emplace_back(QString(), QStringLiteral("비목 2/3"), 55);
    c.emplace_back(QStringLiteral("qz_Name"), QStringLiteral("비목 3/3"), 106);
    c.emplace_back(QStringLiteral("qz_OriTCost"), QStringLiteral("도급금액"), 110, kRight);
    c.emplace_back(QStringLiteral("qz_TCost"), QStringLiteral("하도급금액"), 110, kRight);
    c.emplace_back(QString(), QStringLiteral("원하도비율"), 75);
    c.emplace_back(QStringLiteral("qz_Memo"), QStringLiteral("비고"), 200);
    AddHidden(c, {"qz_Pos", "qz_DetailCd"});
    return c;
}

// Columns named after the survey's fields: one row per assessed work type, with its material,
// labour, expense and total costs.
std::vector<ColumnSpec> SurveyGridColumns() {
    return {
        ColumnSpec(QStringLiteral("SEQ"), QStringLiteral("순번"), 60, Qt::AlignCenter),
        ColumnSpec(QStringLiteral("BE_ESTIMATEGJ"), QStringLiteral("심사공종"), 110, Qt::AlignCenter),
        ColumnSpec(QStringLiteral("BE_MSCOST"), QStringLiteral("재료비"), 130, kRight),
        ColumnSpec(QStringLiteral("BE_LSCOST"), QStringLiteral("노무비"), 130, kRight),
        ColumnSpec(QStringLiteral("BE_ESCOST"), QStringLiteral("경비"), 130, kRight),
        ColumnSpec(QStringLiteral("BE_TSCOST"), QStringLiteral("합계"), 127, kRight),
    };
}

// Every default: 1027 × 619, StatementColumns, a red code-3 memo and rows not sized by their text.
const StatementView& PlainView() {
    static const StatementView view;
    return view;
}

// PartView and SingleRateView change only the column list and textHighRows; they keep the default
// size and the red code-3 memo.
const StatementView& PartView() {
    static const StatementView view{.columns = PartStatementColumns, .textHighRows = true};
    return view;
}

const StatementView& SingleRateView() {
    static const StatementView view{.columns = SingleRateColumns, .textHighRows = true};
    return view;
}

// Format below 4 uses StatementColumns with the rate column left-aligned. qz_DRate2 gets width 0,
// as this format has no second rate. An invalid colour makes code-3 memos take the window-text
// colour.
const StatementView& Est2View() {
    static const StatementView view{.size = {1036, 619},
                                    .columns =
                                        [] {
                                            // Copies the shared list on each call, so the
                                            // alignment change stays in this view.
                                            std::vector<ColumnSpec> c = StatementColumns();
                                            for (ColumnSpec& s : c)
                                                if (s.name == QLatin1String("qz_Ratio2"))
                                                    s.alignment = Qt::AlignLeft | Qt::AlignVCenter;
                                            return c;
                                        },
                                    .widths = {{"qz_Name", 180},
                                               {"qz_TargetID2", 262},
                                               {"qz_Ratio2", 70},
                                               {"qz_DRate2", 0},
                                               {"qz_TCost", 120},
                                               {"qz_Memo", 158}},
                                    .code3Memo = QColor()};
    return view;
}

// Format 4 uses the shared columns with wider formula, second-rate and memo columns, and a first
// width of 1029.
const StatementView& EstView() {
    static const StatementView view{
        .size = {1029, 619}, .widths = {{"qz_TargetID2", 262}, {"qz_Ratio2", 70}, {"qz_DRate2", 80}, {"qz_Memo", 215}}};
    return view;
}

}  // namespace tv::costaccount
