#pragma once
// One Bid_Detail row as the bill readers keep it, and the rule that makes an item row's costs
// from its quantity and unit prices.
#include "data/u_SysLib.h"

#include <QString>
#include <QtGlobal>
#include <array>

namespace tv::data {

// The eight amount columns of Bid_Detail: the M L E T unit prices, then the M L E T costs
// (material, labour, expense, total). BillRow::values and BidDetailStore use this order.
inline constexpr int kAmountColumnCount = 8;
inline constexpr const char* kAmountColumns[kAmountColumnCount] = {
    "BD_MPrice", "BD_LPrice", "BD_EPrice", "BD_TPrice", "BD_MCost", "BD_LCost", "BD_ECost", "BD_TCost"};
enum AmountIndex : int { kMPrice, kLPrice, kEPrice, kTPrice, kMCost, kLCost, kECost, kTCost };
// kAmountColumns as texts; the bill grids name their stored-value columns so too.
inline const std::array<QString, kAmountColumnCount>& AmountColumnNames() {
    static const std::array<QString, kAmountColumnCount> names = [] {
        std::array<QString, kAmountColumnCount> n;
        for (int k = 0; k < kAmountColumnCount; ++k) n[size_t(k)] = QLatin1String(kAmountColumns[k]);
        return n;
    }();
    return names;
}

struct BillRow {
    QString detailCd, bpCd, pCd, cls, kind, sundryPos, acode, name, size, unit, memo;
    qint64 level = 0;
    double qty = 0;
    std::array<double, kAmountColumnCount> values{};  // in kAmountColumns order
};

// An item row's costs: material, labour and expense each TruncWon(qty * price); the total the
// sum of those three when the split prices were entered, else TruncWon(qty * total price).
// `prices` are M L E T.
inline std::array<long double, 4> ItemCosts(long double qty, const std::array<long double, 4>& prices,
                                            bool splitPrices) {
    std::array<long double, 4> c{TruncWon(qty * prices[0]), TruncWon(qty * prices[1]), TruncWon(qty * prices[2]), 0};
    c[3] = splitPrices ? c[0] + c[1] + c[2] : TruncWon(qty * prices[3]);
    return c;
}

}  // namespace tv::data
