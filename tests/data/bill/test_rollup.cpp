// Row amounts and the roll-up to the ancestors after a typed unit price, on the part page and
// on the tree page, checked against values worked out by hand; one transaction per entry.
#include "BillFixture.h"
#include "data/ErrorText.h"
#include "data/bill/BillEntry.h"
#include "data/bill/BillRollUp.h"
#include "data/u_SysLib.h"

using namespace tv::bill;
using billtest::BillBid;
using billtest::Stored;

namespace {

// Part 1, split prices:
//   공종 (qty 2)
//     세부 (qty 1.3)
//       세세부 (qty 1)
//         철근 S0 qty 2.5, 900 / 333 / 0      <- typed: material 1001.5
//         PS내역 S7 qty 1, 101                  counted
//         기타 S8 qty 2, 50 / 0 / 10            counted
//         폐기물 S5 qty 1, 10 / 0 / 5           not counted (kind 5)
//         관급 S2 qty 10, 1000                  not counted (kind 2)
//     관급자재공종 G3 (qty 1)                    not counted, ends the part-page walk
//       관급세부 G0 (qty 1)
//         자재 S0 qty 4, 25
//       자재2 S0 qty 1, 5
//     요율제외 G0 (qty 1), stored 10 / 0 / 0 / 10
//       요율 S5 qty 1, 100
//   단독 S0 qty 3, 7                             top-level item
tv::test::BidSpec RollUpBid(const QString& kind = QStringLiteral("1")) {
    // Input type "1" makes the grid show the split price columns that the tests type into. The bid
    // kind defaults to "1"; the test of a group without counted children passes "0".
    tv::test::BidSpec bid;
    bid.Kind(kind).InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
        G0 공종 | | 식 | 2
          G0 세부 | | 식 | 1.3
            G0 세세부 | | 식 | 1
              S0 철근 | | m3 | 2.5 | 900 333 0
              S7 PS내역 | | 식 | 1 | 101 0 0
              S8 기타 | | 개 | 2 | 50 0 10
              S5 폐기물 | | 톤 | 1 | 10 0 5
              S2 관급 | | m3 | 10 | 1000 0 0
          G3 관급자재공종 | | 식 | 1
            G0 관급세부 | | 식 | 1
              S0 자재 | | 개 | 4 | 25 0 0
            S0 자재2 | | 개 | 1 | 5 0 0
          G0 요율제외 | | 식 | 1 | | cost=10 0 0 10
            S5 요율 | | 개 | 1 | 100 0 0
        S0 단독 | | 개 | 3 | 7 0 0
    )"));
    return bid;
}

// Compares all eight stored fields, the four unit prices and then the four amounts as kRebar lays
// them out. The tolerance is 1e-9 because the tree page stores fractions above the node.
void ExpectStored(const Stored& actual, const Stored& expected, const char* what) {
    for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-9) << what << " field " << k;
}

// Finds the named item's row by its detail code in the given grid. It then commits the text to
// that column through a new PriceEntry on the bid's connection.
EntryResult Type(const BillVariant& v, BillBid& bid, tv::grid::GridModel& grid, const QString& name,
                 const QString& column, const QString& text, int page) {
    const int row = FindDetailRow(grid, bid.Code(name));
    EXPECT_GE(row, 0) << name.toStdString();
    return PriceEntry(v, bid.dm).Commit(grid, grid.columnIndex(column), row, text, page);
}

// The edited row: 2.5 x 1001.5 = 2503.75 -> 2503, 2.5 x 333 = 832.5 -> 832; the total amount is
// the sum of the truncated amounts (3335), not 2.5 x 1334.5 truncated (3336).
const Stored kRebar{1001.5, 333, 0, 1334.5, 2503, 832, 0, 3335};
// 세세부 (qty 1): sums over 철근, PS내역 (101), 기타 (100 / 0 / 20 / 120).
const Stored kSub2{2704, 832, 20, 3556, 2704, 832, 20, 3556};

}  // namespace

