// Alternative items: their codes, the deletion, the roll-up of a bill and the cover total.
#include "AlterFixture.h"
#include "data/RowChecks.h"
#include "data/altinci/AlterBid.h"
#include "data/altinci/AlterDetailStore.h"
#include "data/u_SysLib.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace tv::altinci;
using altertest::AlterBid;

// With the masters cleared, each insert takes the largest code plus 100; deleting 200 leaves a gap
// that is not refilled, as the fourth insert still gets 400.
TEST(AlterItems, CodesFollowTheLargestByHundreds) {
    AlterBid bid;
    bid.Exec(QStringLiteral("DELETE FROM Alternative_Master"));
    EXPECT_EQ(InsertAlterMaster(bid.dm.ADOConn, QStringLiteral("A"), QStringLiteral("첫째"), QStringLiteral("m")), 100);
    EXPECT_EQ(InsertAlterMaster(bid.dm.ADOConn, QStringLiteral("B"), QStringLiteral("둘째"), QStringLiteral("m")), 200);
    EXPECT_EQ(InsertAlterMaster(bid.dm.ADOConn, QStringLiteral("C"), QStringLiteral("셋째"), QStringLiteral("m")), 300);
    DeleteAlterItem(bid.dm.ADOConn, 200);
    EXPECT_EQ(InsertAlterMaster(bid.dm.ADOConn, QStringLiteral("F"), QStringLiteral("넷째"), QStringLiteral("m")), 400);

    // The name with single quotes must come back unchanged, and the new work field E gives the
    // part name 통신.
    UpdateAlterMaster(bid.dm.ADOConn, 400, QStringLiteral("E"), QStringLiteral("넷째 '수정'"), QStringLiteral("메모"));
    const std::vector<AlterItem> items = LoadAlterItems(bid.dm.ADOConn);
    // Three items remain, in code order 100, 300, 400.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].amCd, 100);
    EXPECT_EQ(items[0].partName, "건축");
    EXPECT_EQ(items[2].amCd, 400);
    EXPECT_EQ(items[2].name, "넷째 '수정'");
    EXPECT_EQ(items[2].partName, "통신");
}

// Codes are letters indexed from A at 0; an empty or unknown code has no name, and an empty code
// takes index 0.
TEST(AlterItems, WorkFieldCodesAndNames) {
    EXPECT_EQ(AlterWorkFieldName("F"), "조경");
    EXPECT_EQ(AlterWorkFieldName(""), "");
    EXPECT_EQ(AlterWorkFieldName("G"), "");
    EXPECT_EQ(AlterWorkFieldIndex("D"), 3);
    EXPECT_EQ(AlterWorkFieldIndex(""), 0);
    EXPECT_EQ(AlterWorkFieldCode(2), "C");
}

// Accepted texts are an optional sign, digits with a dot at either end, and an exponent; spaces,
// group separators, inf, nan, hex and an exponent that overflows a double are refused.
TEST(AlterNumbers, PlainNumbersOnly) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"12", true, 12},     {"-3.5", true, -3.5}, {".5", true, 0.5},   {"5.", true, 5},
                 {"+1e3", true, 1000}, {"1E-2", true, 0.01}, {"", false, 0},      {".", false, 0},
                 {"1.2.3", false, 0},  {"1e", false, 0},     {" 1", false, 0},    {"1,000", false, 0},
                 {"inf", false, 0},    {"nan", false, 0},    {"1e999", false, 0}, {"0x10", false, 0}};
    for (const auto& c : cases) {
        // Starting from -7 checks that a refused text leaves the output untouched.
        double v = -7;
        EXPECT_EQ(ParsePlainNumber(QString::fromLatin1(c.text), &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -7) << c.text;
    }
}

// The fixture holds two items; deleting 100 removes its detail rows and leaves one master.
TEST(AlterItems, DeleteTakesTheItemWithAllItsRows) {
    AlterBid bid;
    DeleteAlterItem(bid.dm.ADOConn, 100);
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT COUNT(*) FROM Alternative_Detail WHERE AM_Cd = 100")), "0");
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT COUNT(*) FROM Alternative_Master")), "1");
}

