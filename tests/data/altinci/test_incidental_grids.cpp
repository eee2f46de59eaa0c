// The grids of the incidental window and the subcontract dialog: what a load shows and how an
// entry shows what is stored.
#include "InciPreset.h"
#include "IncidentalFixture.h"
#include "data/altinci/IncidentalGrids.h"
#include "data/altinci/IncidentalView.h"

#include <gtest/gtest.h>

using namespace tv::altinci;
using incitest::InciBid;
using tv::grid::GridModel;

namespace {

// Both codes are "1". P1 is passed first and IM1 second in the load and entry calls.
const QString P1 = QStringLiteral("1");
const QString IM1 = QStringLiteral("1");

// The row whose BD_DetailCd column holds code.
int RowOf(const GridModel& g, const QString& code) {
    return g.findRow(g.columnIndex(QStringLiteral("BD_DetailCd")), code);
}

}  // namespace

// Quantities keep up to seven decimals and add thousands commas. FormatWon shows no fraction, so
// 12,962.25 reads 12,962.
TEST(IncidentalGrids, NumberTexts) {
    EXPECT_EQ(FormatQuantity(1234), QStringLiteral("1,234"));
    EXPECT_EQ(FormatQuantity(10.5), QStringLiteral("10.5"));
    EXPECT_EQ(FormatQuantity(0.1234567), QStringLiteral("0.1234567"));
    EXPECT_EQ(FormatPrice(1234.5), QStringLiteral("1,234.5"));
    EXPECT_EQ(FormatWon(12962.25), QStringLiteral("12,962"));
}

// For row 300, quantity 5 at 900 gives 4,500, and at the bill price of 1,000 it gives 5,000. The
// sum with subcontract 2 is 7,200, against a whole of 10,000, and the ratio is shown with a
// leading space. Item rows show no level and indent their name, while group row 1 shows level 1
// and quantity 1, no amount, and is bold.
TEST(IncidentalGrids, DetailGridShowsTheRowsWithTheirBillFigures) {
    InciBid bid(incitest::PresetSpec());
    GridModel g;
    SetupDetailGrid(g);
    EXPECT_EQ(LoadDetailGrid(bid.dm, g, P1, IM1), 8);
    const int r = RowOf(g, QStringLiteral("300"));
    ASSERT_EQ(r, 3);
    EXPECT_EQ(g.cell(QStringLiteral("ID_Name"), r), QStringLiteral("    거푸집"));
    EXPECT_EQ(g.cell(QStringLiteral("ID_Level"), r), QString());
    EXPECT_EQ(g.cell(QStringLiteral("qz_Qty"), r), QStringLiteral("5"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_TPrice"), r), QStringLiteral("900"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_TCost"), r), QStringLiteral("4,500"));
    EXPECT_EQ(g.cell(QStringLiteral("BD_TPrice"), r), QStringLiteral("1,000"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_OriSumTCost1"), r), QStringLiteral("5,000"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_SumTCost"), r), QStringLiteral("7,200"));  // with subcontract 2
    EXPECT_EQ(g.cell(QStringLiteral("qz_OriSumTCost2"), r), QStringLiteral("10,000"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_Ratio"), r), QStringLiteral(" 50%"));
    EXPECT_EQ(g.cell(QStringLiteral("ID_Level"), 1), QStringLiteral("1"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_Qty"), 1), QStringLiteral("1"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_TCost"), 1), QString());
    EXPECT_TRUE(DetailLook(g, 1).bold);
    // Row 400, of kind 2, is red and the sundry row 1000 is blue.
    EXPECT_EQ(ToneColour(DetailLook(g, RowOf(g, QStringLiteral("400"))).tone), QColor(255, 0, 0));
    EXPECT_EQ(ToneColour(DetailLook(g, RowOf(g, QStringLiteral("1000"))).tone), QColor(0, 0, 255));

    // An empty item code loads no rows, yet the grid keeps two rows, the second without a code.
    EXPECT_EQ(LoadDetailGrid(bid.dm, g, P1, QString()), 0);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell(QStringLiteral("BD_DetailCd"), 1), QString());
}

