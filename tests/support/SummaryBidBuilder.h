#pragma once
// Bid-builder helpers for the alternative items and the subcontracts that the summary tables
// read: an alternative item's bill from compact rows (BidBuilder.h), and subcontracts of bill rows.
//
//   tv::test::AddAlternativeItem(bid, 900, "B", "대안 옹벽공", R"(
//       G0 옹벽       | | 식 | 2
//         S0 콘크리트 | | m3 | 3 | 1000 0 0
//   )");
//   tv::test::AddSubcontract(bid, 1, 1, "가람건설", {{300, 2, 700}});
#include "support/BidBuilder.h"

#include <cmath>
#include <vector>

namespace tv::test {

// Adds Alternative_Master row `amCd` and its Alternative_Detail rows (codes 100, 200, ...).
// AD_SumPQty is the product of the ancestor groups' quantities (spq= overrides); costs are those
// given by cost=, else items qty x price per component (the total from M + L + E, or T= alone)
// truncated to won, and groups their own quantity times the sum of their children.
inline void AddAlternativeItem(BidSpec& bid, qint64 amCd, const QString& partCd, const QString& name,
                               const QString& compactRows, const QString& memo = {}) {
    bid.altMasters.push_back({amCd, partCd, name, memo});
    const std::vector<BillRow> rows = ParseRows(compactRows);
    std::vector<AltDetailRow> out(rows.size());
    std::vector<double> qtyAt(12, 1.0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const BillRow& r = rows[i];
        AltDetailRow& a = out[i];
        a.detailCd = r.code ? *r.code : qint64(100 * (i + 1));
        a.amCd = amCd;
        a.cls = r.cls;
        a.kind = r.kind;
        a.level = r.level;
        a.name = r.name;
        a.size = r.size;
        a.unit = r.unit;
        a.qty = r.qty;
        a.memo = r.memo;
        double spq = 1;
        for (int l = 1; l < r.level; ++l) spq *= qtyAt[l];
        a.sumPQty = r.sumPQty ? *r.sumPQty : spq;
        if (r.cls == QLatin1String("G")) qtyAt[r.level] = r.qty;
        a.m = r.m;
        a.l = r.l;
        a.e = r.e;
        a.t = r.t;
        if (r.costsGiven) {
            a.mCost = r.mCost;
            a.lCost = r.lCost;
            a.eCost = r.eCost;
            a.tCost = r.tCost;
        } else if (r.cls == QLatin1String("S")) {
            const double m = std::trunc(r.qty * r.m.value_or(0)), l = std::trunc(r.qty * r.l.value_or(0)),
                         e = std::trunc(r.qty * r.e.value_or(0));
            a.mCost = m;
            a.lCost = l;
            a.eCost = e;
            a.tCost = r.t && !r.m && !r.l && !r.e ? std::trunc(r.qty * *r.t) : m + l + e;
        }
    }
    // Groups: their quantity times the sum of the rows one level below them, bottom up.
    for (size_t i = rows.size(); i-- > 0;) {
        if (rows[i].cls != QLatin1String("G") || rows[i].costsGiven) continue;
        double sum[4] = {0, 0, 0, 0};
        for (size_t j = i + 1; j < rows.size() && rows[j].level > rows[i].level; ++j) {
            if (rows[j].level != rows[i].level + 1) continue;
            sum[0] += out[j].mCost.value_or(0);
            sum[1] += out[j].lCost.value_or(0);
            sum[2] += out[j].eCost.value_or(0);
            sum[3] += out[j].tCost.value_or(0);
        }
        out[i].mCost = std::trunc(rows[i].qty * sum[0]);
        out[i].lCost = std::trunc(rows[i].qty * sum[1]);
        out[i].eCost = std::trunc(rows[i].qty * sum[2]);
        out[i].tCost = std::trunc(rows[i].qty * sum[3]);
    }
    bid.altDetails.insert(bid.altDetails.end(), out.begin(), out.end());
}

// One line of a subcontract: the bill row it takes, its quantity and unit price.
struct SubcontractLine {
    qint64 detailCd = 0;
    double qty = 0, tPrice = 0;
};

// Adds Incidental_Master row `imCd` on part `bpCd` and one Incidental_Detail row per line, its
// amount TruncWon(qty x price).
inline void AddSubcontract(BidSpec& bid, qint64 imCd, qint64 bpCd, const QString& coName,
                           const std::vector<SubcontractLine>& lines) {
    IncMasterRow m;
    m.imCd = imCd;
    m.bpCd = bpCd;
    m.coName = coName;
    bid.incMasters.push_back(m);
    for (const SubcontractLine& line : lines) {
        IncDetailRow d;
        d.detailCd = line.detailCd;
        d.imCd = imCd;
        d.qty = line.qty;
        d.tPrice = line.tPrice;
        d.tCost = std::trunc(line.qty * line.tPrice);
        bid.incDetails.push_back(d);
    }
}

// The bid of the summary tests, with amounts worked out by hand:
//   part 1 "A" 건축공사 (N): 공종1 (group of quantity 2: 거푸집 3 m2 at 1000/200/0 and the group 세부
//     with 철근 at 500/0/0, memo "철근메모"), 관급 (kind 7, expense 100), PS항목 (kind 4, material
//     5000, memo "PS메모"), 폐기물 (kind 5, 2 t at expense 300) and a kind-1 row 지급자재;
//   part 2 "B" 토목공사 (Y): 토공 10 m3 at labour 100;
//   part 3 "C" 설비공사 (N): only a kind-1 row, so no summed rows;
//   alternative item 900 "B" 대안 옹벽공: 옹벽 (group of quantity 2 with 콘크리트 3 m3 at 1000)
//     and 대안PS (kind 4, expense 50).
// Weighted part sums: part 1 M 7000 L 1200 E 100 T 8300, part 2 L 1000 T 1000, item M 6000.
inline BidSpec SummaryFixtureSpec(const QString& kind = QStringLiteral("0")) {
    BidSpec bid;
    bid.Kind(kind).InputType(QStringLiteral("1")).Mode(PriceMode::Priced);
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
        G0 공종1       |          | 식 | 2
          S0 거푸집    | 합판 3회 | m2 | 3 | 1000 200 0
          G0 세부      |          | 식 | 1
            S0 철근    | SD400    | ton | 1 | 500 0 0 | memo=철근메모
        S7 관급        |          | 식 | 1 | 0 0 100
        S4 PS항목      |          | 식 | 1 | 5000 0 0 | memo=PS메모
        S5 폐기물      |          | 톤 | 2 | 0 0 300
        S1 지급자재    |          | 식 | 1 | 700 0 0
    )"));
    bid.Part(2, QStringLiteral("B"), QStringLiteral("토목공사"), QStringLiteral("Y")).Rows(QStringLiteral(R"(
        S0 토공        |          | m3 | 10 | 0 100 0
    )"));
    bid.Part(3, QStringLiteral("C"), QStringLiteral("설비공사")).Rows(QStringLiteral(R"(
        S1 배관자재    |          | 식 | 1 | 300 0 0
    )"));
    AddAlternativeItem(bid, 900, QStringLiteral("B"), QStringLiteral("대안 옹벽공"), QStringLiteral(R"(
        G0 옹벽        |          | 식 | 2
          S0 콘크리트  |          | m3 | 3 | 1000 0 0
        S4 대안PS      |          | 식 | 1 | 0 0 50
    )"),
                       QStringLiteral("대안메모"));
    bid.FillCompany();
    return bid;
}

}  // namespace tv::test
