// The printed cost statement: the walk that places each grid row on its line (captions above
// their groups, [계] on line 0, the rules of the last rows), the formula columns, the incidental
// ratio, the page model of each layout, a statement that runs over several pages, the captions,
// a PDF read back with pdftotext and the preview entry.
#include "costaccount/rpt_qrpt_CostAccount.h"
#include "data/BidInfo.h"
#include "dialogs/u_frm_Preview.h"
#include "platform/grid/GridModel.h"
#include "platform/report/Printing.h"

#include "ExternalTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

using tv::grid::GridModel;
using tv::report::Document;
using tv::report::Item;
using tv::report::LineStyle;
using tv::report::Page;
using tv::test::PdfText;
using tv::test::Squeeze;
using Line = Tqrpt_CostAccount::Line;
using Kind = Tqrpt_CostAccount::Line::Kind;

using tv::costaccount::CostReportGeometry;
using tv::costaccount::CostReportGeometryOf;
using tv::costaccount::CostReportLayout;

namespace {

// ---- fixtures ------------------------------------------------------------------------------

struct Row {
    const char* pos;
    const char* detailCd;
    const char* name;
    const char* amount;        // qz_TCost; the incidental grid: qz_OriTCost
    const char* formula = "";  // qz_TargetID2; the incidental grid: qz_TCost
    const char* rate = "";     // qz_Ratio2
};

const char* const kCode3 =
    "※관급포함시 : ⓑ와 ⓒ비교후 적은금액 적용\r\n─────────────────────\r\n"
    "  ⓐ.일반경우[재료비+직접노무비]*요율     \r\n  ⓑ.ⓐ의 1.2배                           \r\n"
    "  ⓒ.[재료비+직접노무비+관급자재대]*요율  ";
const char* const kCode10 =
    "공사이행보증서발급수수료 계상\r\n((재료비+직접노무비+산출경비)*요율\r\n + 430만원)*공사기간{년}";

// A plain bid's statement: the sample sundry rows of the three groups, [계], one row after it,
// [총합계], the VAT, [도급비계] and the government-supplied material.
const std::vector<Row> kPlain = {
    {"1", "0", "직접재료비", "400,000,000"},
    {"1", "s", "[소 계]", "400,000,000"},
    {"2", "0", "직접노무비", "300,000,000"},
    {"2", "1100", "간접노무비", "43,500,000", "직접 노무비의", "14.5%"},
    {"2", "s", "[소 계]", "343,500,000"},
    {"3", "0", "산출경비", "100,000,000"},
    {"3", "1200", "산재보험료", "12,881,250", "노무비의", "3.75%"},
    {"3", "1300", "산업안전보건관리비", "13,020,000", kCode3, "1.86%"},
    {"3", "1400", "기타경비", "42,400,000", "재료비+직접노무비+산출경비의", "5.3%"},
    {"3", "1500", "공사이행보증서 발급수수료", "10,200,000", kCode10, "0.1%"},
    {"3", "s", "[소 계]", "178,501,250"},
    {"3", "s", "[계]", "922,001,250"},
    {"4", "1600", "일반관리비", "55,320,075", "순공사원가의", "6%"},
    {"6", "s", "[총합계]", "977,321,325"},
    {"7", "1700", "부가가치세", "97,732,132", "총합계의", "10%"},
    {"8", "s", "[도급비계]", "1,075,053,457"},
    {"9", "_", "[도급자설치 관급자재대(부가가치세별도)]", ""},
};

// The incidental view of one part: contract amounts beside subcontract amounts.
std::vector<Row> IncidentalRows(const char* contract, const char* subcontract) {
    return {
        {"1", "1", "직접재료비", "120,000,000", "0"},         {"1", "s", "[소 계]", "120,000,000", ""},
        {"2", "1", "직접노무비", "80,000,000", "0"},          {"2", "210", "간접노무비", "11,680,000", "9,000,000"},
        {"2", "s", "[소 계]", "91,680,000", "9,000,000"},     {"3", "1", "산출경비", "20,000,000", "100,000"},
        {"3", "310", "산재보험료", "3,263,808", "2,400,000"}, {"3", "s", "[소 계]", "23,263,808", "2,500,000"},
        {"3", "s", "[계]", "234,943,808", "11,500,000"},      {"4", "410", "일반관리비", "12,921,909", "600,000"},
        {"6", "s", "[총합계]", "247,865,717", "12,100,000"},  {"7", "610", "부가가치세", "24,786,571", "1,210,000"},
        {"7", "s", "[도급비계]", contract, subcontract},
    };
}

enum class GridKind { CostAccount, EightColumns, Incidental };

// A grid as the cost-account windows fill it: the 17 columns of the plain statement, an older
// window's grid of 8 columns that still holds the formula columns, or the incidental grid.
std::unique_ptr<GridModel> MakeGrid(const std::vector<Row>& rows, GridKind kind = GridKind::CostAccount) {
    auto grid = std::make_unique<GridModel>();
    std::vector<tv::grid::ColumnSpec> cols;
    switch (kind) {
        case GridKind::CostAccount:
            for (const char* c :
                 {"", "", "qz_Name", "qz_TargetID2", "qz_Ratio2", "qz_DRate2", "qz_TCost", "", "qz_Memo", "qz_Pos",
                  "qz_DetailCd", "qz_TargetID", "qz_Class", "qz_Ratio", "qz_DRate", "qz_Kind", "qz_ETCost"})
                cols.emplace_back(QString::fromLatin1(c), QString());
            break;
        case GridKind::EightColumns:
            for (const char* c :
                 {"qz_Name", "qz_TargetID2", "qz_Ratio2", "qz_TCost", "qz_Memo", "qz_Pos", "qz_DetailCd", "qz_Class"})
                cols.emplace_back(QString::fromLatin1(c), QString());
            break;
        case GridKind::Incidental:
            for (const char* c : {"", "", "qz_Name", "qz_OriTCost", "qz_TCost", "", "qz_Memo", "qz_Pos", "qz_DetailCd"})
                cols.emplace_back(QString::fromLatin1(c), QString());
            break;
    }
    grid->setColumns(std::move(cols));
    grid->setRowCount(int(rows.size()) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row& r = rows[i];
        const int row = i + 1;
        grid->setCell("qz_Pos", row, QString::fromUtf8(r.pos));
        grid->setCell("qz_DetailCd", row, QString::fromUtf8(r.detailCd));
        grid->setCell("qz_Name", row, QString::fromUtf8(r.name));
        if (kind == GridKind::Incidental) {
            grid->setCell("qz_OriTCost", row, QString::fromUtf8(r.amount));
            grid->setCell("qz_TCost", row, QString::fromUtf8(r.formula));
        } else {
            grid->setCell("qz_TCost", row, QString::fromUtf8(r.amount));
            grid->setCell("qz_TargetID2", row, QString::fromUtf8(r.formula));
            grid->setCell("qz_Ratio2", row, QString::fromUtf8(r.rate));
        }
    }
    return grid;
}

// A statement of 60 grid rows: 47 expense rate rows. The incidental grid takes the third field
// as its subcontract amount.
std::vector<Row> LongStatement(bool incidental = false) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int i = 1; i <= 47; ++i) out.push_back("법정경비 " + std::to_string(i) + "호");
        return out;
    }();
    std::vector<Row> rows(kPlain.begin(), kPlain.begin() + 6);
    for (const std::string& n : names)
        rows.push_back({"3", "2000", n.c_str(), "1,000,000", incidental ? "500,000" : "노무비의", "1%"});
    rows.insert(rows.end(), kPlain.begin() + 10, kPlain.end());
    if (incidental)
        for (Row& r : rows)
            if (r.formula != std::string_view("500,000")) r.formula = "";
    return rows;
}

