// The bill reports on the page model: which texts stand on which page, in which cell and font;
// the two-line cuts of names and sizes; the page break before level-2 sections; the
// assessment-work-type column; the alternative-bid grid; a PDF read back with pdftotext; the
// preview entry of the print handlers.
#include "bill/rpt_qrpt_BidDetail.h"
#include "bill/rpt_qrpt_BidDetailLME.h"
#include "bill/rpt_qrpt_BidDetailLME2.h"
#include "data/BidInfo.h"
#include "data/bill/BillLoader.h"
#include "data/bill/BillVariant.h"
#include "data/u_SysLib.h"
#include "dialogs/u_frm_Preview.h"
#include "platform/grid/GridModel.h"
#include "platform/report/Printing.h"
#include "platform/text/Cp949.h"
#include "support/SampleBid.h"

#include "ExternalTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>

using tv::grid::GridModel;
using tv::report::Document;
using tv::report::Item;
using tv::report::Page;
using tv::test::PdfText;
using tv::test::Squeeze;

namespace {

// ---- fixtures ------------------------------------------------------------------------------

TBid_Info InfoOf(const tv::test::BidSpec& spec) {
    // Copies the six header fields the reports read (bid name, construction code, company, chief,
    // bid kind, input type) from the spec, so that expected titles and footers match what the spec
    // built.
    TBid_Info info;
    info.BidName = spec.info.bidName;
    info.ConstCd = spec.info.constCd;
    info.CoName = spec.info.coName;
    info.CoChiefName = spec.info.coChiefName;
    info.BidKind = spec.info.bidKind;
    info.InputType = spec.info.inputType;
    return info;
}

// The codes are turned into decimal strings. The memo's null state is carried separately from its
// text because a null and an empty QString compare equal. Absent money values become 0. The eight
// values are ordered as unit prices M, L, E, T, then amounts M, L, E, T.
tv::bill::DetailRowValues ValuesOf(const tv::test::DetailRecord& r) {
    tv::bill::DetailRowValues v;
    v.detailCd = QString::number(r.detailCd);
    v.bpCd = QString::number(r.bpCd);
    v.pCd = QString::number(r.pCd);
    v.cls = r.cls;
    v.kind = r.kind;
    v.sundryPos = r.sundryPos;
    v.acode = r.acode;
    v.name = r.name;
    v.size = r.size;
    v.unit = r.unit;
    v.estimateGJ = r.estimateGJ;
    v.oriCode = r.oriCode;
    v.memo = r.memo;
    v.memoIsNull = r.memo.isNull();
    v.level = r.level;
    v.qty = r.qty;
    v.values = {r.mPrice.value_or(0), r.lPrice.value_or(0), r.ePrice.value_or(0), r.tPrice.value_or(0),
                r.mCost.value_or(0),  r.lCost.value_or(0),  r.eCost.value_or(0),  r.tCost.value_or(0)};
    return v;
}

// The bill grid of window `className` holding the bill rows of part `bpCd` from row 1 on, as
// the part page shows them; `from` skips rows at the start of the part.
void FillBillGrid(GridModel& grid, const QString& className, const tv::test::BuiltBid& bid, qint64 bpCd,
                  std::size_t from = 0) {
    // A failed ASSERT in this void helper returns only from the helper. The calling test then
    // carries on with an unset or partly filled grid, but the failure is still recorded.
    const tv::bill::BillVariant* variant = FindVariant(tv::bill::BillVariants(), className);
    ASSERT_TRUE(variant) << className.toStdString();
    tv::bill::SetupDetailGrid(*variant, grid, bid.info.inputType);
    // Keeps the records of part bpCd in bid order, leaving out those of kind "6".
    std::vector<const tv::test::DetailRecord*> rows;
    for (const auto& r : bid.details)
        if (r.bpCd == bpCd && r.kind != QLatin1String("6")) rows.push_back(&r);
    // `from` must leave at least one row to print. Otherwise the row count below would go
    // negative.
    ASSERT_LT(from, rows.size());
    // Grid row 0 is the header, so data rows start at 1. For example, 10 kept records with from =
    // 1 give 10 grid rows: the header plus 9 data rows.
    grid.setRowCount(int(rows.size() - from) + 1);
    // The display settings come from the variant's loading rules. This is how the decimal places
    // of prices and the grouping unit match the window being imitated.
    tv::bill::RowDisplay d;
    d.priceMaxDecimals = variant->loading.priceMaxDecimals;
    d.groupUnit = variant->loading.groupUnit;
    for (std::size_t i = from; i < rows.size(); ++i) {
        // `d` is reused for every row, so the memo must be set again each time, or a row would
        // inherit the previous row's memo.
        d.memo = rows[i]->memo;
        // Shifts by `from` so that the first kept record lands on grid row 1.
        tv::bill::WriteDetailRow(grid, int(i - from) + 1, ValuesOf(*rows[i]), d);
    }
}

// A small priced bid whose bid kind and input type decide which columns and report the tests see.
tv::test::BidSpec PricedMini(const QString& kind, const QString& inputType) {
    tv::test::BidSpec spec = tv::test::MiniBid();
    spec.Kind(kind).InputType(inputType).Mode(tv::test::PriceMode::Priced);
    return spec;
}

// An alternative-bid grid with its AD_ columns; every row is a level-2 group row by its
// texts, which must not break pages.
void FillAlterGrid(GridModel& grid, int rows) {
    // Each column gets its name as both key and caption. The tests address cells only by these
    // names.
    std::vector<tv::grid::ColumnSpec> cols;
    for (const char* n : {"AD_Name", "AD_Size", "AD_Qty", "AD_Unit", "AD_MPrice", "AD_LPrice", "AD_EPrice", "AD_TPrice",
                          "AD_MCost", "AD_LCost", "AD_ECost", "AD_TCost", "AD_Memo", "BD_Level", "qz_EstimateGJ"})
        cols.emplace_back(QLatin1String(n), QLatin1String(n));
    grid.setColumns(cols);
    // One row more than `rows` for the header row 0.
    grid.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        // Every cell text carries the row number, so a row printed in the wrong slot or a field in
        // the wrong column shows up in the asserts.
        grid.setCell("AD_Name", r, QStringLiteral("대안 항목 %1").arg(r));
        grid.setCell("AD_Size", r, QStringLiteral("규격 %1").arg(r));
        grid.setCell("AD_Qty", r, QStringLiteral("%1.5").arg(r));
        grid.setCell("AD_Unit", r, QStringLiteral("m2"));
        // Zero-padded to three digits, so row 7 gives "1,007".
        grid.setCell("AD_MPrice", r, QStringLiteral("1,%1").arg(r, 3, 10, QChar('0')));
        grid.setCell("AD_LPrice", r, QStringLiteral("20"));
        grid.setCell("AD_EPrice", r, QStringLiteral("3"));
        // Letter prefixes (T, L, E, C) tell the total price and the three remaining amounts apart
        // when the split reports stack them two to a cell.
        grid.setCell("AD_TPrice", r, QStringLiteral("T%1").arg(r));
        grid.setCell("AD_MCost", r, QStringLiteral("1234567"));  // printed as held, no separators added
        grid.setCell("AD_LCost", r, QStringLiteral("L%1").arg(r));
        grid.setCell("AD_ECost", r, QStringLiteral("E%1").arg(r));
        grid.setCell("AD_TCost", r, QStringLiteral("C%1").arg(r));
        grid.setCell("AD_Memo", r, QStringLiteral("대안메모%1").arg(r));
        // Level "2" on every row is what would force a page break in the split reports if the
        // alternative grid were treated like a bill grid.
        grid.setCell("BD_Level", r, QStringLiteral("2"));
        // The alternative-bid test expects this value never to appear in the 심사공종 column.
        grid.setCell("qz_EstimateGJ", r, QStringLiteral("9"));
    }
}

