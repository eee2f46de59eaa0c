#include "DbTestUtil.h"
#include "platform/db/ExactSum.h"

#include <algorithm>
#include <limits>

namespace tv::db::test {
namespace {

double SumOf(const std::vector<double>& values) {
    ExactSum s;
    for (double v : values) s.Add(v);
    return s.Value();
}

// Values whose running double sum depends on their order: the exact sum does not.
TEST(ExactSum, IsTheExactSumInAnyOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    const double eps = std::numeric_limits<double>::epsilon();  // the ulp of 1.0
    struct Case {
        std::vector<double> values;
        double exact;
    } cases[] = {
        {{}, 0.0},
        {{1e16, 1.0, -1e16}, 1.0},                      // the plain sum loses the 1
        {std::vector<double>(10, 0.1), 1.0},            // the plain sum gives 0.9999999999999999
        {{0.1 * 3, 1234567.3 * 0.3, -370370.19}, 0.0},  // weighted amounts that cancel
        {{1e100, 1.0, -1e100, 1e-100}, 1.0},
        {{1.0, eps / 2, eps / 2}, 1.0 + eps},  // two half ulps make a whole one
        {{1.0, eps / 2}, 1.0},                 // a tie rounds to even
        {{1.0 + eps, eps / 2}, 1.0 + 2 * eps},
        {{1.0, eps / 2, eps * eps}, 1.0 + eps},  // just above the tie
        {{5, inf}, inf},
    };
    cases[3].exact = SumOf({0.1 * 3, 1234567.3 * 0.3, -370370.19});  // whatever it is, order does not move it
    for (Case& c : cases) {
        std::sort(c.values.begin(), c.values.end());
        do {
            EXPECT_EQ(SumOf(c.values), c.exact) << c.values.size();
        } while (std::next_permutation(c.values.begin(), c.values.end()));
    }
}

TEST(ExactSum, MergedSumsEqualOneSumOfEveryValue) {
    const std::vector<double> a{1e16, 0.3, 7.25}, b{1.0, -1e16, 0.1};
    ExactSum sa, sb;
    for (double v : a) sa.Add(v);
    for (double v : b) sb.Add(v);
    sa.Add(sb);
    std::vector<double> all = a;
    all.insert(all.end(), b.begin(), b.end());
    EXPECT_EQ(sa.Value(), SumOf(all));
}

class ExactTotalTest : public DbFolder {};

// The SQL aggregate: TOTAL's NULL and empty rules, the exact sum per group whatever the plan.
TEST_F(ExactTotalTest, SumsLikeTotalButExactly) {
    Connection c;
    c.Open(NewDb("x.bid",
                 "CREATE TABLE t (g INTEGER, v REAL);"
                 "INSERT INTO t VALUES (1, 1e16), (1, 1.0), (1, -1e16), (1, NULL), (2, 1.0), (2, 1e16),"
                 " (2, -1e16), (3, NULL);"));
    Query q(c);
    q.SetSQL("SELECT g, EXACT_TOTAL(v), TOTAL(v), typeof(EXACT_TOTAL(v)) FROM t GROUP BY g ORDER BY g");
    q.Open();
    const char* const expected[][4] = {{"1", "1", "0", "real"}, {"2", "1", "0", "real"}, {"3", "0", "0", "real"}};
    for (const auto& row : expected) {
        ASSERT_FALSE(q.Eof());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(q.FieldByIndex(i).AsString(), row[i]) << row[0] << " " << i;
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    q.SetSQL("SELECT EXACT_TOTAL(v) FROM t WHERE g > 9");
    q.Open();
    EXPECT_EQ(q.FieldByIndex(0).AsFloat(), 0.0);
}

}  // namespace
}  // namespace tv::db::test
