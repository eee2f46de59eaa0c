// Loading the bill grid and the work-type tree: shown texts per variant, the two tree-page
// layouts, the tree walk and the parent lookup.
#include "BillFixture.h"
#include "data/bill/BillFormat.h"

using namespace tv::bill;
using billtest::BillBid;

namespace {

// Builds the bid shared by the loader tests: part 1 holds group 한식 (quantity 1) with five items
// and group 두식 (quantity 2) with one, plus one sundry-expense row, and part 2 is empty. The items
// differ in kind, work-type field and memo, so each case of the text table exercises one display
// rule.
tv::test::BidSpec LoadBid() {
    tv::test::BidSpec bid;
    bid.Kind(QStringLiteral("1")).Mode(tv::test::PriceMode::Entered);
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
        G0 한식 | | 식 | 1 | | gj=0
          S0 가 | 규격가 | m2 | 2.5 | 1234.5 1234 1234.25 | gj=B | cost=3086 3085 3085 9256
          S0 나 | | 개 | 1 | 10 0 0 | gj=12 | memo=주요자재
          S4 다 | | 식 | 1 | 10 0 0 | gj=X | memo=미정
          S5 라 | | 식 | 1 | 10 0 0 | memo=
          S0 마 | | 식 | 1 | 10 0 0 | memo=기타
        G0 두식 | | 식 | 2
          S0 바 | | 개 | 1 | 10 0 0
    )"));
    // This row must stay off the part grid, which is why that grid holds a header and eight rows:
    // 한식, its five items, 두식 and 바.
    bid.SundryRows(QStringLiteral("간접노무비 | 14.6 | 2 | | 2"));
    bid.Part(2, QStringLiteral("Q"), QStringLiteral("기타"));
    return bid;
}

}  // namespace

// Every case is checked under all five variants, and texts[k] belongs to BillVariants()[k], so the
// five columns must follow that order. The cases show several rules. A group of quantity 1 shows
// neither unit nor quantity, while 두식 of quantity 2 shows both. Item names get two leading spaces.
// Only Tfrm_Bid shows Error~!! in the work-type column. Ver6 rounds qz_EPrice 1234.25 to one
// decimal, while the raw BD_EPrice keeps it.
TEST(Loader, PartPageTextsFollowTheVariant) {
    BillBid bid(LoadBid());
    struct Case {
        const char* row;
        const char* column;
        const char* texts[5];  // Tfrm_Bid, Ver2, Est, Ver5, Ver6
    };
    const Case cases[] = {
        {"한식", "BD_Level", {"1", "1", "1", "1", "1"}},
        {"한식", "qz_Unit", {"", "", "", "", ""}},
        {"한식", "qz_Qty", {"", "", "", "", ""}},
        {"두식", "qz_Unit", {"식", "식", "식", "식", "식"}},
        {"두식", "qz_Qty", {"2", "2", "2", "2", "2"}},
        {"한식", "qz_MCost", {"", "", "", "", ""}},
        {"가", "BD_Name", {"  가", "  가", "  가", "  가", "  가"}},
        {"가", "BD_Level", {"", "", "", "", ""}},
        {"가", "qz_Qty", {"2.5", "2.5", "2.5", "2.5", "2.5"}},
        {"가", "qz_MPrice", {"1,234.5", "1,234.5", "1,234.5", "1,234.5", "1,234.5"}},
        {"가", "qz_LPrice", {"1,234", "1,234", "1,234", "1,234", "1,234"}},
        {"가", "qz_EPrice", {"1,234.25", "1,234.25", "1,234.25", "1,234.25", "1,234.3"}},
        {"가", "qz_TCost", {"9,256", "9,256", "9,256", "9,256", "9,256"}},
        {"가", "BD_EPrice", {"1234.25", "1234.25", "1234.25", "1234.25", "1234.25"}},
        {"가", "qz_EstimateGJ", {"Error~!!", "간접노무비", "간접노무비", "간접노무비", "간접노무비"}},
        {"나", "qz_EstimateGJ", {"Error~!!", "12", "12", "12", "12"}},
        {"다", "qz_EstimateGJ", {"Error~!!", "심사제외", "심사제외", "심사제외", "심사제외"}},
        {"나", "BD_Memo", {", 주요자재", "", "", "", "주요자재 "}},
        {"다",
         "BD_Memo",
         {"미확정 설계 공종(PS), 미정", "미확정 설계 공종(PS), 미정", "미확정 설계 공종(PS), 미정",
          "미확정 설계 공종(PS), 미정", "미확정 설계 공종(PS)"}},
        {"라",
         "BD_Memo",
         {"제비율 적용 제외공종", "제요율 적용 제외공종", "제요율 적용 제외공종", "제요율 적용 제외공종",
          "제요율 적용 제외공종"}},
        {"마", "BD_Memo", {", 기타", "", "", "", ""}},
    };
    const auto& variants = BillVariants();
    for (size_t k = 0; k < variants.size(); ++k) {
        auto grid = billtest::PartGrid(variants[k], bid);
        EXPECT_EQ(grid->rowCount(), 9);  // header, 8 rows; the sundry-expense row is left out
        for (const Case& c : cases)
            EXPECT_EQ(grid->cell(QLatin1String(c.column), FindDetailRow(*grid, bid.Code(QString::fromUtf8(c.row)))),
                      QString::fromUtf8(c.texts[k]))
                << variants[k].className.toStdString() << " " << c.row << " " << c.column;
    }
}