// ---- reading the page model ----------------------------------------------------------------

constexpr double kLeft = 20.0;  // left margin: band x 0 lies here on the paper
// Tolerance in mm for comparing laid-out floating-point positions.
constexpr double kEps = 0.01;

// Matches the whole text exactly, including leading spaces such as the indent in "  구역가". Returns
// the first match on the page.
const Item* FindText(const Page& page, const QString& text) {
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Text && it.text == text) return &it;
    return nullptr;
}

// The 1-based page number of the first page holding the text, or 0 when no page does, so tests can
// assert absence with 0.
int PageOf(const Document& doc, const QString& text) {
    for (int i = 0; i < doc.pageCount(); ++i)
        if (FindText(doc.pages[i], text)) return i + 1;
    return 0;
}

// The texts whose box starts inside the column [from, to] (band mm) and inside the row
// [top, top + height) (paper mm), top to bottom, joined by "\n".
QString CellText(const Page& page, double from, double to, double top, double height) {
    // The left and right edges are compared on paper, offset by kLeft. The whole text box must lie
    // within the column. The top edge is inclusive, while the bottom bound is pulled in by kEps,
    // so a text starting exactly at the next row's top belongs to that next row.
    std::vector<const Item*> hits;
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Text && it.x >= kLeft + from - kEps && it.right() <= kLeft + to + kEps &&
            it.y >= top - kEps && it.y < top + height - kEps)
            hits.push_back(&it);
    // Ordering by y puts a two-line cell's upper half before its lower half, which gives the
    // "upper\nlower" form the tests compare.
    std::sort(hits.begin(), hits.end(), [](const Item* a, const Item* b) { return a->y < b->y; });
    QStringList out;
    for (const Item* it : hits) out << it->text;
    return out.join('\n');
}

// A zero-width Line at band x that covers at least top to bottom. A longer rule, such as one
// running through several rows, also matches.
bool HasVerticalRule(const Page& page, double x, double top, double bottom) {
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Line && std::abs(it.w) < kEps && std::abs(it.x - (kLeft + x)) < kEps &&
            it.y <= top + kEps && it.bottom() >= bottom - kEps)
            return true;
    return false;
}

// Unlike the vertical check, both ends must match from and to exactly. `y` is paper mm, and only x
// is offset by kLeft.
bool HasHorizontalRule(const Page& page, double from, double to, double y) {
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Line && std::abs(it.h) < kEps && std::abs(it.y - y) < kEps &&
            std::abs(it.x - (kLeft + from)) < kEps && std::abs(it.right() - (kLeft + to)) < kEps)
            return true;
    return false;
}

// Repeats `unit` as often as fits in n CP949 bytes. A Hangul syllable such as 가 takes 2 bytes, so
// Bytes(38, "가") is 19 syllables and Bytes(37, "가") is 18 syllables, that is 36 bytes.
QString Bytes(int n, const QString& unit) {
    QString s;
    while (tv::text::Cp949Length(s) + tv::text::Cp949Length(unit) <= n) s += unit;
    return s;
}

// ---- the reports as tables -----------------------------------------------------------------

struct ReportShape {
    // The report class name, used in SCOPED_TRACE messages.
    const char* name;
    // For n columns there are n + 1 edges. The last edge, 267.2, is the table's right border.
    std::vector<double> edges;  // column edges, band mm
    // The top of the heading row, where every column heading stands.
    double headingRowTop;       // paper mm
    // The paper y of the first body row on each page.
    double bodyTop;
    // Height of one body row in mm. Two-line cells split it into two halves.
    double row;
    // Byte limits above which a name or size is cut into two lines.
    int nameLimit, sizeLimit;
    // Worked out as BidDetail (189.4 - 29.8) / 9 = 17.7 → 17, LME (189.4 - 33.0) / 13.2 = 11.8 →
    // 11, LME2 (189.4 - 33.0) / 10.6 = 14.8 → 14. The footer stands at 189.4.
    int rowsPerPage;  // (189.4 - bodyTop) / row
    // A factory taking the grid, source kind, title and bid header, so one loop can run a test
    // over all three reports.
    std::unique_ptr<BillDetailReport> (*make)(const GridModel&, int, const QString&, const TBid_Info&);
};

// Turns each report's constructor into a plain function pointer, so the shapes below can be
// constant aggregates.
template <class R>
std::unique_ptr<BillDetailReport> Make(const GridModel& g, int kind, const QString& title, const TBid_Info& bid) {
    return std::make_unique<R>(g, kind, title, bid);
}

// Seven columns: name, size, quantity, unit, unit price, amount and remark.
const ReportShape kBidDetail{
    "Tqrpt_BidDetail",     {0, 70.1, 128.3, 155.6, 177.8, 211.7, 244.7, 267.2}, 19.8, 29.8, 9.0, 42, 34, 17,
    &Make<Tqrpt_BidDetail>};
// Ten columns: name, size, quantity, unit, four price-over-amount columns, remark, and the 심사공종
// column.
const ReportShape kLme{"Tqrpt_BidDetailLME",
                       {0, 63.5, 100.8, 117.2, 132.0, 158.5, 184.7, 211.4, 237.9, 249.0, 267.2},
                       19.8,
                       33.0,
                       13.2,
                       38,
                       22,
                       11,
                       &Make<Tqrpt_BidDetailLME>};
