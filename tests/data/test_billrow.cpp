#include "data/BillRow.h"

#include <gtest/gtest.h>

#include <limits>

// The split total adds the three truncated costs; a total-price entry truncates quantity times
// the total price, which can be larger.
TEST(ItemCosts, SplitTotalIsTheSumOfTheTruncatedCosts) {
    struct Case {
        long double qty;
        std::array<long double, 4> prices;
        bool split;
        std::array<long double, 4> costs;
    };
    const Case cases[] = {
        {3, {0.5L, 0.5L, 0.5L, 1.5L}, true, {1, 1, 1, 3}},     {3, {0.5L, 0.5L, 0.5L, 1.5L}, false, {1, 1, 1, 4}},
        {2.5L, {1000.5L, 0, 0, 7}, true, {2501, 0, 0, 2501}},   // the total price is not read
        {2.5L, {1000.5L, 0, 0, 7}, false, {2501, 0, 0, 17}},    // nor the split ones for the total
        {-2, {10.25L, 0, 0, 10.25L}, false, {-20, 0, 0, -20}},  // toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << double(c.qty) << (c.split ? " split" : " total"));
        EXPECT_EQ(tv::data::ItemCosts(c.qty, c.prices, c.split), c.costs);
    }
}

// Kinds are whole one-character texts; classes compare with case only where asked.
TEST(RowCodes, KindsAndClassesAreWholeTexts) {
    using tv::data::RowKind;
    struct Case {
        const char* kind;
        bool locked, enterTarget, pricedItem, sundry;
    };
    const Case cases[] = {
        {"0", false, true, true, false},   {"1", true, false, false, false},   {"2", true, false, false, false},
        {"3", true, false, false, false},  {"4", true, false, false, false},   {"5", false, true, true, false},
        {"6", false, false, false, true},  {"7", true, false, true, false},    {"8", false, false, true, false},
        {"", false, false, false, false},  {"06", false, false, false, false}, {" 6", false, false, false, false},
        {"9", false, false, false, false},
    };
    for (const Case& c : cases) {
        const QString kind = QString::fromLatin1(c.kind);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(tv::data::IsLockedKind(kind), c.locked);
        EXPECT_EQ(tv::data::IsEnterTargetKind(kind), c.enterTarget);
        EXPECT_EQ(tv::data::IsPricedItemKind(kind), c.pricedItem);
        EXPECT_EQ(tv::data::IsSundryKind(kind), c.sundry);
    }
    EXPECT_EQ(tv::data::KindCode(RowKind::Provided), QStringLiteral("8"));
    EXPECT_TRUE(tv::data::IsGroupClass(QStringLiteral("G")));
    EXPECT_FALSE(tv::data::IsGroupClass(QStringLiteral("g")));
    EXPECT_TRUE(tv::data::IsGroupClass(QStringLiteral("g"), Qt::CaseInsensitive));
    EXPECT_FALSE(tv::data::IsItemClass(QStringLiteral("S ")));
    EXPECT_TRUE(tv::data::IsItemClass(tv::data::kItemClass));
}

// Two blanks per level below the first, bounded at the deepest level a bid may hold.
TEST(IndentedName, TwoBlanksPerLevelWithinTheBound) {
    const struct {
        qint64 level;
        qsizetype blanks;
    } cases[] = {{1, 0},
                 {3, 4},
                 {0, 0},
                 {-5, 0},
                 {tv::data::kMaxBillLevel, 2 * (tv::data::kMaxBillLevel - 1)},
                 {tv::data::kMaxBillLevel + 1, 2 * (tv::data::kMaxBillLevel - 1)},
                 {qint64(1) << 40, 2 * (tv::data::kMaxBillLevel - 1)},
                 {std::numeric_limits<qint64>::max(), 2 * (tv::data::kMaxBillLevel - 1)},
                 {std::numeric_limits<qint64>::min(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(tv::data::IndentedName(QStringLiteral("공종"), c.level),
                  QString(c.blanks, u' ') + QStringLiteral("공종"))
            << c.level;
}
