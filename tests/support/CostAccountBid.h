#pragma once
// The small plain bid of the cost-account tests: items of 400,000,000 material, 300,000,000
// labour and 100,000,000 expense (800,000,000 in all) over two parts, a construction period of
// 730 days and the rate rows of the main part listed below, every stored amount empty.
//
// Worked by hand (no 관급, no purchase tax): 간접노무비 43,500,000; 산재보험료 12,881,250;
// 산업안전보건관리비 13,020,000; 기타경비 42,400,000; 공사이행보증서발급수수료 10,200,000;
// [계] 922,001,250; 일반관리비 55,320,075; [총합계] 977,321,325; 부가가치세 97,732,132;
// [도급비계] 1,075,053,457.
#include "support/BidBuilder.h"

namespace tv::test {

inline BidSpec PlainCostBid() {
    BidSpec bid;
    bid.info.conDay = 730;
    bid.Mode(PriceMode::Priced).FillCompany();
    bid.Part(1, "A", "건축공사")
        .Rows(R"(
            G0 골조공사
              S0 철근콘크리트 | | 식 | 1 | 250000000 200000000 100000000
              S0 수입자재     | | 식 | 1 | 50000000 0 0
        )")
        .Part(2, "B", "무대설비")
        .Rows(R"(
            S7 무대기계 | | 식 | 1 | 100000000 100000000 0
        )");
    bid.PartByCd(1).govSupp = 0;
    bid.PartByCd(2).govSupp = 0;
    bid.SundryRows(R"(
        간접노무비                 | 14.5 | 2 |   | 2
        산재보험료                 | 3.75 | 1 |   | 3
        산업안전보건관리비         | 1.86 | 3 |   | 3
        기타경비                   | 5.3  | 4 |   | 3
        공사이행보증서발급수수료   | 0.1  | 10|   | 3
        공사손해보험료             |      | 7 |   | 3
        작업부산물                 |      | 0 |   | 3
        일반관리비                 | 6    | 9 |   | 4
        부가가치세                 | 10   | 5 |   | 6 | mark=H
    )");
    return bid;
}

// The plain bid with its main part in groups of quantity 0.5 and 1.5, whose weighted sums carry
// half a won, and an excluded row. Worked by hand, each sum of item rows rounded to the won
// (halves away from zero) and each sum row adding the rows it covers: 직접재료비 300,000,002;
// 직접노무비 200,000,006.5 -> 200,000,007; 산출경비 50,000,009.5 -> 50,000,010; 간접노무비
// 29,000,001; 산재보험료 8,587,500; 산업안전보건관리비 9,300,000; 기타경비 29,150,001;
// 공사이행보증서발급수수료 9,700,000; [계] 635,737,521; 일반관리비 38,144,251; 제요율적용제외공종
// 500,000.5 -> 500,001; [총합계] 674,381,773; 부가가치세 67,438,177; [도급비계] 741,819,950.
inline BidSpec HalfWonCostBid() {
    BidSpec bid = PlainCostBid();
    bid.PartByCd(1).rows = ParseRows(QStringLiteral(R"(
        G0 골조공사 | | 식 | 0.5
          S0 철근콘크리트 | | 식 | 1 | 250000001 200000007 100000019
        G0 마감공사 | | 식 | 1.5
          S0 수입자재 | | 식 | 1 | 50000001 2 0
        G0 폐기물 | | 식 | 0.5
          S5 폐기물처리 | | 식 | 1 | | cost=0 0 0 1000001
    )"));
    return bid;
}

}  // namespace tv::test