// On the tree page, row 1 holds the loaded node and the rows below it hold its direct children,
// with two fixed rows. LoadNodeDetails returns the number of children. Loading the part node "p"
// puts the part itself in row 1 under detail code "_".
TEST(Loader, TreePageShowsTheNodeInRowOneAndItsChildrenBelow) {
    BillBid bid(LoadBid());
    const BillVariant& v = billtest::Variant(BillVariant::kEstVer6);
    BillLoader loader(v, bid.dm);
    tv::grid::GridModel grid;
    SetupDetailGrid(v, grid, QStringLiteral("1"));

    EXPECT_EQ(loader.LoadNodeDetails(grid, QStringLiteral("1"), QStringLiteral("p")), 2);
    EXPECT_EQ(grid.fixedRows(), 2);
    EXPECT_EQ(grid.cell(QStringLiteral("BD_DetailCd"), 1), QStringLiteral("_"));
    EXPECT_EQ(grid.cell(QStringLiteral("BD_Name"), 1), QStringLiteral("건축공사"));
    EXPECT_EQ(grid.cell(QStringLiteral("qz_TCost"), 1), QStringLiteral("0"));
    EXPECT_EQ(grid.cell(QStringLiteral("BD_Name"), 2), QStringLiteral("한식"));
    // The group's level reads empty here, whereas the part page shows 1 for the same row.
    EXPECT_EQ(grid.cell(QStringLiteral("BD_Level"), 2), QString());
    EXPECT_EQ(grid.cell(QStringLiteral("BD_Name"), 3), QStringLiteral("두식"));
    // With only the groups loaded, 가 is not in the grid, so the lookup gives "0", the same answer
    // as for an unknown code.
    EXPECT_EQ(loader.FindParentCode(grid, bid.Code(QStringLiteral("가"))), QStringLiteral("0"));

    EXPECT_EQ(loader.LoadNodeDetails(grid, QStringLiteral("1"), bid.Code(QStringLiteral("한식"))), 5);
    EXPECT_EQ(grid.cell(QStringLiteral("BD_Name"), 1), QStringLiteral("한식"));
    EXPECT_EQ(grid.cell(QStringLiteral("BD_Name"), 2), QStringLiteral("가"));  // not indented
    // Row 4 is 다. The Ver6 tree page keeps the memo after the PS label, which the Ver6 part page
    // drops.
    EXPECT_EQ(grid.cell(QStringLiteral("BD_Memo"), 4), QStringLiteral("미확정 설계 공종(PS), 미정"));
    EXPECT_EQ(loader.FindParentCode(grid, bid.Code(QStringLiteral("가"))), bid.Code(QStringLiteral("한식")));
    EXPECT_EQ(loader.FindParentCode(grid, QStringLiteral("99999")), QStringLiteral("0"));
    // The count leaves out the two fixed rows: seven rows minus two gives five.
    EXPECT_EQ(CountStatusText(grid.rowCount() - 2), QStringLiteral("데이타 갯수 : 5"));
    EXPECT_EQ(RowStatusText(v, grid, 2, kTreePage),
              QStringLiteral("데이타 갯수 : 5    [구분]:내역   [명칭]:가   [규격]:규격가   [단위]:m2   [수량]:2.5"));

    tv::grid::GridModel parts;
    SetupPartGrid(parts);
    // LoadBidParts returns the number of parts. The name column shows the part code's field label,
    // so part A reads 건축 while its own name is 건축공사.
    EXPECT_EQ(loader.LoadBidParts(parts), 2);
    EXPECT_EQ(parts.cell(QStringLiteral("qz_PartName"), 1), QStringLiteral("건축"));
    EXPECT_EQ(parts.cell(QStringLiteral("qz_PartName"), 2), QStringLiteral("Q"));  // no field label
    EXPECT_EQ(parts.cell(QStringLiteral("BP_Name"), 2), QStringLiteral("기타"));

    // A part without rows: the part page stays empty.
    EXPECT_EQ(loader.LoadPartDetails(grid, QStringLiteral("2")), 0);
    // An empty part page resets the grid to the part-page layout: the header plus one blank row,
    // with one fixed row. This happens even though the grid last held the tree-page layout.
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.cell(QStringLiteral("BD_Name"), 1), QString());
}

