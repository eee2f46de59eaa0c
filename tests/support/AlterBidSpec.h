/*
 * Builds a test bid spec from MiniBid with company fields filled, two alternative masters and a
 * flat list of alternative detail rows. The first three detail rows come from a small bill lambda
 * that derives total unit prices and costs from quantity and the three unit prices. The last
 * fourteen are sundry rows driven by three parallel tables of names, positions and base codes. The
 * spec is returned by value for the caller to adjust or build.
 */
#pragma once
// A bid with alternative items, for the alternative-bid tests: the sample bid (whose part 2 is
// open to an alternative bid) with
//   item 100 "A" 지하주차장 대안: a bill of three rows (G 100 qty 2; S 200 qty 3 at 1000/500/0;
//            S 300 qty 1 at 0/0/700) and the fourteen standard sundry rows 400 to 1700;
//   item 300 "B" 교량 대안: no rows.
#include "support/BidBuilder.h"
#include "support/SampleBid.h"

namespace tv::test {

inline BidSpec AlterBidSpec() {
    BidSpec spec = MiniBid();
    spec.FillCompany();
    spec.altMasters.push_back({.amCd = 100,
                               .partCd = QStringLiteral("A"),
                               .name = QStringLiteral("지하주차장 대안"),
                               .memo = QStringLiteral("구조 변경")});
    spec.altMasters.push_back({.amCd = 300,
                               .partCd = QStringLiteral("B"),
                               .name = QStringLiteral("교량 대안"),
                               .memo = QStringLiteral("공법 변경")});
    // Each bill row's total unit price is m + l + e, and each cost is qty times the matching unit
    // price, with no truncation. For example, row 200 at qty 3 and 1000/500/0 gets t 1500, mCost
    // 3000, lCost 1500, eCost 0 and tCost 4500.
    auto bill = [&](qint64 code, const char* cls, int level, const char* name, double sumPQty, double qty, double m,
                    double l, double e) {
        AltDetailRow r;
        r.detailCd = code;
        r.cls = QString::fromLatin1(cls);
        r.level = level;
        r.name = QString::fromUtf8(name);
        r.unit = QStringLiteral("식");
        r.sumPQty = sumPQty;
        r.qty = qty;
        r.m = m, r.l = l, r.e = e, r.t = m + l + e;
        r.mCost = qty * m, r.lCost = qty * l, r.eCost = qty * e, r.tCost = qty * (m + l + e);
        spec.altDetails.push_back(r);
    };
    // Qty 2 at 3000/1500/700 gives t 5200 and tCost 10400.
    bill(100, "G", 1, "지하 구조", 1, 2, 3000, 1500, 700);
    bill(200, "S", 2, "거푸집", 2, 3, 1000, 500, 0);
    bill(300, "S", 2, "양생", 2, 1, 0, 0, 700);
    // names, places and bases are parallel tables indexed by the same loop counter, so all three
    // must keep fourteen entries in the same order as the loop bound.
    static const char* const names[] = {"간접노무비",
                                        "산재보험료",
                                        "고용보험료",
                                        "퇴직공제부금",
                                        "산업안전보건관리비",
                                        "기타경비",
                                        "공사이행보증서발급수수료",
                                        "환경보전비",
                                        "국민건강보험료",
                                        "국민연금보험료",
                                        "건설하도급보증수수료",
                                        "일반관리비",
                                        "이윤",
                                        "부가가치세"};
    // One character per row, copied as that row's sundryPos. Fourteen characters, not counting the
    // terminating null.
    static const char places[] = "23333333333446";
    // Stored in each sundry row's sumPQty.
    static const int bases[] = {0, 1, 1, 2, 3, 0, 4, 4, 2, 2, 0, 0, 0, 5};
    for (int i = 0; i < 14; ++i) {
        AltDetailRow r;
        // Codes run 400, 500, …, 1700.
        r.detailCd = 400 + 100 * i;
        r.kind = QStringLiteral("6");
        r.sundryPos = QString(QChar::fromLatin1(places[i]));
        r.name = QString::fromUtf8(names[i]);
        r.unit = QStringLiteral("식");
        r.sumPQty = bases[i];
        // Only the last sundry row has a nonzero quantity.
        r.qty = i == 13 ? 10 : 0;
        // Costs of 100, 200, …, 1400, one step of 100 per row.
        r.tCost = 100.0 * (i + 1);
        spec.altDetails.push_back(r);
    }
    return spec;
}

}  // namespace tv::test