// Same ten columns as LME, with narrower name and size columns and a wider remark column that
// holds the performance-cost code.
const ReportShape kLme2{"Tqrpt_BidDetailLME2",
                        {0, 56.4, 90.5, 107.4, 122.8, 149.2, 175.4, 202.1, 228.6, 250.8, 267.2},
                        19.8,
                        33.0,
                        10.6,
                        34,
                        20,
                        14,
                        &Make<Tqrpt_BidDetailLME2>};

// `printed` is the 1-based printed row. With BidDetail, row 18 gives (17 % 17) = 0, so it sits at
// 29.8 on page 2. This holds only where pages break only when full.
double RowTop(const ReportShape& s, int printed) { return s.bodyTop + ((printed - 1) % s.rowsPerPage) * s.row; }
// Same assumption as RowTop: for BidDetail, row 17 is on page 1 and row 18 on page 2.
int PageOfRow(const ReportShape& s, int printed) { return (printed - 1) / s.rowsPerPage + 1; }

// Column `col` spans edges[col] to edges[col + 1]. The row's page and top come from the two
// helpers above, so forced breaks make this read the wrong slot.
QString RowCell(const Document& doc, const ReportShape& s, int printed, int col) {
    return CellText(doc.pages[PageOfRow(s, printed) - 1], s.edges[col], s.edges[col + 1], RowTop(s, printed), s.row);
}

// ---- Tqrpt_BidDetail -----------------------------------------------------------------------

TEST(BidDetailReport, PrintsEveryGridRowInItsCellsUnderHeadingsOnEveryPage) {
    // Input type 2 with prices gives a bill long enough to span several pages.
    tv::test::SampleOptions options;
    options.inputType = QStringLiteral("2");
    options.mode = tv::test::PriceMode::Priced;
    tv::test::BidSpec spec = tv::test::SampleBid(options);
    spec.FillCompany();
    const tv::test::BuiltBid bid = spec.Build();
    GridModel grid;
    FillBillGrid(grid, "Tfrm_Bid", bid, 1);
    // Leaves out the header row 0, so grid row r is printed row r.
    const int rows = grid.rowCount() - 1;
    // More than three pages' worth, so headings, title, page number and footer are checked on at
    // least four pages.
    ASSERT_GT(rows, 3 * kBidDetail.rowsPerPage);
    const TBid_Info info = InfoOf(spec);

    // Source kind 1 with the part's title.
    Tqrpt_BidDetail report(grid, 1, QStringLiteral("건축공사"), info);
    const Document doc = report.Layout();
    // the labels callers reach by name
    EXPECT_EQ(report.Report().columnHeader["QRLabel16"].text, "건축공사");
    EXPECT_EQ(report.Report().pageFooter["QRLabel17"].text, "(주)누리별종합건설");
    // The ceiling of rows / 17, since BidDetail puts 17 rows on a page and this bill forces no
    // extra breaks.
    ASSERT_EQ(doc.pageCount(), (rows + 16) / 17);

    // The headings as printed, with their padding spaces, because FindText matches them exactly.
    const QStringList headings = {"명     칭", "규     격", "수  량", "단  위", "단    가", "금    액", "비  고"};
    for (int p = 1; p <= doc.pageCount(); ++p) {
        const Page& page = doc.pages[p - 1];
        for (int c = 0; c < 7; ++c) {
            const Item* h = FindText(page, headings[c]);
            ASSERT_TRUE(h) << p << " " << c;
            EXPECT_NEAR(h->x, kLeft + kBidDetail.edges[c], kEps);
            EXPECT_NEAR(h->right(), kLeft + kBidDetail.edges[c + 1], kEps);
            EXPECT_NEAR(h->y, 19.8, kEps);
            // Headings use the fixed Korean font at 11 points, bold.
            EXPECT_EQ(doc.font(*h), (tv::report::Font{tv::report::kFixedKoreanFont, 11, true}));
            EXPECT_EQ(h->align, Qt::AlignCenter);
        }
        // The title stands at the left margin above the heading row.
        const Item* title = FindText(page, "건축공사");
        ASSERT_TRUE(title);
        EXPECT_NEAR(title->x, kLeft, kEps);
        EXPECT_LT(title->y, 19.8);
        // The page number is right-aligned to the table's right border, above the heading row.
        const Item* number = FindText(page, QStringLiteral("Page : %1").arg(p));
        ASSERT_TRUE(number);
        EXPECT_NEAR(number->right(), kLeft + 267.2, kEps);
        EXPECT_LT(number->y, 19.8);
        const Item* company = FindText(page, "(주)누리별종합건설");
        ASSERT_TRUE(company) << "company on page " << p;
        // The company name stands at 189.4, just below the last body-row slot, right-aligned to
        // the table border.
        EXPECT_NEAR(company->y, 189.4, kEps);
        EXPECT_NEAR(company->right(), kLeft + 267.2, kEps);
        EXPECT_TRUE(company->align & Qt::AlignRight);
    }

    for (int r = 1; r <= rows; ++r) {
        const QString name = grid.cell("BD_Name", r);
        // Names over 42 bytes print in two lines, which CellText would join with "\n".
        // BillReportCuts checks those.
        if (tv::text::Cp949Length(name) <= 42) {  // longer ones: see BillReportCuts
            EXPECT_EQ(RowCell(doc, kBidDetail, r, 0), name) << r;
        }
        if (tv::text::Cp949Length(grid.cell("BD_Size", r)) <= 34) {
            EXPECT_EQ(RowCell(doc, kBidDetail, r, 1), grid.cell("BD_Size", r)) << r;
        }
        // BidDetail prints the quantity and unit as held, and takes the unit price and amount from
        // the shown qz_TPrice and qz_TCost columns.
        EXPECT_EQ(RowCell(doc, kBidDetail, r, 2), grid.cell("BD_Qty", r)) << r;
        EXPECT_EQ(RowCell(doc, kBidDetail, r, 3), grid.cell("BD_Unit", r)) << r;
        EXPECT_EQ(RowCell(doc, kBidDetail, r, 4), grid.cell("qz_TPrice", r)) << r;
        EXPECT_EQ(RowCell(doc, kBidDetail, r, 5), grid.cell("qz_TCost", r)) << r;
        EXPECT_EQ(RowCell(doc, kBidDetail, r, 6), grid.cell("BD_Memo", r)) << r;
    }

    // An item row in detail: 9-point data, numbers right-aligned, unit centred; the band framed
    // left, right and bottom with a rule between columns.
    int r = 1;
    while (r < grid.rowCount() && grid.cell("BD_Class", r) != "S") ++r;
    ASSERT_LT(r, grid.rowCount());
    const Page& page = doc.pages[PageOfRow(kBidDetail, r) - 1];
    const double top = RowTop(kBidDetail, r);
    int texts = 0;
    for (const Item& it : page.items) {
        // Checks only texts whose top lies within this row's 9 mm band.
        if (it.kind != Item::Kind::Text || it.y < top - kEps || it.y >= top + 9 - kEps) continue;
        ++texts;
        EXPECT_EQ(doc.font(it), (tv::report::Font{tv::report::kFixedKoreanFont, 9}));
        // 128.3–155.6 is the quantity column.
        if (it.x >= kLeft + 128.3 && it.x < kLeft + 155.6) {
            EXPECT_TRUE(it.align & Qt::AlignRight);
        }
        // 155.6–177.8 is the unit column.
        if (it.x >= kLeft + 155.6 && it.x < kLeft + 177.8) {
            EXPECT_TRUE(it.align & Qt::AlignHCenter);
        }
        // 177.8–244.7 covers the unit-price and amount columns.
        if (it.x >= kLeft + 177.8 && it.x < kLeft + 244.7) {
            EXPECT_TRUE(it.align & Qt::AlignRight);
        }
    }
    // At least five texts in the row, so the font and alignment checks above did run.
    EXPECT_GE(texts, 5);
    // Every column edge, the outer frame included, has a rule covering the row.
    for (double x : kBidDetail.edges) EXPECT_TRUE(HasVerticalRule(page, x, top, top + 9)) << x;
    // A bottom rule closes each row across the whole table width.
    EXPECT_TRUE(HasHorizontalRule(page, 0, 267.2, top + 9));
}

