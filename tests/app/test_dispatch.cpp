// Which window each command opens, over every format-version threshold and bid kind.
#include <gtest/gtest.h>

#include "data/WindowDispatch.h"

namespace {

// One row of expected window classes for one bid family, file version and cost-account type; an
// empty string means the lookup is expected to give no window, as for the reason paper and proof
// template of every plain bid and of assessed bids below version 3.
struct DispatchRow {
    bool plain;  // kinds "0" and "A0", else "1" and "A1"
    // Versions sit on both sides of each threshold. For plain bids, 4.99 still gets
    // Tfrm_EstimateCost while 5 gets the Ver5 one. The merge window is Ver5 only at exactly 5 and
    // becomes Ver6 by 5.01.
    double fileVer;
    // For plain bids below 6.5, "1" picks Tfrm_CostAccount, and both "2" and the empty string pick
    // Tfrm_CostAccount_Total. From 6.5 on, every type gets Tfrm_CostAccount_2012.
    const char* costType;
    const char* bill;
    const char* costAccount;
    const char* estimateCost;
    const char* merge;
    const char* reasonPaper;
    const char* proofTemplate;
};

// clang-format off
const DispatchRow kRows[] = {
    // plain bids
    {true, 2.9, "1", "Tfrm_Bid", "Tfrm_CostAccount",       "Tfrm_EstimateCost",      "Tfrm_MergeBid",      "", ""},
    {true, 3,   "2", "Tfrm_Bid", "Tfrm_CostAccount_Total", "Tfrm_EstimateCost",      "Tfrm_MergeBid",      "", ""},
    {true, 4,   "1", "Tfrm_Bid", "Tfrm_CostAccount",       "Tfrm_EstimateCost",      "Tfrm_MergeBid",      "", ""},
    {true, 4.5, "2", "Tfrm_Bid", "Tfrm_CostAccount_Total", "Tfrm_EstimateCost",      "Tfrm_MergeBid",      "", ""},
    {true, 4.99,"1", "Tfrm_Bid", "Tfrm_CostAccount",       "Tfrm_EstimateCost",      "Tfrm_MergeBid",      "", ""},
    {true, 5,   "1", "Tfrm_Bid", "Tfrm_CostAccount",       "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver5", "", ""},
    {true, 5.01,"1", "Tfrm_Bid", "Tfrm_CostAccount",       "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "", ""},
    {true, 5.5, "2", "Tfrm_Bid", "Tfrm_CostAccount_Total", "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "", ""},
    {true, 6,   "1", "Tfrm_Bid", "Tfrm_CostAccount",       "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "", ""},
    {true, 6.4, "1", "Tfrm_Bid", "Tfrm_CostAccount",       "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "", ""},
    {true, 6.4, "2", "Tfrm_Bid", "Tfrm_CostAccount_Total", "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "", ""},
    {true, 6.4, "",  "Tfrm_Bid", "Tfrm_CostAccount_Total", "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "", ""},
    {true, 6.5, "1", "Tfrm_Bid", "Tfrm_CostAccount_2012",  "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "", ""},
    {true, 6.5, "2", "Tfrm_Bid", "Tfrm_CostAccount_2012",  "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "", ""},
    {true, 7,   "2", "Tfrm_Bid", "Tfrm_CostAccount_2012",  "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "", ""},
    // assessed bids (the cost-account type plays no part)
    {false, 2.9, "1", "Tfrm_Bid_Est_Ver2", "Tfrm_CostAccount_Est2",     "Tfrm_EstimateCost",      "Tfrm_MergeBid",      "",                      ""},
    {false, 3,   "1", "Tfrm_Bid_Est",      "Tfrm_CostAccount_Est2",     "Tfrm_EstimateCost",      "Tfrm_MergeBid",      "Tfrm_ReasonPaper",      "Template"},
    {false, 3.9, "2", "Tfrm_Bid_Est",      "Tfrm_CostAccount_Est2",     "Tfrm_EstimateCost",      "Tfrm_MergeBid",      "Tfrm_ReasonPaper",      "Template"},
    {false, 4,   "1", "Tfrm_Bid_Est",      "Tfrm_CostAccount_Est",      "Tfrm_EstimateCost",      "Tfrm_MergeBid",      "Tfrm_ReasonPaper",      "Template"},
    {false, 4.5, "1", "Tfrm_Bid_Est",      "Tfrm_CostAccount_Est_Ver6", "Tfrm_EstimateCost",      "Tfrm_MergeBid",      "Tfrm_ReasonPaper",      "Template"},
    {false, 5,   "2", "Tfrm_Bid_Est_Ver5", "Tfrm_CostAccount_Est_Ver5", "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver5", "Tfrm_ReasonPaper_Ver5", "Template_Ver5"},
    {false, 5.5, "1", "Tfrm_Bid_Est_Ver6", "Tfrm_CostAccount_Est_Ver6", "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "Tfrm_ReasonPaper_Ver5", "Template_Ver5"},
    {false, 6,   "1", "Tfrm_Bid_Est_Ver6", "Tfrm_CostAccount_Est_Ver6", "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "Tfrm_ReasonPaper_Ver5", "Template_Ver5"},
    {false, 6.4, "1", "Tfrm_Bid_Est_Ver6", "Tfrm_CostAccount_Est_Ver6", "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "Tfrm_ReasonPaper_Ver5", "Template_Ver5"},
    {false, 6.5, "1", "Tfrm_Bid_Est_Ver6", "Tfrm_CostAccount_Est_Ver6", "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "Tfrm_ReasonPaper_Ver5", "Template_Ver5"},
    {false, 7,   "1", "Tfrm_Bid_Est_Ver6", "Tfrm_CostAccount_Est_Ver6", "Tfrm_EstimateCost_Ver5", "Tfrm_MergeBid_Ver6", "Tfrm_ReasonPaper_Ver5", "Template_Ver5"},
};
// clang-format on

}  // namespace

// Each row is checked under both kind codes of its family, so "0" and "A0" (or "1" and "A1") must
// dispatch identically for every window family.
TEST(WindowDispatch, EveryFamilyOverEveryThreshold) {
    for (const DispatchRow& row : kRows) {
        const QStringList kinds = row.plain ? QStringList{"0", "A0"} : QStringList{"1", "A1"};
        for (const QString& kind : kinds) {
            const BidSelector bid{kind, row.fileVer, QString::fromLatin1(row.costType)};
            // The trace names the kind, version and type, because a failing EXPECT_EQ inside these
            // nested loops would not otherwise say which row and kind it came from.
            SCOPED_TRACE(QStringLiteral("kind %1, FileVer %2, type %3")
                             .arg(kind)
                             .arg(row.fileVer)
                             .arg(bid.costAccountType)
                             .toStdString());
            EXPECT_EQ(WindowClassFor(WindowFamily::Bill, bid), row.bill);
            EXPECT_EQ(WindowClassFor(WindowFamily::CostAccount, bid), row.costAccount);
            // The summary window has no column in the table, because its class depends only on
            // plain versus assessed, never on version or type.
            EXPECT_EQ(WindowClassFor(WindowFamily::BidTotal, bid), row.plain ? "Tfrm_BidTotal" : "Tfrm_BidTotal_Est");
            EXPECT_EQ(WindowClassFor(WindowFamily::EstimateCost, bid), row.estimateCost);
            EXPECT_EQ(WindowClassFor(WindowFamily::Merge, bid), row.merge);
            EXPECT_EQ(WindowClassFor(WindowFamily::ReasonPaper, bid), row.reasonPaper);
            EXPECT_EQ(WindowClassFor(WindowFamily::ProofTemplate, bid), row.proofTemplate);
        }
    }
}

// IsPlainBid matches "0" and "A0" exactly. Lower case, a leading space, an extra digit and the
// empty string all count as assessed.
TEST(WindowDispatch, PlainBidIsExactlyZeroOrA0) {
    const struct {
        const char* kind;
        bool plain;
    } cases[] = {{"0", true},   {"A0", true}, {"a0", false}, {" 0", false},
                 {"00", false}, {"1", false}, {"A1", false}, {"", false}};
    // Streaming the kind names the failing case, since the loop gives no other clue.
    for (const auto& c : cases) EXPECT_EQ(IsPlainBid(c.kind), c.plain) << c.kind;

    // A lower-case "a0" is therefore an assessed bid and gets the assessed windows.
    EXPECT_EQ(WindowClassFor(WindowFamily::Bill, {"a0", 5, "1"}), "Tfrm_Bid_Est_Ver5");
}

// Cross-checks the dispatch table against the registry lists. ReasonPaper and ProofTemplate are
// left out because they may be empty for plain rows.
TEST(WindowDispatch, EveryChoiceIsAKnownWindow) {
    for (const DispatchRow& row : kRows) {
        // All four kinds are used for every row, whatever its plain flag, so plain rows' versions
        // and types are also tried as assessed bids, the empty type included.
        for (const char* kind : {"0", "A0", "1", "A1"}) {
            const BidSelector bid{kind, row.fileVer, row.costType};
            for (WindowFamily family : {WindowFamily::Bill, WindowFamily::CostAccount, WindowFamily::BidTotal})
                EXPECT_TRUE(DocumentWindowClasses().contains(WindowClassFor(family, bid)));
            for (WindowFamily family : {WindowFamily::EstimateCost, WindowFamily::Merge})
                EXPECT_TRUE(ModalWindowClasses().contains(WindowClassFor(family, bid)));
        }
    }
    // The rows reach 14 distinct document classes (5 bill, 7 cost-account, 2 summary). The list is
    // pinned at 16, so it holds two beyond those, and adding or removing one must update this
    // count.
    EXPECT_EQ(DocumentWindowClasses().size(), 16);
}
