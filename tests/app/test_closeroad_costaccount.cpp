// The close road with the cost-account window of plain bids registered: the statement is
// recomputed once and packed into the .bid file.
#include "costaccount/RegisterCostAccountWindows.h"
#include "dialogs/WindowRegistry.h"
#include "support/CostAccountBid.h"
#include "test_openroad_support.h"

namespace {

class CloseRoadCostAccount : public roadtest::RoadTest {};

TEST_F(CloseRoadCostAccount, PlainBidPacksTheRecomputedStatement) {
    RegisterCostAccountWindows();
    struct Unregister {
        ~Unregister() { UnregisterForm(QStringLiteral("Tfrm_CostAccount_2012")); }
    } unregister;
    const QString bid = MakeBid(QStringLiteral("plain.bid"), tv::test::PlainCostBid());
    Start().OpenBidFile(bid);
    ASSERT_TRUE(window->BidConnected());
    EXPECT_TRUE(window->close());
    const auto stored = [&](const char* name) {
        return roadtest::ValueInBid(bid, QStringLiteral("SELECT CAST(BD_TCost AS INTEGER) FROM Bid_Detail "
                                                        "WHERE BD_Kind = '6' AND BD_Name = '%1'")
                                             .arg(QString::fromUtf8(name)))
            .toLongLong();
    };
    EXPECT_EQ(stored("간접노무비"), 43500000);
    EXPECT_EQ(stored("일반관리비"), 55320075);
    EXPECT_EQ(stored("부가가치세"), 97732132);
    // The one recompute reported its rows once.
    int reports = 0;
    for (const QString& text : Shown()) reports += text.startsWith(QStringLiteral("제잡비 적용요율 조정")) ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

}  // namespace