TBid_Info Bid() {
    TBid_Info bid;
    bid.BidName = QStringLiteral("한별시 복합문화센터 신축공사");
    return bid;
}

const CostReportLayout kLayouts[] = {CostReportLayout::Ori, CostReportLayout::Ori2, CostReportLayout::Ver5,
                                     CostReportLayout::Inci};

std::string LayoutName(CostReportLayout layout) { return CostReportGeometryOf(layout).name; }

}  // namespace

// A layout prints as the report it lays out (found by argument-dependent lookup).
namespace tv::costaccount {
void PrintTo(CostReportLayout layout, std::ostream* os) { *os << CostReportGeometryOf(layout).name; }
}  // namespace tv::costaccount

namespace {

bool Near(double a, double b) { return std::abs(a - b) < 0.01; }

const Item* FindText(const Page& page, const QString& text) {
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Text && it.text == text) return &it;
    return nullptr;
}

// The horizontal rule on the page that starts at (x, y).
const Item* FindRule(const Page& page, double x, double y) {
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Line && Near(it.h, 0) && Near(it.x, x) && Near(it.y, y)) return &it;
    return nullptr;
}

// Where a text's ink lies across: its box narrowed to the width of the text, by its alignment.
std::pair<double, double> InkAcross(const Document& doc, const Item& it) {
    const double w = std::min<double>(it.w, tv::report::TextWidth(it.text, doc.font(it)));
    if (it.align & Qt::AlignRight) return {it.right() - w, it.right()};
    if (it.align & Qt::AlignHCenter) return {it.x + (it.w - w) / 2, it.x + (it.w + w) / 2};
    return {it.x, it.x + w};
}

