/*
 * Builds the specification incidental tests start from: the plain incidental bid plus five
 * subcontract masters and thirteen detail rows, so each test opens a bid with those subcontracts
 * already stored. Master 1 fills every descriptive field while the others give little beyond code,
 * part and company. The row lambda turns one line of arguments into a detail record, and parent
 * codes tie each row to its group.
 */
#pragma once
// The incidental bid with subcontracts already stored:
//   1 (part 1): 100 G 8,200 | 200 G 5,200 | 300 S qty 5 at 900 = 4,500 | 400 S kind "2" qty 1 = 700 |
//               500 G kind "3" 2,000 | 600 S qty 4 at 500 = 2,000 | 800 S kind "8" qty 1 = 1,000 |
//               1000 S kind "6" 40,000; IM_ExceptMoney 5,000, IM_ParValue 1,234,567,890
//   2 (part 1): 100 G, 200 G 2,700 | 300 S qty 3 at 900 = 2,700
//   3 (part 2): 200 S qty 1 = 100
//   4 (part 1): no rows; 5 (part 1): only the sundry row 1000 at 1,000
#include "support/IncidentalBid.h"

namespace incitest {

inline tv::test::BidSpec PresetSpec() {
    using tv::test::IncDetailRow;
    using tv::test::IncMasterRow;
    tv::test::BidSpec bid = tv::test::IncidentalBidSpec();
    IncMasterRow m1{.imCd = 1,
                    .bpCd = 1,
                    .coName = QStringLiteral("(주)대들보건설"),
                    .reprName = QStringLiteral("김대들"),
                    .licKind = QStringLiteral("철근콘크리트공사업"),
                    .parValue = 1234567890,
                    .selectMethod = QStringLiteral("지명경쟁"),
                    .gongJong = QStringLiteral("골조공사"),
                    .unit = QStringLiteral("1식"),
                    .exceptMoney = 5000,
                    .remark = QStringLiteral("협력업체")};
    IncMasterRow m2{
        .imCd = 2, .bpCd = 1, .coName = QStringLiteral("한빛거푸집(주)"), .reprName = QStringLiteral("이한빛")};
    IncMasterRow m3{.imCd = 3, .bpCd = 2, .coName = QStringLiteral("터전토건"), .reprName = QStringLiteral("최터전")};
    IncMasterRow m4{.imCd = 4, .bpCd = 1, .coName = QStringLiteral("빈업체")};
    IncMasterRow m5{.imCd = 5, .bpCd = 1, .coName = QStringLiteral("잡비만업체")};
    bid.incMasters = {m1, m2, m3, m4, m5};
    // Arguments run master, code, parent code, class, kind, level, name, quantity, unit price,
    // amount; class and kind are Latin-1 letters.
    auto row = [](qint64 im, qint64 code, qint64 pcd, const char* cls, const char* kind, int level, const QString& name,
                  double qty, double price, double cost) {
        IncDetailRow r;
        r.imCd = im;
        r.detailCd = code;
        r.pCd = pcd;
        r.cls = QString::fromLatin1(cls);
        r.kind = QString::fromLatin1(kind);
        r.level = level;
        r.name = name;
        r.qty = qty;
        r.tPrice = price;
        r.tCost = cost;
        // Only kind "6" rows, the sundry ones, get position "3"; every other row keeps the
        // default.
        if (r.kind == QLatin1String("6")) r.sundryPos = QStringLiteral("3");
        return r;
    };
    // Item amounts are quantity times price, 5 x 900 = 4,500 and 4 x 500 = 2,000, and group 200 of
    // master 2 matches its single item at 2,700.
    bid.incDetails = {
        row(1, 100, 0, "G", "0", 1, QStringLiteral("공종1"), 1, 8200, 8200),
        row(1, 200, 100, "G", "0", 2, QStringLiteral("철근콘크리트공사"), 1, 5200, 5200),
        row(1, 300, 200, "S", "0", 3, QStringLiteral("거푸집"), 5, 900, 4500),
        row(1, 400, 200, "S", "2", 3, QStringLiteral("철근가공조립"), 1, 700, 700),
        row(1, 500, 100, "G", "3", 2, QStringLiteral("관급자재"), 1, 2000, 2000),
        row(1, 600, 500, "S", "0", 3, QStringLiteral("레미콘 타설"), 4, 500, 2000),
        row(1, 800, 100, "S", "8", 2, QStringLiteral("폐기물 처리"), 1, 1000, 1000),
        row(1, 1000, 0, "S", "6", 1, QStringLiteral("기타경비"), 1, 40000, 40000),
        row(2, 100, 0, "G", "0", 1, QStringLiteral("공종1"), 1, 2700, 2700),
        row(2, 200, 100, "G", "0", 2, QStringLiteral("철근콘크리트공사"), 1, 2700, 2700),
        row(2, 300, 200, "S", "0", 3, QStringLiteral("거푸집"), 3, 900, 2700),
        row(3, 200, 100, "S", "0", 2, QStringLiteral("터파기"), 1, 100, 100),
        row(5, 1000, 0, "S", "6", 1, QStringLiteral("기타경비"), 1, 1000, 1000),
    };
    return bid;
}

}  // namespace incitest