// Each ancestor's unit prices are the sums of its counted children's amounts. Its amounts are its
// quantity times those sums, rounded to whole won. Every variant runs on a fresh bid.
TEST(RollUp, PartPageCarriesSumsToEveryAncestorRoundedToWholeWon) {
    for (const BillVariant& v : BillVariants()) {
        SCOPED_TRACE(v.className.toStdString());
        BillBid bid(RollUpBid());
        // Taken before the entry, so the kind-3 group can be shown unchanged afterwards.
        const Stored guBefore = bid.Values(QStringLiteral("관급자재공종"));
        auto grid = billtest::PartGrid(v, bid);

        const EntryResult r = Type(v, bid, *grid, QStringLiteral("철근"), QStringLiteral("qz_MPrice"),
                                   QStringLiteral("1001.5"), kPartPage);
        ASSERT_TRUE(r.stored) << r.error.toStdString();
        // The typed 1001.5 comes back with a thousands separator and its decimal kept.
        EXPECT_EQ(r.shownText, QStringLiteral("1,001.5"));

        ExpectStored(bid.Values(QStringLiteral("철근")), kRebar, "철근");
        ExpectStored(bid.Values(QStringLiteral("세세부")), kSub2, "세세부");
        // 세부, qty 1.3: 3515.2 -> 3515, 1081.6 -> 1082, 26, 4622.8 -> 4623.
        ExpectStored(bid.Values(QStringLiteral("세부")), {2704, 832, 20, 3556, 3515, 1082, 26, 4623}, "세부");
        // 공종, qty 2: 세부 plus 요율제외 (10); the kind-3 group does not count.
        ExpectStored(bid.Values(QStringLiteral("공종")), {3525, 1082, 26, 4633, 7050, 2164, 52, 9266}, "공종");
        // The part-page walk passes over the kind-3 group, which keeps its values from before.
        ExpectStored(bid.Values(QStringLiteral("관급자재공종")), guBefore, "관급자재공종");

        // The grid holds what was stored.
        const int row = FindDetailRow(*grid, bid.Code(QStringLiteral("철근")));
        // The unit total is 1001.5 + 333 = 1334.5, and the amount 3335 is the sum of the truncated
        // amounts.
        EXPECT_EQ(grid->cell(QStringLiteral("qz_TPrice"), row), QStringLiteral("1,334.5"));
        EXPECT_EQ(grid->cell(QStringLiteral("qz_TCost"), row), QStringLiteral("3,335"));
        const int top = FindDetailRow(*grid, bid.Code(QStringLiteral("공종")));
        // The raw BD_ column holds the unformatted value: 2 x 4633 = 9266.
        EXPECT_EQ(ToFloat(grid->cell(QStringLiteral("BD_TCost"), top)), 9266);
    }
}

// With 세세부 loaded on the tree page, the edited row and the node are rounded as on the part page.
// The ancestors above the node keep their fractions.
TEST(RollUp, TreePageRoundsTheNodeAndStoresAncestorsUnrounded) {
    for (const BillVariant& v : BillVariants()) {
        SCOPED_TRACE(v.className.toStdString());
        BillBid bid(RollUpBid());
        auto grid = billtest::NodeGrid(v, bid, QStringLiteral("1"), bid.Code(QStringLiteral("세세부")));
        // Row 1 of the tree page holds the loaded node itself.
        ASSERT_EQ(grid->cell(QStringLiteral("BD_Name"), 1), QStringLiteral("세세부"));

        const EntryResult r = Type(v, bid, *grid, QStringLiteral("철근"), QStringLiteral("qz_MPrice"),
                                   QStringLiteral("1001.5"), kTreePage);
        ASSERT_TRUE(r.stored) << r.error.toStdString();
        ExpectStored(bid.Values(QStringLiteral("철근")), kRebar, "철근");
        ExpectStored(bid.Values(QStringLiteral("세세부")), kSub2, "세세부");
        // Above the node: 1.3 x the sums, not rounded; then 공종 over them.
        ExpectStored(bid.Values(QStringLiteral("세부")), {2704, 832, 20, 3556, 3515.2, 1081.6, 26, 4622.8}, "세부");
        // 공종 sums 세부 and 요율제외 (3515.2 + 10 = 3525.2, 4622.8 + 10 = 4632.8), then multiplies by its
        // quantity 2 without rounding.
        ExpectStored(bid.Values(QStringLiteral("공종")), {3525.2, 1081.6, 26, 4632.8, 7050.4, 2163.2, 52, 9265.6},
                     "공종");
    }
}

