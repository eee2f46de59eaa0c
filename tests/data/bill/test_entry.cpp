// Price entry over the five bill variants: which rows take input, how a typed price is cut and
// stored, where Enter moves, and how rows are coloured.
#include "BillFixture.h"
#include "data/bill/BillEntry.h"
#include "data/u_SysLib.h"

using namespace tv::bill;
using billtest::BillBid;
using tv::grid::CellPos;

namespace {

// The order is fixed: each Case.open array in the input test is indexed by position in this list.
const QString kVariants[] = {BillVariant::kBid, BillVariant::kEstVer2, BillVariant::kEst, BillVariant::kEstVer5,
                             BillVariant::kEstVer6};

// Grid rows on the part page: 1 공종 (G), 2 가, 3 나, 4 다, ..., 13 끝.
tv::test::BidSpec EntryBid() {
    // The S digit is the row kind. 다 carries an acode and standard prices, 마 and 바 have PS units,
    // and 카 is the last kind-0 row before 끝.
    tv::test::BidSpec bid;
    // Input type 1 matches the default inputType that PartGrid and RowTakesInput receive below.
    bid.Kind(QStringLiteral("1")).InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축")).Rows(QStringLiteral(R"(
        G0 공종 | | 식 | 1
          S0 가 | | m2 | 2 | 100 0 0
          S8 나 | | 개 | 1 | 10 0 0
          S5 다 | | 개 | 1 | 10 0 0 | acode=A01 | std=10 0 0
          S1 라 | | 식 | 1 | 10 0 0
          S0 마 | | PS | 1 | 10 0 0
          S0 바 | | ps | 1 | 10 0 0
          S2 사 | | m3 | 1 | 10 0 0
          S4 아 | | 식 | 1 | 10 0 0
          S7 자 | | 식 | 1 | 10 0 0
          S3 차 | | 식 | 1 | 10 0 0
          S0 카 | | m | 1 | 10 0 0
          S2 끝 | | m | 1 | 10 0 0
    )"));
    // 바's unit is padded and lower-case after the rows are read, so the PS check must trim and
    // ignore case to treat 바 as it treats 마.
    for (tv::test::BillRow& r : bid.PartByCd(1).rows)
        if (r.name == QStringLiteral("바")) r.unit = QStringLiteral(" ps ");
    return bid;
}

}  // namespace

TEST(Entry, WhichRowsTakeInputInEachVariant) {
    BillBid bid(EntryBid());
    // Expected per variant, in the order of kVariants: Tfrm_Bid, Ver2, Est, Ver5, Ver6.
    struct Case {
        const char* row;
        bool open[5];
    };
    // Kinds 0 and 8 are open in every variant, and 다's code closes it only in Ver5. PS units open
    // only in Tfrm_Bid and Ver6, while kinds 1, 2, 3, 4, 7 and the group row are closed in all.
    const Case cases[] = {
        {"공종", {false, false, false, false, false}},                                          // group row
        {"가", {true, true, true, true, true}},        {"나", {true, true, true, true, true}},  // kind 8
        {"다", {true, true, true, false, true}},                                                // performance-cost code
        {"라", {false, false, false, false, false}},                                            // kind 1
        {"마", {true, false, false, false, true}},                                              // unit "PS"
        {"바", {true, false, false, false, true}},                                              // unit " ps "
        {"사", {false, false, false, false, false}},   {"아", {false, false, false, false, false}},
        {"자", {false, false, false, false, false}},   {"차", {false, false, false, false, false}},
    };
    for (int k = 0; k < 5; ++k) {
        const BillVariant& v = billtest::Variant(kVariants[k]);
        auto grid = billtest::PartGrid(v, bid);
        for (const Case& c : cases) {
            const int row = FindDetailRow(*grid, bid.Code(QString::fromUtf8(c.row)));
            // The contract statement 1 is the unlocked case; the loop below repeats each row with
            // A0 and A1.
            EXPECT_EQ(RowTakesInput(v, *grid, row, QStringLiteral("1")), c.open[k])
                << v.className.toStdString() << " " << c.row;
            // A contract statement locks every row in Tfrm_Bid and Tfrm_Bid_Est_Ver2 only.
            for (const QString& contract : {QStringLiteral("A0"), QStringLiteral("A1")})
                EXPECT_EQ(RowTakesInput(v, *grid, row, contract), c.open[k] && !v.entry.contractLocksAll)
                    << v.className.toStdString() << " " << c.row;
        }

        // Wired as the grid's hook: only the shown price columns of open rows take input.
        grid->onCanEdit = [&](int, int row) { return RowTakesInput(v, *grid, row, QStringLiteral("1")); };
        // The hook answers by row only. An open row still refusing qz_TPrice and qz_MCost shows
        // that canEdit also checks the column.
        const int row = FindDetailRow(*grid, bid.Code(QStringLiteral("가")));
        EXPECT_TRUE(grid->canEdit(grid->columnIndex(QStringLiteral("qz_MPrice")), row));
        EXPECT_FALSE(grid->canEdit(grid->columnIndex(QStringLiteral("qz_TPrice")), row));  // hidden: split entry
        EXPECT_FALSE(grid->canEdit(grid->columnIndex(QStringLiteral("qz_MCost")), row));
    }
}

