// The summary tables and the cost statement of one bid add the same item rows: the overall
// table's "계" is the statement's direct material, labour and expense, and its PS and excluded
// rows are the statement's; the statement's [계] adds the sundry rows of places 1 to 3 on top.
#include "data/costaccount/CostStatement.h"
#include "data/costaccount/SummaryTables.h"
#include "support/CostAccountBid.h"
#include "support/OpenedBid.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace tv::costaccount;
using tv::test::BidSpec;
using tv::test::OpenedBid;

namespace {

struct TotalsCase {
    const char* label;
    const char* mainRows;  // part 1 below the sundry rows of PlainCostBid
};

// Groups at two levels, items of kinds 0 and 7 at levels 1 to 3, a PS and an excluded row.
const TotalsCase kCases[] = {
    {"GroupsOfOne", R"(
        G0 기초공사 | | 식 | 1
          G0 터파기 | | 식 | 1
            S0 기계터파기 | | m3 | 120 | 0 3500 1200
            S7 잔토처리   | | m3 | 40  | 0 2000 3000
          S0 버림콘크리트 | | m3 | 12 | 68000 21000 900
        S0 현장정리 | | 식 | 1 | 0 450000 0
        S4 조형물(PS) | | 식 | 1 | | cost=0 0 0 7000000
        S5 폐기물처리 | | 식 | 1 | | cost=0 0 0 3000000
    )"},
    {"GroupOfTwo", R"(
        G0 기초공사 | | 식 | 1
          G0 터파기 | | 식 | 2
            S0 기계터파기 | | m3 | 120 | 0 3500 1200
          S0 버림콘크리트 | | m3 | 12 | 68000 21000 900
        S4 조형물(PS) | | 식 | 1 | | cost=0 0 0 7000000
        S5 폐기물처리 | | 식 | 1 | | cost=0 0 0 3000000
    )"},
    // Sums of half a won, each rounded up by both: material 503.5, labour 4,500.5, expense
    // 5,100.5, PS 3,500,000.5 and excluded work 4,500,001.5 beside part 2's whole amounts.
    {"GroupsOfHalves", R"(
        G0 기초공사 | | 식 | 0.5
          S0 기계터파기 | | m3 | 1 | 1001 3001 1201
        G0 골조공사 | | 식 | 1.5
          S7 잔토처리   | | m3 | 1 | 2 2000 3000
        G0 조형물 | | 식 | 0.5
          S4 조형물(PS) | | 식 | 1 | | cost=0 0 0 7000001
        G0 폐기물 | | 식 | 1.5
          S5 폐기물처리 | | 식 | 1 | | cost=0 0 0 3000001
    )"},
};

class SummaryAgainstStatement : public ::testing::TestWithParam<TotalsCase> {};

const SummaryRow* RowOfRole(const std::vector<SummaryRow>& rows, SummaryRole role) {
    for (const SummaryRow& r : rows)
        if (r.role == role) return &r;
    return nullptr;
}

long double StatementAmount(const CostStatement& s, const QString& pos, const QString& detailCd) {
    const int row = s.FindRow(pos, detailCd);
    return row < 0 ? -1 : s.Row(row).amount;
}

TEST_P(SummaryAgainstStatement, TotalsAgree) {
    BidSpec b = tv::test::PlainCostBid();
    b.PartByCd(1).rows = tv::test::ParseRows(QString::fromUtf8(GetParam().mainRows));
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();

    for (const std::vector<SummaryRow>& rows :
         {LoadProjTotal(bid.dm.ADOConn, OverallView::Original), LoadProjTotalEst(bid.dm.ADOConn)}) {
        const SummaryRow* total = RowOfRole(rows, SummaryRole::Total);
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->cost[0], StatementAmount(s, QStringLiteral("1"), QStringLiteral("0")));
        EXPECT_EQ(total->cost[1], StatementAmount(s, QStringLiteral("2"), QStringLiteral("0")));
        EXPECT_EQ(total->cost[2], StatementAmount(s, QStringLiteral("3"), QStringLiteral("0")));
        long double sundry = 0;
        for (int row = 1; row < s.RowCount(); ++row)
            if (s.Row(row).IsRate() && s.Row(row).PosNumber() >= 1 && s.Row(row).PosNumber() <= 3)
                sundry += s.Row(row).amount;
        EXPECT_GT(sundry, 0);
        EXPECT_EQ(total->cost[3] + sundry, s.Sums().NetCostTotal);
        const SummaryRow* ps = RowOfRole(rows, SummaryRole::Ps);
        const SummaryRow* excluded = RowOfRole(rows, SummaryRole::Excluded);
        ASSERT_NE(ps, nullptr);
        ASSERT_NE(excluded, nullptr);
        EXPECT_EQ(ps->cost[3], StatementAmount(s, QStringLiteral("5"), QStringLiteral("0")));
        EXPECT_EQ(excluded->cost[3], s.Row(s.FindRow(QStringLiteral("5"), QStringLiteral("0")) + 1).amount);
        for (const SummaryRow& r : rows)
            for (long double cost : r.cost) EXPECT_EQ(cost, std::trunc(cost)) << r.name.toStdString();
    }
}

const auto kLabel = [](const auto& info) { return std::string(info.param.label); };
INSTANTIATE_TEST_SUITE_P(Bids, SummaryAgainstStatement, ::testing::ValuesIn(kCases), kLabel);

// Kind-8 item rows are where the two part: the summary tables sum kinds 0, 7 and 8, the cost
// statement (and the cover) kinds 0 and 7 only, each as its own rule says.
TEST(SummaryAgainstStatement, KindEightCountsInTheSummaryOnly) {
    BidSpec b = tv::test::PlainCostBid();
    b.PartByCd(1).rows = tv::test::ParseRows(QStringLiteral(R"(
        G0 기초공사 | | 식 | 1
          S8 가설울타리 | | m | 100 | 10000 5000 0
          S0 버림콘크리트 | | m3 | 12 | 68000 21000 900
    )"));
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    // The kind-8 row: 100 m of 10,000 material, 5,000 labour, no expense.
    const std::vector<SummaryRow> rows = LoadProjTotal(bid.dm.ADOConn, OverallView::Original);
    const SummaryRow* total = RowOfRole(rows, SummaryRole::Total);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->cost[0] - StatementAmount(s, QStringLiteral("1"), QStringLiteral("0")), 1000000);
    EXPECT_EQ(total->cost[1] - StatementAmount(s, QStringLiteral("2"), QStringLiteral("0")), 500000);
    EXPECT_EQ(total->cost[2] - StatementAmount(s, QStringLiteral("3"), QStringLiteral("0")), 0);
}

}  // namespace