// The assessed grids keep no stored unit column: the unit prints as the grid shows it.
TEST(BidDetailReport, AssessedGridPrintsTheShownUnit) {
    // Bid kind 1 with input type 2, shown in the assessed window, whose grid has no stored unit
    // column.
    const tv::test::BidSpec spec = PricedMini("1", "2");
    GridModel grid;
    FillBillGrid(grid, "Tfrm_Bid_Est_Ver6", spec.Build(), 1);
    // Confirms the precondition: without BD_Unit, the report must take qz_Unit.
    ASSERT_EQ(grid.columnIndex("BD_Unit"), -1);
    const TBid_Info info = InfoOf(spec);
    const Document doc = Tqrpt_BidDetail(grid, 1, "건축공사", info).Layout();
    for (int r = 1; r < grid.rowCount(); ++r) {
        EXPECT_EQ(RowCell(doc, kBidDetail, r, 3), grid.cell("qz_Unit", r)) << r;
        EXPECT_EQ(RowCell(doc, kBidDetail, r, 2), grid.cell("BD_Qty", r)) << r;
    }
    // The grid's missing-column text must appear on no page, which would happen if the report
    // asked for BD_Unit.
    EXPECT_EQ(PageOf(doc, tv::grid::kMissingColumnText), 0);
    // A fixed value from the mini bid.
    EXPECT_EQ(RowCell(doc, kBidDetail, 2, 3), "m3");
}

// ---- two-line names and sizes --------------------------------------------------------------

TEST(BillReportCuts, NamesAndSizesSplitAtTheirByteLimitWithoutBreakingACharacter) {
    // 38 single-byte 'a's. These hit the byte limit exactly.
    const QString a38 = Bytes(38, "a");
    // One cut per case. The two expected lines are compared only when `first` is not empty.
    struct Case {
        QString text;
        int limit;
        QString first, second;  // empty first: one line
    } cases[] = {
        {a38, 38, {}, {}},                                  // exactly the limit
        {a38 + "b", 38, a38, "b"},                          // 38 + 1
        {Bytes(37, "a") + "가", 38, Bytes(37, "a"), "가"},  // byte 38 opens 가: 37 + 2
        {Bytes(38, "가"), 38, {}, {}},                      // 19 syllables
        {Bytes(40, "가"), 38, Bytes(38, "가"), "가"},
        {"a" + Bytes(40, "가"), 38, "a" + Bytes(36, "가"), "가가"},  // first line 37 bytes
        // a second line over the limit is cut one byte early before a split character, the
        // rest is not printed
        {a38 + "b" + Bytes(38, "가") + "끝", 38, a38, "b" + Bytes(36, "가")},
        {Bytes(76, "가") + "넘침", 38, Bytes(38, "가"), Bytes(38, "가")},
        {Bytes(42, "x") + "y", 42, Bytes(42, "x"), "y"},
        {Bytes(20, "가") + "a", 20, Bytes(20, "가"), "a"},
        {QString(), 20, {}, {}},
    };
    // Traced, a38 + "b" is 39 bytes, so the first line takes the 38 'a's and "b" goes to line two.
    // With 37 'a's plus 가, byte 38 would split 가, so the cut falls after 37 bytes.
    for (const Case& c : cases) {
        const tv::bill::TwoLineText t = tv::bill::SplitTwoLines(c.text, c.limit);
        // `twoLines` must be set exactly when the case expects two lines.
        EXPECT_EQ(t.twoLines, !c.first.isEmpty()) << c.text.toStdString();
        if (c.first.isEmpty()) {
            // A text that fits is passed through unchanged in `single`, the empty string included.
            EXPECT_EQ(t.single, c.text);
        } else {
            EXPECT_EQ(t.first, c.first) << c.text.toStdString();
            EXPECT_EQ(t.second, c.second) << c.text.toStdString();
            // Neither line may exceed the limit, even when the rest of the text is dropped. For
            // example, "b" + 18 syllables is 37 bytes, because one more syllable would reach 39.
            EXPECT_LE(tv::text::Cp949Length(t.first), c.limit);
            EXPECT_LE(tv::text::Cp949Length(t.second), c.limit);
        }
    }
}

