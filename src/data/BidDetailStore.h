#pragma once
// The Bid_Detail writes: those of the recalculation, the bill roll-up, the merge and the Excel
// import, and the cost statements' write-back to sundry-expense rows. Each amount statement keeps
// a query of its own with its SQL set once, so a loop of writes prepares it once and binds by
// position.
// Values are bound as given (the caller rounds them); keys bind as their QVariant type.
// Database errors throw tv::db::DbError.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QVariant>
#include <array>

namespace tv::data {

class BidDetailStore {
public:
    explicit BidDetailStore(tv::db::Connection& connection);

    // The eight amount columns (kAmountColumns order) of the row (BP_Cd, BD_DetailCd).
    // Answers the rows changed.
    int SetAmounts(const QVariant& part, const QVariant& detail, const std::array<double, 8>& values);
    // An item row: its total unit price and its four costs (M L E T).
    int SetItemAmounts(const QVariant& part, const QVariant& detail, double totalPrice,
                       const std::array<double, 4>& costs);
    // The amount or the remark of a sundry-expense row (kind "6").
    int SetSundryCost(qint64 part, qint64 detail, double tCost);
    int SetSundryMemo(qint64 part, qint64 detail, const QString& memo);

private:
    tv::db::Connection& db_;
    tv::db::Query amounts_;
    tv::db::Query item_;
    // Parameter positions: the eight amounts (kAmountColumns order), the part, the detail key.
    std::array<int, 10> amountsAt_{};
    std::array<int, 10> itemAt_{};
};

}  // namespace tv::data