// Every write of amounts to Alternative_Detail keeps the range of amounts: a refusal names the
// row and the figure as the opening would, and the row is not written.
TEST(AlterDetailStore, AmountsOutOfRangeAreRefusedNamingTheRow) {
    AlterBid bid;
    AlterDetailStore store(bid.dm.ADOConn);
    const QStringList before = bid.Dump();
    // Answers the RangeFault text of the write, or records a failure and answers an empty string
    // when nothing was thrown.
    const auto refusal = [](const auto& write) {
        try {
            write();
        } catch (const tv::data::RangeFault& e) {
            return e.Text();
        }
        ADD_FAILURE() << "not refused";
        return QString();
    };
    AlterDetailRow row{.detailCd = 99900,
                       .amCd = 100,
                       .cls = QStringLiteral("S"),
                       .kind = QStringLiteral("0"),
                       .name = QStringLiteral("넘치는 행"),
                       .qty = 1,
                       .mCost = 1e15};
    // The message names the table, item code, detail code and row name, then the column and
    // figure, and ends with the range text.
    EXPECT_EQ(refusal([&] { store.Insert({row}); }),
              QStringLiteral("대안입찰내역(Alternative_Detail) 대안코드 100, 상세코드 99900 「넘치는 행」: 재료비 값 "
                             "1000000000000000은(는) 범위를 벗어납니다. ") +
                  AmountRangeText());
    // Material is put back in range so only the infinite quantity can cause the refusal.
    row.mCost = 1;
    row.qty = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(refusal([&] { store.Insert({row}); }).endsWith(AmountRangeText()));
    // Kind "6" marks the sundry rows, whose total SetSundryCost writes.
    const std::vector<qint64> sundry = bid.Codes(100, QStringLiteral("6"));
    ASSERT_FALSE(sundry.empty());
    EXPECT_TRUE(refusal([&] {
                    store.SetSundryCost(100, sundry.front(), -9e14);
                }).contains(QStringLiteral(": 합계 값 -900000000000000은(는)")));
    // An unchanged dump shows none of the three refused writes left anything behind.
    EXPECT_EQ(bid.Dump(), before);
}