// Two texts of a page that print over each other, or "".
std::string Overlap(const Document& doc, const Page& page) {
    std::vector<const Item*> texts;
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Text) texts.push_back(&it);
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Item &a = *texts[i], &b = *texts[j];
            const auto [a1, a2] = InkAcross(doc, a);
            const auto [b1, b2] = InkAcross(doc, b);
            if (a1 < b2 - 0.01 && b1 < a2 - 0.01 && a.y < b.bottom() - 0.01 && b.y < a.bottom() - 0.01)
                return a.text.toStdString() + " / " + b.text.toStdString();
        }
    return {};
}

// ---- the statement's lines -----------------------------------------------------------------

TEST(CostStatementLines, GroupsPrintTheirCaptionAndSubtotalAboveTheirRows) {
    const auto grid = MakeGrid(kPlain);
    const std::vector<Line> lines = Tqrpt_CostAccount::StatementLines(CostReportLayout::Ver5, *grid);
    struct Want {
        Kind kind;
        const char* name;
        const char* amount;
    } want[] = {
        {Kind::NetCost, "순 공 사 원 가", "922,001,250"},
        {Kind::Header, "재 료 비", "400,000,000"},
        {Kind::GroupRow, "직접재료비", "400,000,000"},
        {Kind::Header, "노 무 비", "343,500,000"},
        {Kind::GroupRow, "직접노무비", "300,000,000"},
        {Kind::GroupRow, "간접노무비", "43,500,000"},
        {Kind::Header, "경 비", "178,501,250"},
        {Kind::GroupRow, "산출경비", "100,000,000"},
        {Kind::GroupRow, "산재보험료", "12,881,250"},
        {Kind::GroupRow, "산업안전보건관리비", "13,020,000"},
        {Kind::GroupRow, "기타경비", "42,400,000"},
        {Kind::GroupRow, "공사이행보증서 발급수수료", "10,200,000"},
        {Kind::After, "일반관리비", "55,320,075"},
        {Kind::After, "[총합계]", "977,321,325"},
        {Kind::After, "부가가치세", "97,732,132"},
        {Kind::After, "[도급비계]", "1,075,053,457"},
        {Kind::GroupRow, "[도급자설치 관급자재대(부가가치세별도)]", ""},
    };
    ASSERT_EQ(lines.size(), std::size(want));
    for (std::size_t n = 0; n < lines.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(lines[n].kind, want[n].kind);
        EXPECT_EQ(lines[n].name, QString::fromUtf8(want[n].name));
        EXPECT_EQ(lines[n].amounts[0], QString::fromUtf8(want[n].amount));
        EXPECT_EQ(lines[n].expense, n >= 7 && n <= 11);
        // the solid line above the first line after the expense rows
        EXPECT_EQ(lines[n].solidAbove, n == 12);
        // a last row of position 9 is a group row: the solid line goes under [도급비계] alone
        EXPECT_EQ(lines[n].solidUnder, n == 15);
        EXPECT_FALSE(lines[n].bold);
        EXPECT_EQ(lines[n].last, n == 16);
    }
}

// Without the government-supplied row the last two rows print after [계]: both get the solid
// line, the last one is bold.
TEST(CostStatementLines, LastTwoRowsAfterTotalGetSolidLinesTheLastBold) {
    std::vector<Row> rows(kPlain.begin(), kPlain.end() - 1);
    const auto grid = MakeGrid(rows);
    const std::vector<Line> lines = Tqrpt_CostAccount::StatementLines(CostReportLayout::Ori, *grid);
    ASSERT_EQ(lines.size(), 16u);
    for (std::size_t n = 12; n < lines.size(); ++n) {
        SCOPED_TRACE(lines[n].name.toStdString());
        EXPECT_EQ(lines[n].kind, Kind::After);
        EXPECT_EQ(lines[n].solidUnder, n >= 14);
        EXPECT_EQ(lines[n].bold, n == 15);
    }
}

