#pragma once
// The plain cost bid (CostAccountBid.h) as an older format whose parts carry their own rate rows
// (those of PlainCostBid, all in part 1), and its alternative item 7: a group and one item row of
// 10,000,000 material and 20,000,000 labour taken 3 times, with the standard sundry rows and
// 간접노무비 at 10 % of direct labour.
#include "data/altinci/AlterSundry.h"
#include "support/CostAccountBid.h"
#include "support/OpenedBid.h"

namespace tv::test {

inline BidSpec PartCostBid() {
    BidSpec b = PlainCostBid();
    b.FileVer(QStringLiteral("6"));
    b.info.costAccountType = QStringLiteral("1");
    return b;
}

inline void AddAlternativeItem(OpenedBid& bid) {
    bid.Exec(QStringLiteral(
        "INSERT INTO Alternative_Master (AM_Cd, AM_PartCd, AM_Name) VALUES (7, 'A', '대안 골조');"
        "INSERT INTO Alternative_Detail (AD_DetailCd, AM_Cd, AD_Class, AD_Kind, AD_Level, AD_Name, AD_SumPQty) "
        "VALUES (100, 7, 'G', '0', 1, '골조', 1);"
        "INSERT INTO Alternative_Detail (AD_DetailCd, AM_Cd, AD_Class, AD_Kind, AD_Level, AD_Name, AD_SumPQty, "
        "AD_MCost, AD_LCost, AD_ECost, AD_TCost) VALUES (200, 7, 'S', '0', 2, '철골', 3, 10000000, 20000000, 0, "
        "30000000);"));
    tv::altinci::ResetSundryExpenses(bid.dm.ADOConn, 7);
    bid.Exec(QStringLiteral(
        "UPDATE Alternative_Detail SET AD_Qty = 10, AD_SumPQty = 2 WHERE AM_Cd = 7 AND AD_Name = '간접노무비'"));
}

}  // namespace tv::test