TEST(AlterItems, FailedDeleteKeepsTheBill) {
    AlterBid bid;
    const QStringList before = bid.Dump();
    // The temporary trigger aborts any delete from Alternative_Master, so the call must throw and
    // the detail rows of 100 must still be there, the deletion being undone as a whole.
    bid.Exec(
        QStringLiteral("CREATE TEMP TRIGGER keep_item BEFORE DELETE ON Alternative_Master "
                       "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    EXPECT_THROW(DeleteAlterItem(bid.dm.ADOConn, 100), std::exception);
    EXPECT_EQ(bid.Dump(), before);
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT COUNT(*) FROM Alternative_Master")), "2");
}

// Rows in bill order: class, level, quantity, the four unit prices and four amounts of an item
// row; what the group rows get is checked.
struct RollCase {
    const char* label;
    std::vector<AlterDetailRow> rows;
    // For each row index: expected M L E T prices and M L E T amounts.
    std::vector<std::pair<size_t, std::array<double, 8>>> expect;
};

// mPrice and tCost start at 99 so the expected values prove the roll-up overwrites them.
AlterDetailRow G(int level, double qty) {
    AlterDetailRow r;
    r.cls = QStringLiteral("G");
    r.level = level;
    r.qty = qty;
    r.mPrice = r.tCost = 99;  // whatever the file gave: replaced
    return r;
}

// Each amount is truncated to won on its own, and the total adds the truncated amounts, as the
// item-row check after the roll-up expects.
AlterDetailRow S(int level, double qty, double m, double l, double e) {
    AlterDetailRow r;
    r.cls = QStringLiteral("S");
    r.level = level;
    r.qty = qty;
    r.mPrice = m, r.lPrice = l, r.ePrice = e, r.tPrice = m + l + e;
    r.mCost = double(TruncWon(qty * m)), r.lCost = double(TruncWon(qty * l)), r.eCost = double(TruncWon(qty * e));
    r.tCost = r.mCost + r.lCost + r.eCost;
    return r;
}

std::vector<RollCase> RollCases() {
    // Traced: nested groups multiply, 3 x 1,000 = 3,000 then 2 x 3,000 = 6,000, with the unit
    // price staying 1,000; group unit prices add the children's prices, 100 + 200 = 300, while
    // amounts add 2 x 100 + 3 x 200 = 800; a level-2 group with nothing under it gets zero and its
    // parent counts only the item; sibling groups stop at the next sibling, giving 2 x 5 = 10 and
    // 3 x (7 + 1) = 24, their parent 34.
    return {
        {"NestedGroupsMultiply",
         {G(1, 2), G(2, 3), S(3, 1, 1000, 0, 0)},
         {{0, {1000, 0, 0, 1000, 6000, 0, 0, 6000}}, {1, {1000, 0, 0, 1000, 3000, 0, 0, 3000}}}},
        {"UnitPricesAreSumsNotAmountsOverQuantity",
         {G(1, 1), S(2, 2, 100, 10, 1), S(2, 3, 200, 20, 2)},
         {{0, {300, 30, 3, 333, 800, 80, 8, 888}}}},
        {"EachGroupAmountTruncatedOnItsOwn",
         {G(1, 0.5), S(2, 1, 3, 0, 0), G(2, 0.5), S(3, 1, 3, 3, 3)},
         // inner: 0.5 x 3 = 1 each, total TruncWon(0.5 x 9) = 4, not 1 + 1 + 1; outer total
         // TruncWon(0.5 x (3 + 4)) = 3
         {{2, {3, 3, 3, 9, 1, 1, 1, 4}}, {0, {6, 3, 3, 12, 2, 0, 0, 3}}}},
        {"ChildlessGroupAtTheDeepestLevelGetsZero",
         {G(1, 1), S(2, 1, 10, 0, 0), G(2, 5)},
         {{2, {0, 0, 0, 0, 0, 0, 0, 0}}, {0, {10, 0, 0, 10, 10, 0, 0, 10}}}},
        {"SixLevelsDeep",
         {G(1, 2), G(2, 2), G(3, 2), G(4, 2), G(5, 1.5), S(6, 1, 333, 0, 1), S(4, 2, 10, 0, 0)},
         // 334 x 1.5 = 501 (material 499); then x2 for each group above; the level-4 item adds
         // its 20 at level 4
         {{4, {333, 0, 1, 334, 499, 0, 1, 501}},
          {3, {333, 0, 1, 334, 998, 0, 2, 1002}},
          {2, {343, 0, 1, 344, 2036, 0, 4, 2044}},
          {1, {343, 0, 1, 344, 4072, 0, 8, 4088}},
          {0, {343, 0, 1, 344, 8144, 0, 16, 8176}}}},
        {"SiblingGroupsEachTakeTheirOwnRows",
         {G(1, 1), G(2, 2), S(3, 1, 5, 0, 0), G(2, 3), S(3, 1, 7, 0, 0), S(3, 1, 1, 0, 0)},
         {{1, {5, 0, 0, 5, 10, 0, 0, 10}}, {3, {8, 0, 0, 8, 24, 0, 0, 24}}, {0, {13, 0, 0, 13, 34, 0, 0, 34}}}},
    };
}

class AlterRollUp : public testing::TestWithParam<RollCase> {};

TEST_P(AlterRollUp, GroupRowsTakeTheSumsBelowThem) {
    std::vector<AlterDetailRow> rows = GetParam().rows;
    const std::vector<AlterDetailRow> items = rows;
    RollUpAlterDetail(rows);
    // Each listed row's eight values are compared in the order M L E T prices, then M L E T
    // amounts.
    for (const auto& [i, want] : GetParam().expect) {
        const AlterDetailRow& r = rows[i];
        const double got[8] = {r.mPrice, r.lPrice, r.ePrice, r.tPrice, r.mCost, r.lCost, r.eCost, r.tCost};
        for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(got[k], want[size_t(k)]) << "row " << i << " value " << k;
    }
    // Item rows must leave the roll-up with their totals as built.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].cls == QLatin1String("S")) {
            EXPECT_DOUBLE_EQ(rows[i].tCost, items[i].tCost) << "item row " << i;
        }
}

// Each case's label names its instance.
INSTANTIATE_TEST_SUITE_P(Trees, AlterRollUp, testing::ValuesIn(RollCases()),
                         [](const testing::TestParamInfo<RollCase>& info) { return info.param.label; });

TEST(AlterCover, TotalCountsItemsByMultiplierAndSundryRowsOnce) {
    AlterBid bid;
    // Fixture: items 200 (3 x 1500 = 4500, multiplier 2) and 300 (700, multiplier 2); the group
    // row does not count; sundry rows 100 + 200 + ... + 1400 = 10500.
    EXPECT_EQ(AlterCoverTotal(bid.dm.ADOConn, 100), (4500 + 700) * 2 + 10500);
    // An empty multiplier counts 1.
    bid.Exec(QStringLiteral("UPDATE Alternative_Detail SET AD_SumPQty = NULL WHERE AM_Cd = 100 AND AD_DetailCd = 200"));
    EXPECT_EQ(AlterCoverTotal(bid.dm.ADOConn, 100), 4500 + 700 * 2 + 10500);
    // An item of kind "2" and sundry rows with no total add nothing, leaving item 200 alone at its
    // multiplier of 1.
    bid.Exec(QStringLiteral("UPDATE Alternative_Detail SET AD_Kind = '2' WHERE AM_Cd = 100 AND AD_DetailCd = 300"));
    bid.Exec(QStringLiteral("UPDATE Alternative_Detail SET AD_TCost = NULL WHERE AM_Cd = 100 AND AD_Kind = '6'"));
    EXPECT_EQ(AlterCoverTotal(bid.dm.ADOConn, 100), 4500);
    EXPECT_EQ(AlterCoverTotal(bid.dm.ADOConn, 300), 0);
    EXPECT_EQ(AlterCoverTitle("토목"), "대 안 입 찰 금 액  산 출 내 역 서 ( 토목 )");
}

}  // namespace