// A group without rate rows still has its caption line; a group without rows of its own gets
// its caption where its [소 계] comes.
TEST(CostStatementLines, CaptionOfAGroupWithItsSubtotalOnly) {
    const auto grid = MakeGrid({
        {"1", "s", "[소 계]", ""},
        {"2", "0", "직접노무비", "5,000"},
        {"2", "s", "[소 계]", "5,000"},
        {"3", "s", "[소 계]", ""},
        {"3", "s", "[계]", "5,000"},
        {"8", "s", "[도급비계]", "5,500"},
    });
    const std::vector<Line> lines = Tqrpt_CostAccount::StatementLines(CostReportLayout::Ver5, *grid);
    const char* names[] = {"순 공 사 원 가", "재 료 비", "노 무 비", "직접노무비", "경 비", "[도급비계]"};
    ASSERT_EQ(lines.size(), std::size(names));
    for (std::size_t n = 0; n < lines.size(); ++n) EXPECT_EQ(lines[n].name, QString::fromUtf8(names[n])) << n;
    EXPECT_TRUE(lines[5].solidAbove);
    EXPECT_TRUE(lines[5].bold);
}

// Formula texts and rates come only from a grid of more than 8 columns, only on expense rows,
// and never in the incidental layout.
TEST(CostStatementLines, FormulaAndRateOnExpenseRowsOfWideGrids) {
    struct Case {
        CostReportLayout layout;
        GridKind grid;
        bool formulas;
    } cases[] = {
        {CostReportLayout::Ori, GridKind::CostAccount, true},   {CostReportLayout::Ver5, GridKind::CostAccount, true},
        {CostReportLayout::Ori, GridKind::EightColumns, false}, {CostReportLayout::Ori2, GridKind::EightColumns, false},
        {CostReportLayout::Inci, GridKind::CostAccount, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LayoutName(c.layout) + (c.grid == GridKind::EightColumns ? " 8 columns" : ""));
        const auto grid = MakeGrid(kPlain, c.grid);
        EXPECT_EQ(Tqrpt_CostAccount::FormulaColumns(c.layout, *grid), c.formulas);
        const std::vector<Line> lines = Tqrpt_CostAccount::StatementLines(c.layout, *grid);
        EXPECT_EQ(lines[8].formula, c.formulas ? "노무비의" : "");
        EXPECT_EQ(lines[8].rate, c.formulas ? "3.75%" : "");
        EXPECT_EQ(lines[9].formula, c.formulas ? QString::fromUtf8(kCode3) : QString());
        for (int n : {5, 12, 14}) EXPECT_TRUE(lines[n].formula.isEmpty() && lines[n].rate.isEmpty()) << n;
    }
}

