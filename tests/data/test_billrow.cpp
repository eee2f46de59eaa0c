#include "data/BillRow.h"

#include <gtest/gtest.h>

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
        {3, {0.5L, 0.5L, 0.5L, 1.5L}, true, {1, 1, 1, 3}},
        {3, {0.5L, 0.5L, 0.5L, 1.5L}, false, {1, 1, 1, 4}},
        {2.5L, {1000.5L, 0, 0, 7}, true, {2501, 0, 0, 2501}},    // the total price is not read
        {2.5L, {1000.5L, 0, 0, 7}, false, {2501, 0, 0, 17}},     // nor the split ones for the total
        {-2, {10.25L, 0, 0, 10.25L}, false, {-20, 0, 0, -20}},   // toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << double(c.qty) << (c.split ? " split" : " total"));
        EXPECT_EQ(tv::data::ItemCosts(c.qty, c.prices, c.split), c.costs);
    }
}
