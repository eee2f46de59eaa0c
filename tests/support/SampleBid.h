#pragma once
// Ready-made bids: the sample bid from the CSV files of assets/sample, a small "mini bid"
// and large bids of the sample's shape.
#include "support/BidBuilder.h"

namespace tv::test {

// The folder of bill-items.csv and sundry-rows.csv: $TENVORA_TEST_DATA when set, else the
// source tree's assets/sample.
QString SampleDataFolder();

struct SampleOptions {
    QString bidKind = QStringLiteral("0");  // "1": assessed (sundry rows carry their marks B C D F)
    PriceMode mode = PriceMode::AsIssued;
    QString fileVer = QStringLiteral("6.5");
    QString inputType = QStringLiteral("1");
};

// 한별시 복합문화센터 신축공사: 4 parts (A 건축 1, B 토목 2, C 기계설비 3, D 전기 4), 476 bill
// rows (69 groups, 407 items) with codes 100, 200, ... per part, and 19 sundry-expense rows in
// part 1 after its last bill code; ACODE (35 codes) and Bid_EstimateInfo (35 work types;
// types 7 and 33 divided by 1.14 and 0.61, the others by 0.93) from format 4 on. Company and
// part writer fields empty, as issued (BidSpec::FillCompany fills them).
// Throws std::runtime_error when the files cannot be read.
BidSpec SampleBid(const SampleOptions& options = {}, const QString& dataFolder = {});

// A small bid (format "5", kind "0", split prices, prices entered, costs empty, so opening it
// recalculates). Bid_Info: BI_ConstCd "C24001_01", BI_EmCd "9", BI_IncidentYN "a",
// BI_ConDay 300, company filled. QZ_Loop 1..3.
//   part 1 "A" 건축공사 (BP_AlterYN "N", writer filled):
//     100 G0 L1 공종1 qty 2
//       110 S0 L2 철근콘크리트 qty 3, M 1000.5 L 200 E 0, work type 1
//       120 S5 L2 폐기물 처리 qty 1, M 10 L 0 E 5, work type 0
//     200 G0 L1 공종2 qty 1
//       210 G0 L2 세부공종 qty 1
//         211 S0 L3 거푸집 qty 1, M 100, code A01 with standard prices 101/0/0 (fails the
//             performance-price check), 주요자재, work type 1
//       220 G4 L2 무대기계설비 (PS) qty 1
//         221 S7 L3 무대 상부기계 qty 1, M 50
//       230 S2 L2 레미콘 qty 10, M 98400 (government-supplied; costs stored)
//     900 sundry row 간접노무비, rate 14.6, base code 2, place 2
//   part 2 "B" 토목공사 (BP_AlterYN "Y", BP_MakerName empty):
//     100 G0 L1 토공 qty 1
//       110 S0 L2 터파기 qty 2, no prices
//       120 S0 L2 되메우기 qty 1.5, total unit price 1000
// ACODE: A01; Bid_EstimateInfo: work type 1 from the file prices.
BidSpec MiniBid();

// A bid of exactly `billRows` bill rows (at least 1) of the sample's shape: each part repeats
// the sample part's top-level subtrees in turn (the last one cut to fit), parts sized in the
// sample's proportions; codes 100, 200, ... per part; the sample's sundry rows in part 1.
BidSpec LargeBid(int billRows, PriceMode mode = PriceMode::AsIssued, const QString& dataFolder = {});

}  // namespace tv::test