TEST(CostStatementLines, IncidentalRatioOfTheLastRow) {
    struct Case {
        const char* contract;
        const char* subcontract;
        const char* ratio;
    } cases[] = {
        {"272,652,288", "13,310,000", "4.882 %"},  // 4.88168... rounded at three places
        {"1,000,000", "855,000", "85.5 %"},
        {"3", "2", "66.667 %"},
        {"1,000", "1,000", "100 %"},
        {"1,000", "", "0 %"},
        {"", "13,310,000", ""},  // a contract amount of 0 prints no ratio
        {"0", "5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.contract) + " / " + c.subcontract);
        const auto grid = MakeGrid(IncidentalRows(c.contract, c.subcontract), GridKind::Incidental);
        const std::vector<Line> lines = Tqrpt_CostAccount::StatementLines(CostReportLayout::Inci, *grid);
        ASSERT_EQ(lines.size(), 13u);
        EXPECT_EQ(lines.back().ratio, QString::fromUtf8(c.ratio));
        EXPECT_EQ(lines.back().amounts[0], QString::fromUtf8(c.contract));
        EXPECT_EQ(lines.back().amounts[1], QString::fromUtf8(c.subcontract));
        for (std::size_t n = 0; n + 1 < lines.size(); ++n) EXPECT_TRUE(lines[n].ratio.isEmpty()) << n;
    }
}

// ---- the page model ------------------------------------------------------------------------

class CostStatementPage : public testing::TestWithParam<CostReportLayout> {};

// Line n of the statement stands at pitch × n + 10 below the detail band's top; the Ori, Ori2
// and Ver5 layouts print the plain statement, the incidental layout its own grid.
TEST_P(CostStatementPage, LinesStandWhereTheLayoutPutsThem) {
    const CostReportLayout layout = GetParam();
    const CostReportGeometry& g = CostReportGeometryOf(layout);
    const bool inci = layout == CostReportLayout::Inci;
    const auto grid =
        inci ? MakeGrid(IncidentalRows("272,652,288", "13,310,000"), GridKind::Incidental) : MakeGrid(kPlain);
    const TBid_Info bid = Bid();
    Tqrpt_CostAccount report(layout, *grid, bid);
    report.SetPartName(QStringLiteral("( 입찰자용 )"));
    const Document doc = report.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pageSize, QSizeF(210, 297));
    const Page& page = doc.pages[0];
    const double left = 20, band = Tqrpt_CostAccount::kDetailTop;
    auto top = [&](int n) { return band + 10 + g.pitch * n; };

    ASSERT_TRUE(FindText(page, "공 사 원 가 계 산 서"));
    ASSERT_TRUE(FindText(page, "( 입찰자용 )"));
    ASSERT_TRUE(FindText(page, "한별시 복합문화센터 신축공사"));
    ASSERT_TRUE(FindText(page, "공사명"));

    const Item* net = FindText(page, "순 공 사 원 가");
    ASSERT_TRUE(net);
    EXPECT_NEAR(net->x, left + 10, 0.01);
    EXPECT_NEAR(net->y, top(0), 0.01);

    // the material caption on line 1 (18 below the band's top; the incidental layout 17)
    const Item* material = FindText(page, "재 료 비");
    ASSERT_TRUE(material);
    EXPECT_NEAR(material->x, left + g.headerX, 0.01);
    EXPECT_NEAR(material->y, band + (inci ? 17 : 18), 0.01);
    const double materialRule = band + (layout == CostReportLayout::Ori ? 21.7 : inci ? 20.7 : 21.8);
    const Item* rule = FindRule(page, left + 7 + 7, materialRule);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->style, LineStyle::Dot);
    EXPECT_NEAR(rule->right(), left + 172, 0.01);

    // a group row: name at the row column, amount right-aligned in its box, dotted line 15 in
    const Item* row = FindText(page, "직접재료비");
    ASSERT_TRUE(row);
    EXPECT_NEAR(row->x, left + g.rowNameX, 0.01);
    EXPECT_NEAR(row->y, top(2), 0.01);
    EXPECT_TRUE(FindRule(page, left + 22, top(2) + 3.7));
    const Item* amount = FindText(page, "120,000,000");
    if (!inci) amount = FindText(page, "400,000,000");
    ASSERT_TRUE(amount);
    EXPECT_NEAR(amount->x, left + g.amountX[0], 0.01);
    EXPECT_NEAR(amount->w, g.amountWidth, 0.01);
    EXPECT_TRUE(amount->align & Qt::AlignRight);

    // an expense row: 10-point name, and its formula and rate in small type
    const Item* expense = FindText(page, "산재보험료");
    ASSERT_TRUE(expense);
    EXPECT_EQ(doc.font(*expense).size, 10);
    EXPECT_NEAR(expense->y, top(8), 0.01);
    if (g.formula) {
        const Item* formula = FindText(page, "노무비의");
        ASSERT_TRUE(formula);
        EXPECT_NEAR(formula->x, left + g.formulaX, 0.01);
        EXPECT_NEAR(formula->y, top(8) + g.formulaDy, 0.01);
        EXPECT_EQ(doc.font(*formula).size, g.formulaSize);
        const Item* rate = FindText(page, "3.75%");
        ASSERT_TRUE(rate);
        EXPECT_NEAR(rate->x, left + g.rateX, 0.01);
        EXPECT_EQ(doc.font(*rate).size, g.rateSize);
    } else {
        const Item* sub = FindText(page, "2,400,000");
        ASSERT_TRUE(sub);
        EXPECT_NEAR(sub->x, left + g.amountX[1], 0.01);
        EXPECT_NEAR(sub->y, top(8), 0.01);
    }

    // the first line after the expense rows: solid line above it, name at 10, dotted line across
    const Item* after = FindText(page, "일반관리비");
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->x, left + 10, 0.01);
    const Item* solid = FindRule(page, left + 7, after->y - Tqrpt_CostAccount::kSolidAbove);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->style, LineStyle::Solid);
    EXPECT_NEAR(solid->w, 165, 0.01);
    EXPECT_EQ(FindRule(page, left + 7, after->y + 3.7)->style, LineStyle::Dot);

    // the template's double line above line 0
    int doubles = 0;
    for (const Item& it : page.items) doubles += it.kind == Item::Kind::Line && it.style == LineStyle::Double;
    EXPECT_EQ(doubles, 1);

    EXPECT_EQ(Overlap(doc, page), "");
}