TEST(BillReportCuts, EachReportPrintsALongNameOrSizeInTheUpperAndLowerHalfOfItsCell) {
    // The same checks run for each report with its own byte limits and row height.
    for (const ReportShape* s : {&kBidDetail, &kLme, &kLme2}) {
        SCOPED_TRACE(s->name);
        const tv::test::BidSpec spec = PricedMini("1", "1");
        GridModel grid;
        FillBillGrid(grid, "Tfrm_Bid_Est_Ver6", spec.Build(), 1);
        // Exactly nameLimit bytes, so it prints on one line.
        const QString fitName = Bytes(s->nameLimit, "가");
        // nameLimit − 1 'a's are followed by 나, whose first byte would be the limit byte. So the
        // cut falls before 나, and "나다" forms the second line.
        const QString longName = Bytes(s->nameLimit - 1, "a") + "나다";  // the limit byte opens 나
        // One byte over the size limit, so "c" alone forms the second line.
        const QString longSize = Bytes(s->sizeLimit, "b") + "c";
        grid.setCell("BD_Name", 1, fitName);
        grid.setCell("BD_Size", 1, Bytes(s->sizeLimit, "s"));
        grid.setCell("BD_Name", 2, longName);
        grid.setCell("BD_Size", 2, longSize);
        const TBid_Info info = InfoOf(spec);
        const Document doc = s->make(grid, 1, "제목", info)->Layout();
        const Page& page = doc.pages[0];

        // row 1: one line each, in the cell's middle label
        const Item* one = FindText(page, fitName);
        ASSERT_TRUE(one);
        // A one-line text fills the whole row height, starting at the row top.
        EXPECT_NEAR(one->y, RowTop(*s, 1), kEps);
        EXPECT_NEAR(one->h, s->row, kEps);
        EXPECT_EQ(RowCell(doc, *s, 1, 1), Bytes(s->sizeLimit, "s"));

        // row 2: two lines in the upper and lower halves
        const Item* upper = FindText(page, Bytes(s->nameLimit - 1, "a"));
        const Item* lower = FindText(page, "나다");
        ASSERT_TRUE(upper && lower);
        EXPECT_NEAR(upper->y, RowTop(*s, 2), kEps);
        // The second line starts half a row down and is half a row high, like the first.
        EXPECT_NEAR(lower->y, RowTop(*s, 2) + s->row / 2, kEps);
        EXPECT_NEAR(upper->h, s->row / 2, kEps);
        // Cutting a text does not change its font.
        EXPECT_EQ(doc.font(*upper), doc.font(*one));
        // The size cell reads as both lines, upper first.
        EXPECT_EQ(RowCell(doc, *s, 2, 1), Bytes(s->sizeLimit, "b") + "\nc");
    }
}

// ---- Tqrpt_BidDetailLME and Tqrpt_BidDetailLME2 --------------------------------------------

TEST(LmeReport, EveryLevelTwoSectionAfterTheFirstPrintedRowStartsAPage) {
    // Bid kind 0 with input type 1. Part 3 gets its own rows.
    tv::test::BidSpec spec = PricedMini("0", "1");
    // a second level-2 section in part 1, and rows enough to fill a page in the third
    QString rows =
        "G0 상위 | | 식 | 1\n  G0 구역가 | | 식 | 1\n    S0 가1 | | m | 1 | 1 2 3\n"
        "  G0 구역나 | | 식 | 1\n    S0 나1 | | m | 1 | 1 2 3\n  G0 구역다 | | 식 | 1\n";
    // Twelve items, 다1 to 다12, so section 구역다 overflows its page.
    for (int i = 1; i <= 12; ++i) rows += QStringLiteral("    S0 다%1 | | m | 1 | 1 2 3\n").arg(i);
    rows += "G0 둘째 | | 식 | 1\n  G0 구역라 | | 식 | 1\n";
    spec.Part(3, "C", "설비공사").Rows(rows);
    const tv::test::BuiltBid bid = spec.Build();
    const TBid_Info info = InfoOf(spec);

    {  // part page: 상위 (level 1) prints first, then each level-2 section opens a page
        GridModel grid;
        FillBillGrid(grid, "Tfrm_Bid", bid, 3);
        const Document doc = Tqrpt_BidDetailLME(grid, 1, "설비공사", info).Layout();
        EXPECT_EQ(PageOf(doc, "상위"), 1);
        EXPECT_EQ(PageOf(doc, "  구역가"), 2);
        EXPECT_EQ(PageOf(doc, "    가1"), 2);
        EXPECT_EQ(PageOf(doc, "  구역나"), 3);
        EXPECT_EQ(PageOf(doc, "  구역다"), 4);
        EXPECT_EQ(PageOf(doc, "    다10"), 4);  // 11 rows fill page 4
        // 다11 and 다12 go to page 5. 둘째 is level 1, so it follows them on the same page, and 구역라
        // opens page 6.
        EXPECT_EQ(PageOf(doc, "    다11"), 5);  // the page is full: an ordinary break
        EXPECT_EQ(PageOf(doc, "둘째"), 5);
        EXPECT_EQ(PageOf(doc, "  구역라"), 6);
        EXPECT_EQ(doc.pageCount(), 6);
        const Item* first = FindText(doc.pages[1], "  구역가");
        // A section that opens a page prints at the first body row.
        EXPECT_NEAR(first->y, kLme.bodyTop, kEps);
    }
    {  // a level-2 row printed first does not break; the next one does
        GridModel grid;
        // from = 1 skips 상위, so 구역가 is printed first.
        FillBillGrid(grid, "Tfrm_Bid", bid, 3, 1);
        ASSERT_EQ(grid.cell("BD_Level", 1), "2");
        const Document doc = Tqrpt_BidDetailLME(grid, 1, "설비공사", info).Layout();
        EXPECT_EQ(PageOf(doc, "  구역가"), 1);
        EXPECT_NEAR(FindText(doc.pages[0], "  구역가")->y, kLme.bodyTop, kEps);
        EXPECT_EQ(PageOf(doc, "  구역나"), 2);
    }
    {  // Tqrpt_BidDetail breaks only when a page is full
        GridModel grid;
        FillBillGrid(grid, "Tfrm_Bid", bid, 3);
        const Document doc = Tqrpt_BidDetail(grid, 1, "설비공사", info).Layout();
        // Twenty rows (6 before the items, 12 items and 2 after) at 17 per page make 2 pages. 구역다
        // is row 6, so it stays on page 1.
        EXPECT_EQ(doc.pageCount(), 2);
        EXPECT_EQ(PageOf(doc, "  구역다"), 1);
    }
    {  // so does the assessed split report with its own grid
        GridModel grid;
        FillBillGrid(grid, "Tfrm_Bid_Est_Ver6", bid, 3);
        // LME2 also breaks before each level-2 section after the first printed row.
        const Document doc = Tqrpt_BidDetailLME2(grid, 1, "설비공사", info).Layout();
        EXPECT_EQ(PageOf(doc, "  구역나"), 3);
    }
}