TEST(Entry, TypedPriceIsCutStoredAndShownAsEachVariantSays) {
    struct Case {
        const char* column;
        const char* typed;
        bool ver6;     // the case as Tfrm_Bid_Est_Ver6 handles it, else the others
        double price;  // stored unit price of the column
        double cost;   // stored amount of the column (quantity 2)
        const char* shown;
    };
    // Ver6 cuts a typed price to one decimal (1234.56 to 1234.5), yet 1234.99999999 goes up to
    // 1235; negatives and text become 0. The other variants keep the typed price, negatives
    // included, and only text becomes 0. The amount is price x 2 as a whole number: 1234.56 x 2 =
    // 2469.12 is stored as 2469.
    const Case cases[] = {
        {"qz_MPrice", "1234.56", true, 1234.5, 2469, "1,234.5"},
        {"qz_MPrice", "1234.99999999", true, 1235, 2470, "1,235"},
        {"qz_MPrice", "-500", true, 0, 0, "0"},
        {"qz_TPrice", "-500", true, 0, 0, "0"},
        {"qz_MPrice", "abc", true, 0, 0, "0"},
        {"qz_TPrice", "abc", true, 0, 0, "0"},
        {"qz_MPrice", "1234.56", false, 1234.56, 2469, "1,234.56"},
        {"qz_MPrice", "-500", false, -500, -1000, "-500"},
        {"qz_TPrice", "-500", false, -500, -1000, "-500"},
        {"qz_MPrice", "abc", false, 0, 0, "0"},
        {"qz_TPrice", "abc", false, 0, 0, "0"},
        {"qz_MPrice", "150", false, 150, 300, "150"},
    };
    for (const QString& name : kVariants) {
        const BillVariant& v = billtest::Variant(name);
        for (const Case& c : cases) {
            // Each case runs only on the variants it describes.
            if (c.ver6 != (name == BillVariant::kEstVer6)) continue;
            SCOPED_TRACE(name.toStdString() + " " + c.column + " " + c.typed);
            // A new bid is built per case because Commit writes the stored values.
            BillBid bid(EntryBid());
            auto grid = billtest::PartGrid(v, bid);
            const int row = FindDetailRow(*grid, bid.Code(QStringLiteral("가")));
            const EntryResult r = PriceEntry(v, bid.dm).Commit(*grid, grid->columnIndex(QLatin1String(c.column)), row,
                                                               QString::fromUtf8(c.typed), kPartPage);
            ASSERT_TRUE(r.stored) << r.error.toStdString();
            EXPECT_EQ(r.shownText, QString::fromUtf8(c.shown));
            const billtest::Stored s = bid.Values(QStringLiteral("가"));
            // A total-price column maps to the T price and T cost slots (3 and 7); any other
            // column maps to the M slots (0 and 4).
            const bool total = QLatin1String(c.column) == QLatin1String("qz_TPrice");
            EXPECT_DOUBLE_EQ(s[total ? 3 : 0], c.price);
            EXPECT_DOUBLE_EQ(s[total ? 7 : 4], c.cost);
            if (!total) {
                // The typed price is stored, not the text shown before the edit; the others keep theirs.
                EXPECT_DOUBLE_EQ(s[1], 0);
                // With L and E at 0, the stored T price equals the M price just typed, as T
                // follows M + L + E.
                EXPECT_DOUBLE_EQ(s[3], c.price);
            }
        }
    }
}