TEST_P(CostStatementPage, LastRowsAndTheIncidentalColumns) {
    const CostReportLayout layout = GetParam();
    const CostReportGeometry& g = CostReportGeometryOf(layout);
    const bool inci = layout == CostReportLayout::Inci;
    const auto grid = inci ? MakeGrid(IncidentalRows("272,652,288", "13,310,000"), GridKind::Incidental)
                           : MakeGrid(std::vector<Row>(kPlain.begin(), kPlain.end() - 1));
    const TBid_Info bid = Bid();
    Tqrpt_CostAccount report(layout, *grid, bid);
    const Document doc = report.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& page = doc.pages[0];
    const double left = 20;

    const Item* vat = FindText(page, "부가가치세");
    const Item* total = FindText(page, "[도급비계]");
    ASSERT_TRUE(vat && total);
    EXPECT_FALSE(doc.font(*vat).bold);
    EXPECT_TRUE(doc.font(*total).bold);
    EXPECT_NEAR(total->y - vat->y, g.pitch, 0.01);
    for (const Item* it : {vat, total}) EXPECT_EQ(FindRule(page, left + 7, it->y + 3.7)->style, LineStyle::Solid);

    const double bottom = total->y + 3.7;
    int columnRules = 0;
    for (const Item& it : page.items) {
        if (it.kind != Item::Kind::Line || !Near(it.w, 0)) continue;
        ++columnRules;
        EXPECT_LE(it.bottom(), bottom + 0.01);  // stretched to the last row's line and no further
    }
    if (!inci) {
        EXPECT_EQ(columnRules, 1);  // the title band's
        return;
    }
    for (double x : g.verticals) {
        double lowest = 0;
        for (const Item& it : page.items)
            if (it.kind == Item::Kind::Line && Near(it.w, 0) && Near(it.x, left + x))
                lowest = std::max(lowest, it.bottom());
        EXPECT_NEAR(lowest, bottom, 0.01) << x;
    }
    for (const char* heading : {"비     목", "도 급 금 액", "하 도 급 금 액", "원하도비율"})
        EXPECT_TRUE(FindText(page, QString::fromUtf8(heading))) << heading;
    const Item* ratio = FindText(page, "4.882 %");
    ASSERT_TRUE(ratio);
    EXPECT_NEAR(ratio->x, left + g.ratioX, 0.01);
    EXPECT_NEAR(ratio->w, g.ratioWidth, 0.01);
    EXPECT_NEAR(ratio->y, total->y, 0.01);
    EXPECT_TRUE(doc.font(*ratio).bold);
    EXPECT_TRUE(ratio->align & Qt::AlignRight);
}

// A statement longer than a page goes on under the repeated page header; no line is lost and
// every line stays inside the margins.
TEST_P(CostStatementPage, LongStatementContinuesOnTheNextPage) {
    const CostReportLayout layout = GetParam();
    const CostReportGeometry& g = CostReportGeometryOf(layout);
    const bool inci = layout == CostReportLayout::Inci;
    const std::vector<Row> rows = LongStatement(inci);
    ASSERT_EQ(rows.size(), 60u);
    const auto grid = MakeGrid(rows, inci ? GridKind::Incidental : GridKind::CostAccount);
    const TBid_Info bid = Bid();
    Tqrpt_CostAccount report(layout, *grid, bid);
    report.SetPartName(QStringLiteral("( 입찰자용 )"));
    const Document doc = report.Layout();
    ASSERT_GE(doc.pageCount(), 2);

    // the first page holds what the original band held: lines to 235.7 below the band's top
    const double band = Tqrpt_CostAccount::kDetailTop;
    const int firstPageLines = int((235.7 - 10) / g.pitch);
    QStringList printed;
    for (int p = 0; p < doc.pageCount(); ++p) {
        SCOPED_TRACE(p);
        const Page& page = doc.pages[p];
        EXPECT_TRUE(FindText(page, "공 사 원 가 계 산 서"));
        EXPECT_TRUE(FindText(page, "( 입찰자용 )"));
        EXPECT_EQ(FindText(page, "한별시 복합문화센터 신축공사") != nullptr, p == 0);
        double lowest = 0;
        for (const Item& it : page.items) lowest = std::max({lowest, double(it.y), it.bottom()});
        EXPECT_LE(lowest, 297 - 10 + 0.01);
        EXPECT_EQ(Overlap(doc, page), "");
        for (const Item& it : page.items)
            if (it.kind == Item::Kind::Text &&
                (it.text.startsWith("법정경비") || it.text == "[총합계]" || it.text == "[도급비계]"))
                printed << it.text;
    }
    const Item* lastOnFirst = nullptr;
    for (const Item& it : doc.pages[0].items)
        if (it.kind == Item::Kind::Text && it.text.startsWith("법정경비")) lastOnFirst = &it;
    ASSERT_TRUE(lastOnFirst);
    EXPECT_NEAR(lastOnFirst->y, band + 10 + g.pitch * (firstPageLines - 1), 0.01);
    // the next page starts right under its page header
    const Item* firstOnSecond = nullptr;
    for (const Item& it : doc.pages[1].items)
        if (it.kind == Item::Kind::Text && it.text.startsWith("법정경비") && !firstOnSecond) firstOnSecond = &it;
    ASSERT_TRUE(firstOnSecond);
    EXPECT_NEAR(firstOnSecond->y, 10 + Tqrpt_CostAccount::kPageHeader, 0.01);

    QStringList expected;
    for (int i = 1; i <= 47; ++i) expected << QStringLiteral("법정경비 %1호").arg(i);
    expected << "[총합계]"
             << "[도급비계]";
    EXPECT_EQ(printed.join(u'|'), expected.join(u'|'));
    // the last row, over two lines in the narrow name column of the incidental layout
    QString lastPage;
    for (const Item& it : doc.pages.back().items) lastPage += it.text;
    EXPECT_TRUE(Squeeze(lastPage).contains(Squeeze("[도급자설치 관급자재대(부가가치세별도)]")));
}