TEST(LmeReport, PrintsShownUnitPricesOverStoredAmountsWithSeparators) {
    // Both split reports stack a unit price over an amount in each of their four middle columns.
    for (const ReportShape* s : {&kLme, &kLme2}) {
        SCOPED_TRACE(s->name);
        tv::test::BidSpec spec = PricedMini("1", "1");
        spec.FillCompany();
        const tv::test::BuiltBid bid = spec.Build();
        GridModel grid;
        FillBillGrid(grid, "Tfrm_Bid_Est_Ver6", bid, 1);
        // Grid row 2 of part 1 in the mini bid, whose name is checked below.
        const int r = 2;  // 철근콘크리트, qty 3, prices 1000.5 200 0
        ASSERT_EQ(grid.cell("BD_Name", r).trimmed(), "철근콘크리트");
        // The amount half must come from BD_MCost. This text proves the shown qz_MCost is not what
        // prints.
        grid.setCell("qz_MCost", r, "shown, not printed");
        // Raw digits, so the printed "1,234,567" shows the report adds the separators itself.
        grid.setCell("BD_MCost", r, "1234567");
        grid.setCell("BD_Acode", r, "A01");
        grid.setCell("BD_Memo", r, "비고글");
        const TBid_Info info = InfoOf(spec);
        const auto report = s->make(grid, 1, "건축공사", info);
        const Document doc = report->Layout();
        // The split reports name their title and company labels differently from BidDetail.
        EXPECT_EQ(report->Report().columnHeader["QRLabel2"].text, "건축공사");
        EXPECT_EQ(report->Report().pageFooter["QRLabel25"].text, "(주)누리별종합건설");
        const Page& page = doc.pages[0];
        const double top = RowTop(*s, r);

        // Quantity and unit come from the shown qz_ columns here.
        EXPECT_EQ(RowCell(doc, *s, r, 2), grid.cell("qz_Qty", r));
        EXPECT_EQ(RowCell(doc, *s, r, 3), grid.cell("qz_Unit", r));
        const char* prices[4] = {"qz_MPrice", "qz_LPrice", "qz_EPrice", "qz_TPrice"};
        const char* costs[4] = {"BD_MCost", "BD_LCost", "BD_ECost", "BD_TCost"};
        for (int k = 0; k < 4; ++k) {
            // Columns 4 to 7 are the four split columns. Each cell's upper half holds the shown
            // price and its lower half the stored amount.
            const double from = s->edges[4 + k], to = s->edges[5 + k];
            const QString price = CellText(page, from, to, top, s->row / 2);
            const QString cost = CellText(page, from, to, top + s->row / 2, s->row / 2);
            EXPECT_EQ(price, grid.cell(prices[k], r)) << k;
            EXPECT_EQ(cost, FormatNumberText(grid.cell(costs[k], r))) << k;
            // A rule at half height separates price and amount within each split column.
            EXPECT_TRUE(HasHorizontalRule(page, from, to, top + s->row / 2)) << k;
            for (const Item& it : page.items) {
                if (it.kind == Item::Kind::Text && it.x >= kLeft + from && it.x < kLeft + to && it.y >= top - kEps &&
                    it.y < top + s->row - kEps) {
                    // Prices above the middle rule print at 8 points, amounts below it at 9
                    // points.
                    EXPECT_EQ(doc.font(it).size, it.y < top + s->row / 2 - kEps ? 8 : 9) << k;
                }
            }
        }
        EXPECT_EQ(CellText(page, s->edges[4], s->edges[5], top + s->row / 2, s->row / 2), "1,234,567");
        const Item* cost = FindText(page, "1,234,567");
        ASSERT_TRUE(cost);
        EXPECT_EQ(doc.font(*cost).size, 9);
        EXPECT_TRUE(cost->align & Qt::AlignRight);
        // In the split reports the item name prints at 8 points.
        EXPECT_EQ(doc.font(*FindText(page, grid.cell("BD_Name", r))).size, 8);
        // the remark column: LME the remark, LME2 the performance-cost code
        EXPECT_EQ(RowCell(doc, *s, r, 8), s == &kLme ? "비고글" : "A01");
        EXPECT_EQ(RowCell(doc, *s, r, 9), grid.cell("qz_EstimateGJ", r));
        // Guards the previous check, which would pass trivially if the value were empty.
        EXPECT_FALSE(grid.cell("qz_EstimateGJ", r).isEmpty());

        // headings at 10 points; footer: construction line on the left, company on the right
        const Item* heading = FindText(page, "직접노무비");
        ASSERT_TRUE(heading);
        // The split reports' headings use 10 points and are not bold.
        EXPECT_EQ(doc.font(*heading), (tv::report::Font{tv::report::kFixedKoreanFont, 10, false}));
        // 직접노무비 heads the second split column, which starts at edges[5].
        EXPECT_NEAR(heading->x, kLeft + s->edges[5], kEps);
        if (s == &kLme2) {
            // LME2's code heading is two labels, one above the other.
            const Item* upper = FindText(page, "실적공사비");
            const Item* lower = FindText(page, "코드");
            ASSERT_TRUE(upper && lower);
            EXPECT_LT(upper->y, lower->y);
            EXPECT_NEAR(upper->x, kLeft + 228.6, kEps);
        } else {
            EXPECT_NEAR(FindText(page, "비고")->x, kLeft + 237.9, kEps);
        }
        // The left footer combines the bid name and construction code.
        const Item* info1 = FindText(page, "미니 시험공사( C24001_01 )");
        ASSERT_TRUE(info1);
        EXPECT_NEAR(info1->x, kLeft, kEps);
        EXPECT_NEAR(info1->y, 189.4, kEps);
        EXPECT_TRUE(FindText(page, "(주)누리별종합건설"));
    }
}

// The largest amounts of a bid print whole in their cells, smaller than the 9-point amounts.
TEST(LmeReport, ThirteenDigitAmountsFitTheirCells) {
    for (const ReportShape* s : {&kLme, &kLme2}) {
        SCOPED_TRACE(s->name);
        tv::test::BidSpec spec = PricedMini("1", "1");
        const tv::test::BuiltBid bid = spec.Build();
        GridModel grid;
        FillBillGrid(grid, "Tfrm_Bid_Est_Ver6", bid, 1);
        const int r = 2;
        for (const char* cost : {"BD_MCost", "BD_LCost", "BD_ECost", "BD_TCost"})
            grid.setCell(cost, r, "1622066378030");
        const Document doc = s->make(grid, 1, "건축공사", InfoOf(spec))->Layout();
        const Page& page = doc.pages[0];
        const double top = RowTop(*s, r) + s->row / 2;
        for (int k = 0; k < 4; ++k) {
            const double from = s->edges[4 + k], to = s->edges[5 + k];
            EXPECT_EQ(CellText(page, from, to, top, s->row / 2), "1,622,066,378,030") << k;
            for (const Item& it : page.items) {
                // Only the copy of the amount lying in column k.
                if (it.kind != Item::Kind::Text || it.text != "1,622,066,378,030" || it.x < kLeft + from) continue;
                if (it.x >= kLeft + to) continue;
                // Shrunk below the 9-point amount size so that it fits.
                EXPECT_LT(doc.font(it).size, 9) << k;
                // The text's measured width fits its box. The 1e-6 absorbs rounding.
                EXPECT_LE(tv::report::TextWidth(it.text, doc.font(it)), it.w + 1e-6) << k;
                // The box itself stays inside its column.
                EXPECT_LE(it.right(), kLeft + to) << k;
            }
        }
    }
}