TEST(Entry, EnterKeyMovesAlongTheVariantsPaths) {
    BillBid bid(EntryBid());
    using D = EntryDirection;
    struct Case {
        D dir;
        const char* col;
        const char* from;
        const char* toCol;  // nullptr: the cursor stays
        const char* toRow;
        const char* toRowVer5;  // where Ver5 (passes over rows with a code) differs
    };
    // Horizontal Enter goes M, L, E along a row, then to M of the next qualifying row. With none
    // below, it returns to M of the same row, and from the last row or qz_TPrice there is no move.
    // Vertical Enter stays in its column and, from the last row, wraps to 가 in the next price
    // column (E stays in E).
    const Case cases[] = {
        {D::Horizontal, "qz_MPrice", "가", "qz_LPrice", "가", nullptr},
        {D::Horizontal, "qz_LPrice", "가", "qz_EPrice", "가", nullptr},
        {D::Horizontal, "qz_EPrice", "가", "qz_MPrice", "다", "마"},     // kind 8 passed over
        {D::Horizontal, "qz_EPrice", "카", "qz_MPrice", "카", nullptr},  // nothing below qualifies
        {D::Horizontal, "qz_EPrice", "끝", nullptr, nullptr, nullptr},   // last row
        {D::Horizontal, "qz_TPrice", "가", nullptr, nullptr, nullptr},
        {D::Vertical, "qz_MPrice", "가", "qz_MPrice", "다", "마"},
        {D::Vertical, "qz_TPrice", "바", "qz_TPrice", "카", nullptr},  // locked kinds passed over
        {D::Vertical, "qz_LPrice", "끝", "qz_EPrice", "가", nullptr},  // from the last row: wrap
        {D::Vertical, "qz_EPrice", "끝", "qz_EPrice", "가", nullptr},
    };
    for (const QString& name : kVariants) {
        const BillVariant& v = billtest::Variant(name);
        // The part grid is built once per variant because EnterTarget only reads it.
        auto grid = billtest::PartGrid(v, bid);
        for (const Case& c : cases) {
            SCOPED_TRACE(name.toStdString() + " " + c.col + " " + c.from);
            const int col = grid->columnIndex(QLatin1String(c.col));
            const auto to =
                EnterTarget(v, *grid, c.dir, col, FindDetailRow(*grid, bid.Code(QString::fromUtf8(c.from))));
            if (!c.toCol) {
                EXPECT_FALSE(to.has_value());
                continue;
            }
            // Ver5's flag switches to its own target only where the table gives one.
            const char* toRow = v.entry.enterNeedsEmptyAcode && c.toRowVer5 ? c.toRowVer5 : c.toRow;
            ASSERT_TRUE(to.has_value());
            EXPECT_EQ(*to, (CellPos{grid->columnIndex(QLatin1String(c.toCol)),
                                    FindDetailRow(*grid, bid.Code(QString::fromUtf8(toRow)))}));
        }
    }

    // Tree page: the search from the last row starts at the second data row (row 3).
    const BillVariant& v6 = billtest::Variant(BillVariant::kEstVer6);
    // In the node grid of 공종, 가 sits on row 2. Starting the search at row 3 skips 가, and 나 (kind
    // 8) is passed over, so the cursor lands on 다 one column to the right.
    auto tree = billtest::NodeGrid(v6, bid, QStringLiteral("1"), bid.Code(QStringLiteral("공종")));
    ASSERT_EQ(tree->cell(QStringLiteral("BD_Name"), 2), QStringLiteral("가"));
    const int last = tree->rowCount() - 1;
    const auto to = EnterTarget(v6, *tree, D::Vertical, tree->columnIndex(QStringLiteral("qz_MPrice")), last);
    ASSERT_TRUE(to.has_value());
    EXPECT_EQ(tree->cell(QStringLiteral("BD_Name"), to->row), QStringLiteral("다"));
    EXPECT_EQ(to->col, tree->columnIndex(QStringLiteral("qz_LPrice")));
}

TEST(Entry, RowTonesAndHiddenColumns) {
    BillBid bid(EntryBid());
    // These are the two colours that tones are expected to map to.
    const QColor red(255, 0, 0), green(0, 128, 0);
    for (const QString& name : kVariants) {
        const BillVariant& v = billtest::Variant(name);
        auto grid = billtest::PartGrid(v, bid);
        auto look = [&](const char* row) {
            return DetailRowLook(v, *grid, FindDetailRow(*grid, bid.Code(QString::fromUtf8(row))));
        };
        SCOPED_TRACE(name.toStdString());
        // The group row is bold but keeps the plain tone.
        EXPECT_TRUE(look("공종").bold);
        EXPECT_EQ(look("공종").tone, RowTone::Plain);
        EXPECT_EQ(look("라").tone, RowTone::LockedKind);
        EXPECT_EQ(look("가").tone, RowTone::Plain);
        // Acode rows are tinted only in Ver6 (green) and Ver5 (red). Elsewhere 다 is plain and the
        // Acode tone has no colour.
        const QColor coded = name == BillVariant::kEstVer6 ? green : name == BillVariant::kEstVer5 ? red : QColor();
        EXPECT_EQ(look("다").tone, coded.isValid() ? RowTone::Acode : RowTone::Plain);
        EXPECT_EQ(ToneColour(v, RowTone::Acode), coded);
        EXPECT_EQ(ToneColour(v, RowTone::LockedKind), red);
        EXPECT_FALSE(ToneColour(v, RowTone::Plain).isValid());

        const int price = grid->columnIndex(QStringLiteral("qz_MPrice"));
        const int hidden = grid->columnIndex(QStringLiteral("BD_DetailCd"));
        // Stepping between adjacent price columns is allowed in every variant. Stepping onto the
        // hidden BD_DetailCd is allowed only in Tfrm_Bid, and staying on it is allowed in all.
        EXPECT_TRUE(CanMoveToColumn(v, *grid, price, price + 1));
        EXPECT_EQ(CanMoveToColumn(v, *grid, price, hidden), name != BillVariant::kBid);
        EXPECT_TRUE(CanMoveToColumn(v, *grid, hidden, hidden));
    }
}