INSTANTIATE_TEST_SUITE_P(Layouts, CostStatementPage, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return LayoutName(info.param).substr(std::strlen("Tqrpt_")); });

// A formula of several lines prints every line in small type; the rule goes under it and the
// next line moves down by as much.
TEST(CostStatementPageFormula, MultiLineFormulaPushesTheFollowingLinesDown) {
    const auto grid = MakeGrid(kPlain);
    const TBid_Info bid = Bid();
    Tqrpt_CostAccount report(CostReportLayout::Ver5, *grid, bid);
    const Document doc = report.Layout();
    const Page& page = doc.pages[0];
    const Item* first = FindText(page, "※관급포함시 : ⓑ와 ⓒ비교후 적은금액 적용");
    ASSERT_TRUE(first);
    double formulaBottom = 0;
    QString formula;
    // the formula's lines follow each other in the page's items
    for (const Item* it = first; it != page.items.data() + page.items.size() && Near(it->x, first->x); ++it) {
        formula += it->text;
        formulaBottom = std::max(formulaBottom, it->bottom());
    }
    for (const char* part :
         {"ⓐ.일반경우[재료비+직접노무비]*요율", "ⓑ.ⓐ의 1.2배", "ⓒ.[재료비+직접노무비+관급자재대]*요율"})
        EXPECT_TRUE(formula.contains(QString::fromUtf8(part))) << part;
    const Item* rule = FindRule(page, 20 + 22, formulaBottom + 0.3);
    ASSERT_TRUE(rule);
    const Item* next = FindText(page, "기타경비");
    ASSERT_TRUE(next);
    EXPECT_NEAR(next->y, rule->y + 8 - 3.7, 0.01);
    EXPECT_EQ(Overlap(doc, page), "");
}

// A name breaks only between its words: one word wider than its box prints smaller on one
// line (the standard sundry names of an alternative item), a name of several words wraps
// between them in its own size.
TEST(CostStatementPageNames, NamesBreakOnlyBetweenWords) {
    std::vector<Row> rows = kPlain;
    const auto at = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return !std::strcmp(r.pos, "4"); });
    rows.insert(at - 2, {{"3", "1510", "건설하도급보증수수료", "1,000,000"},
                         {"3", "1520", "공사이행보증서발급수수료", "2,000,000"}});
    const auto grid = MakeGrid(rows);
    const TBid_Info bid = Bid();
    const tv::report::Font expense{QString::fromLatin1(tv::report::kFixedKoreanFont), 10};
    for (const CostReportLayout layout : {CostReportLayout::Ori, CostReportLayout::Ori2}) {
        SCOPED_TRACE(LayoutName(layout));
        const CostReportGeometry& g = CostReportGeometryOf(layout);
        Tqrpt_CostAccount report(layout, *grid, bid);
        const Document doc = report.Layout();
        const Page& page = doc.pages[0];
        for (const char* name : {"건설하도급보증수수료", "공사이행보증서발급수수료"}) {
            const Item* it = FindText(page, QString::fromUtf8(name));
            ASSERT_TRUE(it) << name;
            const double box = g.formulaX - 1 - g.rowNameX;
            EXPECT_LE(tv::report::TextWidth(it->text, doc.font(*it)), box + 0.01) << name;
            const double natural = tv::report::TextWidth(it->text, expense);
            if (natural > box) {
                EXPECT_LT(doc.font(*it).size, 10) << name;
            } else {
                EXPECT_EQ(doc.font(*it).size, 10) << name;
            }
        }
        for (const char* word : {"공사이행보증서", "발급수수료"}) {
            const Item* it = FindText(page, QString::fromUtf8(word));
            ASSERT_TRUE(it) << word;
            EXPECT_EQ(doc.font(*it).size, 10) << word;
        }
        EXPECT_EQ(Overlap(doc, page), "");
    }
}