// Three fresh Ver6 bids show where a kind-3 group stops the roll-up: on the part page, above a
// tree node below it, and as the tree node itself.
TEST(RollUp, KindThreeEndsThePartPageWalkButNotTheWalkAboveATreeNode) {
    const BillVariant& v = billtest::Variant(BillVariant::kEstVer6);
    {
        BillBid bid(RollUpBid());
        const Stored gu = bid.Values(QStringLiteral("관급자재공종"));
        const Stored top = bid.Values(QStringLiteral("공종"));
        auto grid = billtest::PartGrid(v, bid);
        // 자재 has quantity 4, so 4 x 30 = 120. 관급세부, of quantity 1, carries 120. The walk stops
        // before 관급자재공종, so neither it nor 공종 changes.
        ASSERT_TRUE(
            Type(v, bid, *grid, QStringLiteral("자재"), QStringLiteral("qz_MPrice"), QStringLiteral("30"), kPartPage)
                .stored);
        ExpectStored(bid.Values(QStringLiteral("자재")), {30, 0, 0, 30, 120, 0, 0, 120}, "자재");
        ExpectStored(bid.Values(QStringLiteral("관급세부")), {120, 0, 0, 120, 120, 0, 0, 120}, "관급세부");
        ExpectStored(bid.Values(QStringLiteral("관급자재공종")), gu, "관급자재공종");
        ExpectStored(bid.Values(QStringLiteral("공종")), top, "공종");
    }
    {
        // Node 관급세부: the kind-3 group above it is recomputed from its children.
        BillBid bid(RollUpBid());
        auto grid = billtest::NodeGrid(v, bid, QStringLiteral("1"), bid.Code(QStringLiteral("관급세부")));
        ASSERT_TRUE(
            Type(v, bid, *grid, QStringLiteral("자재"), QStringLiteral("qz_MPrice"), QStringLiteral("30"), kTreePage)
                .stored);
        // 관급세부 has quantity 1, so its amounts equal its unit prices, 4 x 30 = 120.
        ExpectStored(bid.Values(QStringLiteral("관급세부")), {120, 0, 0, 120, 120, 0, 0, 120}, "관급세부");
        // 관급자재공종's counted children: 관급세부 (120) and 자재2 (5).
        ExpectStored(bid.Values(QStringLiteral("관급자재공종")), {125, 0, 0, 125, 125, 0, 0, 125}, "관급자재공종");
    }
    {
        // The node itself of kind 3: only the edited row changes.
        BillBid bid(RollUpBid());
        const Stored gu = bid.Values(QStringLiteral("관급자재공종"));
        const Stored top = bid.Values(QStringLiteral("공종"));
        auto grid = billtest::NodeGrid(v, bid, QStringLiteral("1"), bid.Code(QStringLiteral("관급자재공종")));
        ASSERT_TRUE(
            Type(v, bid, *grid, QStringLiteral("자재2"), QStringLiteral("qz_MPrice"), QStringLiteral("6"), kTreePage)
                .stored);
        ExpectStored(bid.Values(QStringLiteral("자재2")), {6, 0, 0, 6, 6, 0, 0, 6}, "자재2");
        ExpectStored(bid.Values(QStringLiteral("관급자재공종")), gu, "관급자재공종");
        ExpectStored(bid.Values(QStringLiteral("공종")), top, "공종");
    }
}