// A row whose whole quantity is 0 shows no ratio and takes no price.
TEST(IncidentalGrids, DetailGridRatioOfAWholeQuantityOfZeroIsEmpty) {
    InciBid bid(incitest::PresetSpec());
    bid.Exec(
        QStringLiteral("INSERT INTO Incidental_Detail (BD_DetailCd, IM_Cd, BD_PCd, ID_Class, ID_Kind, ID_Level, "
                       "ID_Name, ID_Qty, ID_TPrice, ID_TCost) VALUES (900, 1, 100, 'S', '0', 2, '물량없음', 0, 0, 0)"));
    GridModel g;
    SetupDetailGrid(g);
    LoadDetailGrid(bid.dm, g, P1, IM1);
    const int r = RowOf(g, QStringLiteral("900"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_Ratio"), r), QString());
    EXPECT_FALSE(DetailRowEditable(g, r));
}

// Item rows and the sundry row take a price, while group rows and rows of kind 2 do not.
TEST(IncidentalGrids, DetailRowsThatTakeAPrice) {
    InciBid bid(incitest::PresetSpec());
    GridModel g;
    SetupDetailGrid(g);
    LoadDetailGrid(bid.dm, g, P1, IM1);
    EXPECT_TRUE(DetailRowEditable(g, RowOf(g, QStringLiteral("300"))));
    EXPECT_TRUE(DetailRowEditable(g, RowOf(g, QStringLiteral("1000"))));
    EXPECT_FALSE(DetailRowEditable(g, RowOf(g, QStringLiteral("200"))));  // group
    EXPECT_FALSE(DetailRowEditable(g, RowOf(g, QStringLiteral("400"))));  // kind "2"
}

// 거푸집 from 900 to 1,100 a unit: 5,500, +1,000 on 철근콘크리트공사 and 공종1.
TEST(IncidentalGrids, DetailPriceShowsTheStoredAmountsAndGroupSums) {
    // Raising the unit price by 200 on 5 units adds 1,000 to the row and to its sum, giving 8,200.
    // It also adds 1,000 to each group above, in the grid and in storage: 5,200 becomes 6,200 for
    // 200, and 8,200 becomes 9,200 for 100.
    InciBid bid(incitest::PresetSpec());
    GridModel g;
    SetupDetailGrid(g);
    LoadDetailGrid(bid.dm, g, P1, IM1);
    const int r = RowOf(g, QStringLiteral("300"));
    const EntryResult out = EnterDetailPrice(bid.dm, g, P1, r, QStringLiteral("1,100"));
    ASSERT_TRUE(out.stored) << out.error.toStdString();
    EXPECT_EQ(out.shownText, QStringLiteral("1,100"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_TCost"), r), QStringLiteral("5,500"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_SumTCost"), r), QStringLiteral("8,200"));
    EXPECT_EQ(g.cell(QStringLiteral("ID_TCost"), RowOf(g, QStringLiteral("200"))), QStringLiteral("6,200"));
    EXPECT_EQ(g.cell(QStringLiteral("ID_TCost"), 1), QStringLiteral("9,200"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_TCost"), 1), QString());  // group rows show no amount
    EXPECT_EQ(bid.Cost(IM1, 300), 5500);
    EXPECT_EQ(bid.Cost(IM1, 200), 6200);
    EXPECT_EQ(bid.Cost(IM1, 100), 9200);
}

// Item base of subcontract 1: 4,500 + 2,000; main ratio 0.05: at most 325.
TEST(IncidentalGrids, DetailSundryAmountAboveTheMainRatioIsRefusedAndNotStored) {
    // 326 is one above the limit, and the refused entry leaves the dump unchanged. 325, exactly
    // the limit, is stored and shown.
    InciBid bid(incitest::PresetSpec());
    GridModel g;
    SetupDetailGrid(g);
    LoadDetailGrid(bid.dm, g, P1, IM1);
    const int r = RowOf(g, QStringLiteral("1000"));
    const QString before = bid.Dump();
    const EntryResult refused = EnterDetailPrice(bid.dm, g, P1, r, QStringLiteral("326"));
    EXPECT_FALSE(refused.stored);
    EXPECT_EQ(refused.error, SundryRefusedText());
    EXPECT_EQ(bid.Dump(), before);
    EXPECT_TRUE(EnterDetailPrice(bid.dm, g, P1, r, QStringLiteral("325")).stored);
    EXPECT_EQ(*bid.Row(IM1, 1000), (incitest::Stored{1, 325, 325, QStringLiteral("6"), QString()}));
    EXPECT_EQ(g.cell(QStringLiteral("qz_TCost"), r), QStringLiteral("325"));
}

// Part and list cells are formatted with thousands commas, as with the part 건축 at 33,700 and a par
// value of 1,234,567,890.
TEST(IncidentalGrids, PartAndListGrids) {
    InciBid bid(incitest::PresetSpec());
    GridModel parts, list;
    SetupPartGrid(parts);
    LoadPartGrid(bid.dm, parts);
    EXPECT_EQ(parts.rowCount(), 3);
    EXPECT_EQ(parts.cell(QStringLiteral("qz_PartName"), 1), QStringLiteral("건축"));
    EXPECT_EQ(parts.cell(QStringLiteral("qz_TCost"), 1), QStringLiteral("33,700"));
    SetupListGrid(list);
    LoadListGrid(bid.dm, list, P1);
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.cell(QStringLiteral("qz_ParValue"), 1), QStringLiteral("1,234,567,890"));
    EXPECT_EQ(list.cell(QStringLiteral("qz_ContactMoney"), 2), QStringLiteral("33,700"));
    EXPECT_EQ(list.cell(QStringLiteral("qz_EarnestMoney"), 1), QStringLiteral("8,200"));
    EXPECT_EQ(list.cell(QStringLiteral("qz_ProvMoney"), 1), QStringLiteral("1,700"));
    EXPECT_EQ(list.cell(QStringLiteral("IM_CoName"), 2), QStringLiteral("한빛거푸집(주)"));
}

// Nodes come in tree order, with parent as an index into the vector and -1 for a top node. 제잡비
// comes last here, as a top node of class kSundryNode with code 1001.
TEST(IncidentalGrids, TreeNestsGroupRowsAndEndsWithSundryExpenses) {
    InciBid bid;
    const std::vector<InciTreeNode> nodes = LoadInciTree(bid.dm, P1);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].text, QStringLiteral("공종1"));
    EXPECT_EQ(nodes[0].parent, -1);
    EXPECT_EQ(nodes[1].text, QStringLiteral("철근콘크리트공사"));
    EXPECT_EQ(nodes[1].parent, 0);
    EXPECT_EQ(nodes[2].text, QStringLiteral("관급자재"));
    EXPECT_EQ(nodes[2].parent, 0);
    EXPECT_EQ(nodes[3].text, QStringLiteral("제잡비"));
    EXPECT_EQ(nodes[3].nodeClass, kSundryNode);
    EXPECT_EQ(nodes[3].detailCd, QStringLiteral("1001"));
    EXPECT_EQ(nodes[3].parent, -1);
}