// ---- captions ------------------------------------------------------------------------------

TEST(CostStatementCaptions, PartNameTitleAndConstructionName) {
    const auto grid = MakeGrid(kPlain);
    TBid_Info bid = Bid();
    Tqrpt_CostAccount report(CostReportLayout::Ori, *grid, bid);
    auto texts = [&] {
        QStringList out;
        const Document doc = report.Layout();
        for (const Item& it : doc.pages[0].items)
            if (it.kind == Item::Kind::Text && it.y < Tqrpt_CostAccount::kDetailTop) out << it.text;
        return out;
    };
    report.SetPartName(QStringLiteral("원안입찰(원안부분+대안부분 )"));
    EXPECT_EQ(texts(), QStringList({"공 사 원 가 계 산 서", "원안입찰(원안부분+대안부분 )", "공사명",
                                    "한별시 복합문화센터 신축공사"}));

    // switched off, with the title extended; the name is read when the pages are laid out
    report.SwitchOffPartName();
    report.ExtendTitle(QStringLiteral("( 총 괄 )"));
    bid.BidName = QStringLiteral("다른 공사");
    EXPECT_EQ(texts(), QStringList({"공 사 원 가 계 산 서( 총 괄 )", "공사명", "다른 공사"}));
    EXPECT_EQ(report.Label("qrl_constName").text, "다른 공사");
    EXPECT_THROW(report.Label("qrl_none"), std::out_of_range);
}

// ---- PDF and preview -----------------------------------------------------------------------

class CostStatementPdf : public testing::TestWithParam<CostReportLayout> {};

TEST_P(CostStatementPdf, ReadsBack) {
    const CostReportLayout layout = GetParam();
    const bool inci = layout == CostReportLayout::Inci;
    const auto grid =
        inci ? MakeGrid(IncidentalRows("272,652,288", "13,310,000"), GridKind::Incidental) : MakeGrid(kPlain);
    const TBid_Info bid = Bid();
    Tqrpt_CostAccount report(layout, *grid, bid);
    report.SetPartName(QStringLiteral("( 입찰자용 )"));
    QTemporaryDir dir;
    const QString path = dir.filePath("원가계산서.pdf");
    QString error;
    ASSERT_TRUE(tv::report::WritePdf(report.Layout(), path, &error)) << error.toStdString();
    const QString text = Squeeze(PdfText(path));
    std::vector<const char*> want = {"공 사 원 가 계 산 서",
                                     "( 입찰자용 )",
                                     "공사명",
                                     "한별시 복합문화센터 신축공사",
                                     "순 공 사 원 가",
                                     "재 료 비",
                                     "노 무 비",
                                     "경 비",
                                     "직접재료비",
                                     "간접노무비",
                                     "산재보험료",
                                     "일반관리비",
                                     "[총합계]",
                                     "부가가치세",
                                     "[도급비계]"};
    if (inci) {
        for (const char* s : {"비     목", "도 급 금 액", "하 도 급 금 액", "원하도비율", "234,943,808", "11,500,000",
                              "272,652,288", "13,310,000", "4.882 %"})
            want.push_back(s);
    } else {
        for (const char* s : {"922,001,250", "1,075,053,457", "노무비의", "3.75%", "ⓑ.ⓐ의 1.2배",
                              "[도급자설치 관급자재대(부가가치세별도)]"})
            want.push_back(s);
    }
    for (const char* s : want)
        EXPECT_TRUE(text.contains(Squeeze(QString::fromUtf8(s)))) << s << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, CostStatementPdf, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return LayoutName(info.param).substr(std::strlen("Tqrpt_")); });

// What the cost-account window's print command calls.
TEST(CostStatementPreview, EntryShowsThePages) {
    const auto grid = MakeGrid(LongStatement());
    const TBid_Info bid = Bid();
    QString caption;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<Tfrm_Preview*>(w); p && p->isVisible()) {
                caption = p->windowTitle();
                p->close();
            }
    });
    Tqrpt_CostAccount::Preview(CostReportLayout::Ver5, *grid, bid, QStringLiteral("( 입찰자용 )"));
    const int pages = Tqrpt_CostAccount(CostReportLayout::Ver5, *grid, bid).Layout().pageCount();
    EXPECT_GE(pages, 2);
    EXPECT_EQ(caption, QStringLiteral("미리보기 - %1 pages").arg(pages));
}

}  // namespace