// A remark wider than its cell prints smaller, within the table's right border.
TEST(BillReports, AWideRemarkPrintsWithinTheTable) {
    // A remark too wide for the remark column at its normal size.
    const QString remark = QStringLiteral("제비율 적용 제외공종");
    for (const ReportShape* s : {&kBidDetail, &kLme}) {
        SCOPED_TRACE(s->name);
        tv::test::BidSpec spec = PricedMini("0", "1");
        const tv::test::BuiltBid bid = spec.Build();
        GridModel grid;
        FillBillGrid(grid, "Tfrm_Bid_Est_Ver6", bid, 1);
        grid.setCell("BD_Memo", 2, remark);
        const Document doc = s->make(grid, 1, "건축공사", InfoOf(spec))->Layout();
        const Item* it = FindText(doc.pages[0], remark);
        ASSERT_TRUE(it);
        // The remark's measured width fits within its own box.
        EXPECT_LE(tv::report::TextWidth(it->text, doc.font(*it)), it->w + 1e-6);
        // The box ends at or before the table's right border.
        EXPECT_LE(it->right(), kLeft + s->edges.back());
    }
}

// BidKind decides the "심사공종" column: hidden with a 27 mm remark for plain bids and their
// contracts, filled for assessed ones, present and empty for any other kind.
TEST(LmeReport, AssessmentWorkTypeColumnFollowsTheBidKind) {
    // `shown` means the 심사공종 heading and rules are present. `filled` means its cells carry
    // qz_EstimateGJ.
    struct Case {
        const char* kind;
        bool shown, filled;
    } cases[] = {{"0", false, false}, {"A0", false, false}, {"1", true, true}, {"A1", true, true}, {"2", true, false}};
    for (const ReportShape* s : {&kLme, &kLme2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s->name) + " kind " + c.kind);
            const tv::test::BidSpec spec = PricedMini(c.kind, "1");
            GridModel grid;
            FillBillGrid(grid, "Tfrm_Bid_Est_Ver6", spec.Build(), 1);
            // The same text goes into both fields, so the remark column shows it whether the
            // report prints the memo (LME) or the code (LME2).
            grid.setCell("BD_Memo", 2, "비고글");
            grid.setCell("BD_Acode", 2, "비고글");
            const TBid_Info info = InfoOf(spec);
            const Document doc = s->make(grid, 1, "건축공사", info)->Layout();
            const Page& page = doc.pages[0];
            // The left edge of the 심사공종 column, where its rules would stand.
            const double gjFrom = s->edges[9];

            EXPECT_EQ(FindText(page, "심사공종") != nullptr, c.shown);
            // The rule in the heading band spans 19.8 to 33.0, the split reports' heading row.
            EXPECT_EQ(HasVerticalRule(page, gjFrom, 19.8, 33.0), c.shown);
            EXPECT_EQ(HasVerticalRule(page, gjFrom, RowTop(*s, 2), RowTop(*s, 2) + s->row), c.shown);
            // For kind "2" the column stands but stays empty.
            EXPECT_EQ(RowCell(doc, *s, 2, 9), c.filled ? grid.cell("qz_EstimateGJ", 2) : QString());
            // the band keeps its right frame either way
            EXPECT_TRUE(HasVerticalRule(page, 267.2, RowTop(*s, 2), RowTop(*s, 2) + s->row));

            const Item* heading = FindText(page, s == &kLme ? "비고" : "실적공사비");
            const Item* remark = FindText(page, "비고글");
            ASSERT_TRUE(heading && remark);
            // When the 심사공종 column is hidden, the remark column widens to 27 mm. Otherwise it
            // keeps its own width: 11.1 mm in LME (249.0 − 237.9) and 22.2 mm in LME2.
            const double width = c.shown ? s->edges[9] - s->edges[8] : 27.0;
            EXPECT_NEAR(heading->x, kLeft + s->edges[8], kEps);
            EXPECT_NEAR(heading->w, width, kEps);
            // The remark is inset 0.8 mm on each side. For example, LME shown gives 11.1 − 1.6 =
            // 9.5 mm.
            EXPECT_NEAR(remark->x, kLeft + s->edges[8] + 0.8, kEps);
            EXPECT_NEAR(remark->w, width - 1.6, kEps);
        }
    }
}

// ---- the alternative-bid grid --------------------------------------------------------------

TEST(BillReports, AlternativeGridPrintsItsCellsAsHeldWithoutLevelBreaks) {
    GridModel grid;
    // Thirty rows, so every report needs more than one page.
    FillAlterGrid(grid, 30);
    // A bid header filled by hand. Only the company name is checked here.
    TBid_Info info;
    info.BidKind = "1";
    info.CoName = "대안건설";
    info.BidName = "대안공사";
    info.ConstCd = "K-1";
    for (const ReportShape* s : {&kBidDetail, &kLme, &kLme2}) {
        SCOPED_TRACE(s->name);
        // Source kind 2 marks the alternative-bid grid.
        const Document doc = s->make(grid, 2, "대안입찰", info)->Layout();
        // The ceiling of 30 / rowsPerPage: BidDetail 2 pages, LME 3, LME2 3. This shows the
        // level-2 rows force no breaks.
        EXPECT_EQ(doc.pageCount(), (30 + s->rowsPerPage - 1) / s->rowsPerPage);
        for (int r = 1; r <= 30; ++r) {
            EXPECT_EQ(RowCell(doc, *s, r, 0), QStringLiteral("대안 항목 %1").arg(r));
            EXPECT_EQ(RowCell(doc, *s, r, 1), QStringLiteral("규격 %1").arg(r));
            EXPECT_EQ(RowCell(doc, *s, r, 2), QStringLiteral("%1.5").arg(r));
            EXPECT_EQ(RowCell(doc, *s, r, 3), "m2");
            if (s == &kBidDetail) {
                // BidDetail shows only the total price, total amount and memo.
                EXPECT_EQ(RowCell(doc, *s, r, 4), QStringLiteral("T%1").arg(r));
                EXPECT_EQ(RowCell(doc, *s, r, 5), QStringLiteral("C%1").arg(r));
                EXPECT_EQ(RowCell(doc, *s, r, 6), QStringLiteral("대안메모%1").arg(r));
            } else {
                // The amount prints as held, without separators, unlike BD_ amounts of a bill
                // grid.
                EXPECT_EQ(RowCell(doc, *s, r, 4), QStringLiteral("1,%1\n1234567").arg(r, 3, 10, QChar('0')));
                EXPECT_EQ(RowCell(doc, *s, r, 5), QStringLiteral("20\nL%1").arg(r));
                EXPECT_EQ(RowCell(doc, *s, r, 6), QStringLiteral("3\nE%1").arg(r));
                EXPECT_EQ(RowCell(doc, *s, r, 7), QStringLiteral("T%1\nC%1").arg(r));
                EXPECT_EQ(RowCell(doc, *s, r, 8), QStringLiteral("대안메모%1").arg(r));
                // Empty although qz_EstimateGJ holds "9" and the bid kind is 1.
                EXPECT_EQ(RowCell(doc, *s, r, 9), QString());  // nothing fills 심사공종
            }
        }
        // The company footer also reaches the last page.
        EXPECT_TRUE(FindText(doc.pages.back(), "대안건설"));
    }
}

