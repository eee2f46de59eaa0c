#pragma once
// A small incidental bid: part 1 with a group chain, a kind-"3" group, locked and unpriced rows
// and a sundry row; part 2 with one group and one item. Codes are 100, 200, ... per part.
//
//   part 1                                  BD_Qty  BD_TPrice  whole qty
//   100 G0 공종1 (L1, BD_TCost 1,000,000)        1
//   200   G0 철근콘크리트공사 (L2)               1
//   300     S0 거푸집 (L3)                      10      1,000        10
//   400     S0 철근가공조립 (L3)                10.5    2,000        10.5
//   500   G3 관급자재 (L2)                       1
//   600     S0 레미콘 타설 (L3)                  4        500         4
//   700   S7 PS 항목 (L2)                        1        100
//   800   S5 폐기물 처리 (L2)                    2        300
//   900   S0 물량없음 (L2)                       0         10
//   1000  S6 기타경비 (L1, sundry, BD_TCost 50,000: main ratio 0.05)
//   part 2: 100 G0 토목공종, 200 S0 터파기 (5 m3 at 3,000)
#include "support/BidBuilder.h"

namespace tv::test {

inline BidSpec IncidentalBidSpec() {
    BidSpec bid;
    bid.info.incidentYN = QStringLiteral("A");
    bid.info.coName = QStringLiteral("(주)한결건설");
    bid.info.coChiefName = QStringLiteral("박한결");
    bid.info.bidCloseDate = QStringLiteral("2024-03-05 14:30:00");
    bid.Mode(PriceMode::Priced).InputType(QStringLiteral("0"));
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사"))
        .Rows(QStringLiteral(R"(
            G0 공종1                |          | 식  | 1 | | cost=- - - 1000000
              G0 철근콘크리트공사    |          | 식  | 1
                S0 거푸집           | 합판 3회  | m2  | 10 | T=1000
                S0 철근가공조립      | HD13     | ton | 10.5 | T=2000
              G3 관급자재           |          | 식  | 1
                S0 레미콘 타설       | 25-24-15 | m3  | 4 | T=500
              S7 PS 항목            |          | 식  | 1 | T=100
              S5 폐기물 처리         |          | 톤  | 2 | T=300
              S0 물량없음           |          | m   | 0 | T=10
        )"))
        .SundryRows(QStringLiteral("기타경비 | 5 | 1 | | 3 | fixed=50000"));
    bid.Part(2, QStringLiteral("B"), QStringLiteral("토목공사")).Rows(QStringLiteral(R"(
            G0 토목공종 | | 식 | 1
              S0 터파기 | 토사 | m3 | 5 | T=3000
        )"));
    return bid;
}

}  // namespace tv::test