// With bid kind "0", the kind-5 row 요율 is the only child of 요율제외. After the entry the group has no
// counted child, so all eight of its fields become 0 in place of the stored 10 / 0 / 0 / 10.
TEST(RollUp, GroupWithoutCountedChildrenGetsZeroAndTopLevelRowsStopAtOnce) {
    const BillVariant& v = billtest::Variant(BillVariant::kBid);
    BillBid bid(RollUpBid(QStringLiteral("0")));
    auto grid = billtest::PartGrid(v, bid);
    ASSERT_TRUE(
        Type(v, bid, *grid, QStringLiteral("요율"), QStringLiteral("qz_MPrice"), QStringLiteral("200"), kPartPage)
            .stored);
    ExpectStored(bid.Values(QStringLiteral("요율")), {200, 0, 0, 200, 200, 0, 0, 200}, "요율");
    ExpectStored(bid.Values(QStringLiteral("요율제외")), {0, 0, 0, 0, 0, 0, 0, 0}, "요율제외");

    // 단독 has no group above it. 3 x 8 = 24 is stored, and the entry ends at the row, leaving 공종 as
    // it was.
    const Stored top = bid.Values(QStringLiteral("공종"));
    ASSERT_TRUE(Type(v, bid, *grid, QStringLiteral("단독"), QStringLiteral("qz_MPrice"), QStringLiteral("8"), kPartPage)
                    .stored);
    ExpectStored(bid.Values(QStringLiteral("단독")), {8, 0, 0, 8, 24, 0, 0, 24}, "단독");
    ExpectStored(bid.Values(QStringLiteral("공종")), top, "공종");

    // The same top-level row under the part node of the tree page.
    auto tree = billtest::NodeGrid(v, bid, QStringLiteral("1"), QStringLiteral("p"));
    ASSERT_EQ(tree->cell(QStringLiteral("BD_DetailCd"), 1), QStringLiteral("_"));
    const EntryResult r =
        Type(v, bid, *tree, QStringLiteral("단독"), QStringLiteral("qz_MPrice"), QStringLiteral("9"), kTreePage);
    ASSERT_TRUE(r.stored) << r.error.toStdString();
    ExpectStored(bid.Values(QStringLiteral("단독")), {9, 0, 0, 9, 27, 0, 0, 27}, "단독");
}