// ---- printing ------------------------------------------------------------------------------

TEST(BillReports, PdfOfEachReportReadsBackPageByPage) {
    tv::test::BidSpec spec = PricedMini("1", "1");
    spec.FillCompany();
    const tv::test::BuiltBid bid = spec.Build();
    const TBid_Info info = InfoOf(spec);
    // The directory and the PDFs written into it are removed when `dir` goes out of scope.
    QTemporaryDir dir;
    for (const ReportShape* s : {&kBidDetail, &kLme, &kLme2}) {
        SCOPED_TRACE(s->name);
        GridModel grid;
        FillBillGrid(grid, "Tfrm_Bid_Est_Ver6", bid, 1);
        // enough rows for two pages
        const int base = grid.rowCount() - 1;
        // rowsPerPage + 2 data rows, so they exceed one page.
        grid.setRowCount(s->rowsPerPage + 3);
        for (int r = base + 1; r < grid.rowCount(); ++r) {
            grid.setCell("BD_Name", r, QStringLiteral("추가 항목 %1").arg(r));
            // Both are set because BidDetail prints qz_TCost, while the split reports format
            // BD_TCost. Both read 9,876,543.
            grid.setCell("qz_TCost", r, "9,876,543");
            grid.setCell("BD_TCost", r, "9876543");
        }
        const Document doc = s->make(grid, 1, "건축공사 내역", info)->Layout();
        ASSERT_GE(doc.pageCount(), 2);
        const QString path = dir.filePath(QString::fromLatin1(s->name) + ".pdf");
        QString error;
        ASSERT_TRUE(tv::report::WritePdf(doc, path, &error)) << error.toStdString();
        // pdftotext separates pages with form feeds. SkipEmptyParts drops the empty piece after
        // the last one, so each remaining piece is one page.
        const QStringList pages = PdfText(path).split(QChar('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), doc.pageCount());
        for (int p = 0; p < doc.pageCount(); ++p) {
            // Squeeze is applied to both the page text and the wanted strings, so the comparisons
            // do not depend on how pdftotext spaces the words.
            const QString text = Squeeze(pages[p]);
            for (const char* want : {"건축공사 내역", "규  격", "(주)누리별종합건설"})
                EXPECT_TRUE(text.contains(Squeeze(QString::fromUtf8(want)))) << p << " " << want;
            // The squeezed form of "Page : n".
            EXPECT_TRUE(text.contains(QStringLiteral("Page:%1").arg(p + 1))) << text.toStdString();
            if (s != &kBidDetail) {
                // The split reports' footer line holds the bid name and code.
                EXPECT_TRUE(text.contains("미니시험공사(C24001_01)"));
            }
        }
        const QString first = Squeeze(pages.front());
        EXPECT_TRUE(first.contains("철근콘크리트"));
        EXPECT_TRUE(first.contains(s == &kBidDetail ? "단가" : "직접노무비"));
        const QString last = Squeeze(pages.back());
        // The last added row ends on the last page.
        EXPECT_TRUE(last.contains(QStringLiteral("추가항목%1").arg(grid.rowCount() - 1)));
        EXPECT_TRUE(last.contains("9,876,543"));
    }
}

// Returns the first visible preview window among the top-level widgets, or nullptr when none is
// open.
Tfrm_Preview* OpenPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<Tfrm_Preview*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// What the bill-print handler ("내역서인쇄") calls: the report by input type and window, then the preview,
// which returns once the user closes it.
TEST(BillReports, PrintHandlerEntryChoosesTheReportAndPreviewsIt) {
    // A single grid serves all the cases, since only the choice of report differs.
    const tv::test::BidSpec spec = PricedMini("1", "1");
    GridModel grid;
    FillBillGrid(grid, "Tfrm_Bid_Est_Ver6", spec.Build(), 1);
    const TBid_Info info = InfoOf(spec);
    struct Case {
        const char* inputType;
        const char* split;
        const char* expected;
    } cases[] = {{"1", "Tqrpt_BidDetailLME", "LME"},
                 {"1", "Tqrpt_BidDetailLME2", "LME2"},
                 {"2", "Tqrpt_BidDetailLME2", "BidDetail"},
                 {"", "Tqrpt_BidDetailLME", "BidDetail"}};
    for (const Case& c : cases) {
        auto report = MakeBillReport(c.inputType, c.split, grid, 1, "제목", info);
        // Tries the casts from LME2 to BidDetail and reports the first one that succeeds.
        const char* got = dynamic_cast<Tqrpt_BidDetailLME2*>(report.get())  ? "LME2"
                          : dynamic_cast<Tqrpt_BidDetailLME*>(report.get()) ? "LME"
                          : dynamic_cast<Tqrpt_BidDetail*>(report.get())    ? "BidDetail"
                                                                            : "?";
        EXPECT_STREQ(got, c.expected) << c.inputType << " " << c.split;
        // The chosen report keeps the source kind it was given.
        EXPECT_EQ(report->SourceKind(), 1);
    }

    const int pages = MakeBillReport("1", "Tqrpt_BidDetailLME2", grid, 1, "제목", info)->Layout().pageCount();
    ASSERT_EQ(pages, 3);  // two level-2 sections after the first row
    QString caption;
    // A zero-delay timer fires once events are processed, which happens while PreviewBillReport
    // waits for its preview to close. So the lambda sees the open window, reads its caption and
    // closes it, letting the call return.
    QTimer::singleShot(0, [&] {
        Tfrm_Preview* p = OpenPreview();
        ASSERT_TRUE(p);
        caption = p->windowTitle();
        p->close();
    });
    PreviewBillReport("1", "Tqrpt_BidDetailLME2", grid, 1, "제목", info);
    // The caption carries the page count laid out above.
    EXPECT_EQ(caption, "미리보기 - 3 pages");
    // Once the call returns, no preview is left visible.
    EXPECT_EQ(OpenPreview(), nullptr);
}

}  // namespace