// A row hangs under the nearest earlier row of smaller indentation, one depth below it, and every
// part becomes a root node followed by its rows.
TEST(Loader, TreeFollowsDepthNotStoredLevel) {
    tv::test::BidSpec spec;
    spec.checkBillOrder = false;
    spec.Part(1, QStringLiteral("A"), QStringLiteral("건축")).Rows(QStringLiteral(R"(
        G0 일 | | 식 | 1
            G0 삼 | | 식 | 1
          G0 이 | | 식 | 1
        G0 일b | | 식 | 1
    )"));
    spec.Part(2, QStringLiteral("B"), QStringLiteral("토목")).Rows(QStringLiteral(R"(
        G0 토공 | | 식 | 1
    )"));
    BillBid bid(spec);
    // Nodes come back in row order, each part node before its rows. parent is an index into the
    // same vector, and a part node's parent is negative.
    const std::vector<WorkTypeTreeNode> nodes =
        BillLoader(billtest::Variant(BillVariant::kBid), bid.dm).BuildWorkTypeTree();
    QStringList shape;
    for (const WorkTypeTreeNode& n : nodes)
        shape << QStringLiteral("%1%2:%3").arg(QString(n.depth, u'.'), n.text,
                                               n.parent >= 0 ? nodes[size_t(n.parent)].text : QString());
    // The level-3 row hangs one depth below the level-1 row; the level-2 row after it is its
    // sibling.
    EXPECT_EQ(shape, (QStringList{"건축:", ".일:건축", "..삼:일", "..이:일", ".일b:건축", "토목:", ".토공:토목"}));
    EXPECT_EQ(nodes[0].data.NodeClass, QStringLiteral("p"));
    EXPECT_EQ(nodes[0].data.DetailCode, QStringLiteral("0"));
    EXPECT_EQ(nodes[2].data.NodeClass, QStringLiteral("n"));
    EXPECT_TRUE(nodes[1].hasChildren);
    EXPECT_FALSE(nodes[2].hasChildren);
    // FindTreeNode looks a node up by detail code and part. 토공's code gives index 6, code "0" in
    // part 2 gives the part node 토목 at 5, and an unknown code gives -1.
    EXPECT_EQ(FindTreeNode(nodes, nodes[6].data.DetailCode, QStringLiteral("2")), 6);
    EXPECT_EQ(FindTreeNode(nodes, QStringLiteral("0"), QStringLiteral("2")), 5);
    EXPECT_EQ(FindTreeNode(nodes, QStringLiteral("12345"), QStringLiteral("1")), -1);
}

// The cases show rounding of halves away from zero at maxDec (0.5 to 1, -0.5 to -1, 2.5 to 3),
// thousands grouping, and at least minDec decimals (1.00000001 to 1.0). Trailing zeros beyond
// minDec are dropped (0.25).
TEST(Loader, NumberMasks) {
    struct Case {
        double value;
        int minDec, maxDec;
        const char* text;
    };
    const Case cases[] = {
        {1234567.0, 0, 0, "1,234,567"},
        {0.5, 0, 0, "1"},
        {-0.5, 0, 0, "-1"},
        {2.5, 0, 0, "3"},
        {-0.4, 0, 0, "0"},
        {1234.25, 1, 1, "1,234.3"},
        {1234.5, 1, 7, "1,234.5"},
        {0.25, 1, 7, "0.25"},
        {1.00000001, 1, 7, "1.0"},
        {1301.3, 0, 0, "1,301"},
        {1e15, 0, 0, "1,000,000,000,000,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloatMask(c.value, c.minDec, c.maxDec), QLatin1String(c.text)) << c.value;
    EXPECT_EQ(FormatFloatMask(12345.678, 0, 4, false), QStringLiteral("12345.678"));
}
