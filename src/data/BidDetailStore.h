#pragma once
// The Bid_Detail writes: those of the recalculation, the bill roll-up, the merge and the Excel
// import, and the cost statements' write-back to sundry-expense rows. Each amount statement keeps
// a query of its own with its SQL set once, so a loop of writes prepares it once and binds by
// position.
// Values are bound as given (the caller rounds them); keys bind as their QVariant type. A value
// out of the range of amounts (InAmountRange) is refused: tv::data::RangeFault names the row and
// column as the opening's check would, and nothing is written. Database errors throw
// tv::db::DbError.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QVariant>
#include <array>
#include <memory>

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
    // The same two writes of the row with the given rowid (read with the row), which spares the
    // search of the key's index in a pass over many rows.
    int SetAmountsAt(qint64 rowid, const std::array<double, 8>& values);
    int SetItemAmountsAt(qint64 rowid, double totalPrice, const std::array<double, 4>& costs);
    // The amount or the remark of a sundry-expense row (kind "6").
    int SetSundryCost(qint64 part, qint64 detail, double tCost);
    int SetSundryMemo(qint64 part, qint64 detail, const QString& memo);

private:
    // One update statement, prepared once; its parameter positions: the eight amounts
    // (kAmountColumns order), then the part and the detail key, or the rowid and -1.
    struct Update {
        Update(tv::db::Connection& connection, int first, bool byRowid);
        tv::db::Query q;
        int first;
        std::array<int, 10> at{};
    };

    tv::db::Connection& db_;
    Update amounts_;
    Update item_;
    std::unique_ptr<Update> amountsByRowid_;  // made at their first use
    std::unique_ptr<Update> itemByRowid_;
};

}  // namespace tv::data