// With input type "2", each variant takes the typed total price. 공종, of quantity 1, then carries
// 3002 as both its unit total and its amount.
TEST(RollUp, TotalPriceEntryTruncatesQuantityTimesTotalAndZeroesTheSplitPrices) {
    tv::test::BidSpec spec;
    spec.Kind(QStringLiteral("1")).InputType(QStringLiteral("2")).Mode(tv::test::PriceMode::Priced);
    spec.Part(1, QStringLiteral("A"), QStringLiteral("건축")).Rows(QStringLiteral(R"(
        G0 공종 | | 식 | 1
          S0 타일 | | m2 | 3 | 10 20 30
    )"));
    for (const BillVariant& v : BillVariants()) {
        SCOPED_TRACE(v.className.toStdString());
        BillBid bid(spec);
        auto grid = billtest::PartGrid(v, bid, QStringLiteral("1"), QStringLiteral("2"));
        // The typed text may carry thousands separators.
        const EntryResult r = Type(v, bid, *grid, QStringLiteral("타일"), QStringLiteral("qz_TPrice"),
                                   QStringLiteral("1,000.7"), kPartPage);
        ASSERT_TRUE(r.stored) << r.error.toStdString();
        EXPECT_EQ(r.shownText, QStringLiteral("1,000.7"));
        // 3 x 1000.7 = 3002.1 -> 3002; the split prices and amounts become 0.
        ExpectStored(bid.Values(QStringLiteral("타일")), {0, 0, 0, 1000.7, 0, 0, 0, 3002}, "타일");
        ExpectStored(bid.Values(QStringLiteral("공종")), {0, 0, 0, 3002, 0, 0, 0, 3002}, "공종");
        const int row = FindDetailRow(*grid, bid.Code(QStringLiteral("타일")));
        // Both the formatted qz_ cells and the raw BD_ cells of the split prices read "0".
        for (const char* c : {"qz_MPrice", "qz_LPrice", "qz_EPrice", "BD_MPrice", "BD_LPrice", "BD_EPrice"})
            EXPECT_EQ(grid->cell(QLatin1String(c), row), QStringLiteral("0")) << c;
    }
}

// For each way of failing, on both pages, the entry must throw, leave every grid cell and stored
// sum as before, and close its transaction.
TEST(RollUp, FailureRollsBackTheWholeEntryAndPutsEveryCellBack) {
    struct Case {
        const char* what;
        const char* sql;      // makes the entry fail part-way
        const char* message;  // part of the reported error
        bool refused;         // by the database, whose own text stays out of the error
    };
    const Case cases[] = {
        {"ancestor update refused",
         "CREATE TRIGGER t_block BEFORE UPDATE ON Bid_Detail WHEN NEW.BD_Name = '공종' "
         "BEGIN SELECT RAISE(ABORT, 'blocked'); END;",
         "같은 코드의 자료가 이미 있거나", true},
        {"edited row gone", "DELETE FROM Bid_Detail WHERE BD_Name = '철근';", "Update Error~!!", false},
    };
    const BillVariant& v = billtest::Variant(BillVariant::kEstVer6);
    for (const Case& c : cases) {
        for (int page : {kPartPage, kTreePage}) {
            SCOPED_TRACE(std::string(c.what) + (page == kPartPage ? " / part page" : " / tree page"));
            BillBid bid(RollUpBid());
            auto grid = page == kPartPage
                            ? billtest::PartGrid(v, bid)
                            : billtest::NodeGrid(v, bid, QStringLiteral("1"), bid.Code(QStringLiteral("세세부")));
            const Stored sub2 = bid.Values(QStringLiteral("세세부"));
            const Stored sub = bid.Values(QStringLiteral("세부"));
            bid.Exec(QString::fromUtf8(c.sql));
            // The grid is snapshotted after the SQL, which changes only the database, so any cell
            // the entry wrote must be put back.
            const QStringList before = billtest::AllCells(*grid);

            // The failure is thrown, for the window's write road to word.
            QString failure;
            try {
                Type(v, bid, *grid, QStringLiteral("철근"), QStringLiteral("qz_MPrice"), QStringLiteral("1001.5"),
                     page);
            } catch (const std::exception& e) {
                failure = tv::data::CauseWords(e);
            }
            EXPECT_TRUE(failure.contains(QString::fromUtf8(c.message))) << failure.toStdString();
            EXPECT_FALSE(failure.contains(QStringLiteral("blocked"))) << failure.toStdString();
            EXPECT_EQ(billtest::AllCells(*grid), before);
            EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
            ExpectStored(bid.Values(QStringLiteral("세세부")), sub2, "세세부");
            ExpectStored(bid.Values(QStringLiteral("세부")), sub, "세부");
            // 철근 keeps its stored values: 2.5 x 900 = 2250, 2.5 x 333 = 832.5 truncated to 832,
            // total 3082. The deleted row leaves nothing to compare.
            if (c.refused)
                ExpectStored(bid.Values(QStringLiteral("철근")), {900, 333, 0, 1233, 2250, 832, 0, 3082}, "철근");
        }
    }
}

// When the caller has begun a transaction, a failed entry undoes only its own writes. The earlier
// 단독 entry survives, and the caller's transaction stays open for the caller to commit.
TEST(RollUp, InsideACallersTransactionOnlyTheFailedEntryIsUndone) {
    const BillVariant& v = billtest::Variant(BillVariant::kEstVer5);
    BillBid bid(RollUpBid());
    auto grid = billtest::PartGrid(v, bid);
    bid.Exec(
        QStringLiteral("CREATE TRIGGER t_block BEFORE UPDATE ON Bid_Detail WHEN NEW.BD_Name = '공종' "
                       "BEGIN SELECT RAISE(ABORT, 'blocked'); END;"));
    const Stored rebar = bid.Values(QStringLiteral("철근"));

    bid.dm.ADOConn.BeginTrans();
    // 단독 has no ancestor, so the trigger on 공종 never fires for it. 철근's walk reaches 공종 and fails.
    ASSERT_TRUE(Type(v, bid, *grid, QStringLiteral("단독"), QStringLiteral("qz_MPrice"), QStringLiteral("8"), kPartPage)
                    .stored);
    EXPECT_ANY_THROW(
        Type(v, bid, *grid, QStringLiteral("철근"), QStringLiteral("qz_MPrice"), QStringLiteral("1001.5"), kPartPage));
    ASSERT_TRUE(bid.dm.ADOConn.InTransaction());
    bid.dm.ADOConn.CommitTrans();

    ExpectStored(bid.Values(QStringLiteral("단독")), {8, 0, 0, 8, 24, 0, 0, 24}, "단독");
    // 철근 is back to its earlier values, although the caller committed.
    ExpectStored(bid.Values(QStringLiteral("철근")), rebar, "철근");
}