// Rows 0 and 1 are headings and row 2 holds the node row, so loaded rows start at row 3. The
// heading at qty + 3 spans four columns, and BD_Name's heading spans both heading rows.
TEST(IncidentalGrids, SplitGridHasTwoHeadingRowsAndTheNodeRowFixed) {
    InciBid bid(incitest::PresetSpec());
    GridModel g;
    SetupSplitGrid(g);
    EXPECT_EQ(g.fixedRows(), 3);
    const int qty = g.columnIndex(QStringLiteral("BD_Qty"));
    EXPECT_EQ(g.cell(qty, 0), QStringLiteral("수량"));
    ASSERT_NE(g.spanAt(qty + 3, 0), nullptr);
    EXPECT_EQ(g.spanAt(qty + 3, 0)->colSpan, 4);
    EXPECT_EQ(g.cell(QStringLiteral("qz_Qty"), 1), QStringLiteral("하도급"));
    EXPECT_EQ(g.spanAt(g.columnIndex(QStringLiteral("BD_Name")), 1)->rowSpan, 2);

    // The load returns 2 rows below the node row. Row 300 has 2 units available: its whole 10 less
    // 5 held here and 3 held elsewhere. This grid shows the ratio with one decimal.
    EXPECT_EQ(LoadSplitGrid(bid.dm, g, P1, IM1, QStringLiteral("200")), 2);
    EXPECT_EQ(g.cell(QStringLiteral("BD_DetailCd"), 2), QStringLiteral("200"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_Level"), 2), QStringLiteral("2"));
    const int r = RowOf(g, QStringLiteral("300"));
    EXPECT_EQ(r, 3);
    EXPECT_EQ(g.cell(QStringLiteral("qz_SumQty"), r), QStringLiteral("10"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_AvailableQty"), r), QStringLiteral("2"));  // 10 - 5 - 3
    EXPECT_EQ(g.cell(QStringLiteral("qz_Qty"), r), QStringLiteral("5"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_DspTPrice"), r), QStringLiteral("900"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_SumTCost"), r), QStringLiteral("7,200"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_Ratio"), r), QStringLiteral("50.0%"));
    const int r4 = RowOf(g, QStringLiteral("400"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_SumQty"), r4), QStringLiteral("10.5"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_AvailableQty"), r4), QStringLiteral("9.5"));
    // The node row takes no quantity.
    EXPECT_FALSE(SplitCellEditable(g, g.columnIndex(QStringLiteral("qz_Qty")), 2));  // the node row
}

TEST(IncidentalGrids, SundryPageStartsWithItsHeadingRow) {
    InciBid bid(incitest::PresetSpec());
    GridModel g;
    SetupSplitGrid(g);
    // The sundry page loads one row, below the 제잡비 row that takes the node's place.
    EXPECT_EQ(LoadSplitGrid(bid.dm, g, P1, IM1, kSundryNode), 1);
    EXPECT_EQ(g.cell(QStringLiteral("BD_Name"), 2), QStringLiteral("제잡비"));
    EXPECT_EQ(g.cell(QStringLiteral("BD_DetailCd"), 3), QStringLiteral("1000"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_AvailableQty"), 3), QStringLiteral("1"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_SumTCost"), 3), QStringLiteral("41,000"));  // with subcontract 5
}

TEST(IncidentalGrids, SplitEntriesShowWhatIsStored) {
    InciBid bid;
    // A fresh subcontract holds nothing of row 300, so all 10 units are available.
    const QString im = InsertSubcontract(bid.dm, P1);
    GridModel g;
    SetupSplitGrid(g);
    LoadSplitGrid(bid.dm, g, P1, im, QStringLiteral("200"));
    const int r = RowOf(g, QStringLiteral("300"));
    const int priceCol = g.columnIndex(QStringLiteral("qz_DspTPrice"));
    EXPECT_FALSE(SplitCellEditable(g, priceCol, r));  // no split yet

    // 11 is above the 10 available, and the refusal leaves the shown available quantity as it was.
    const EntryResult refused = EnterSplitQuantity(bid.dm, g, P1, im, r, QStringLiteral("11"));
    EXPECT_EQ(refused.error, QuantityRefusedText());
    EXPECT_EQ(g.cell(QStringLiteral("qz_AvailableQty"), r), QStringLiteral("10"));

    EXPECT_TRUE(EnterSplitQuantity(bid.dm, g, P1, im, r, QStringLiteral("4")).stored);
    EXPECT_EQ(g.cell(QStringLiteral("qz_AvailableQty"), r), QStringLiteral("6"));
    EXPECT_TRUE(SplitCellEditable(g, priceCol, r));
    // 4 units at 950 give 3,800, which is also the stored amount of group 100.
    const EntryResult price = EnterSplitPrice(bid.dm, g, P1, im, r, QStringLiteral("950"));
    EXPECT_EQ(price.shownText, QStringLiteral("950"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_DspTCost"), r), QStringLiteral("3,800"));
    EXPECT_EQ(bid.Cost(im, 100), 3800);

    // Marking the row as provided sets kind 8 and the remark 사급, and shows 4,000, that is 4 units
    // at the bill price of 1,000, in grey. A second toggle sets kind 0 back and shows an amount of
    // 0.
    EXPECT_TRUE(ToggleProvidedRow(bid.dm, g, P1, im, r));
    EXPECT_EQ(g.cell(QStringLiteral("qz_Kind"), r), QStringLiteral("8"));
    EXPECT_EQ(g.cell(QStringLiteral("ID_Remark"), r), QStringLiteral("사급"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_DspTCost"), r), QStringLiteral("4,000"));
    EXPECT_EQ(ToneColour(SplitLook(g, r).tone), QColor(160, 160, 164));
    EXPECT_TRUE(ToggleProvidedRow(bid.dm, g, P1, im, r));
    EXPECT_EQ(g.cell(QStringLiteral("qz_Kind"), r), QStringLiteral("0"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_DspTCost"), r), QStringLiteral("0"));
}
