#pragma once
// Every write to Alternative_Detail: the rows of an alternative item's bill, its sundry-expense
// rows (kind "6") and the amounts and remarks the cost statements write back to them.
// Each call runs its statements as they come (callers hold the transaction); database errors
// throw tv::db::DbError. A value out of the range of amounts is refused (RangeChecked): a
// tv::data::RangeFault names the row, and the row is not written. Counts answered are the rows
// changed.
#include "data/altinci/AlterBid.h"

namespace tv::db {
class Connection;
}

namespace tv::altinci {

class AlterDetailStore {
public:
    explicit AlterDetailStore(tv::db::Connection& db) : db_(db) {}

    // Every column of each row, on one prepared statement.
    void Insert(const std::vector<AlterDetailRow>& rows);
    // Sundry-expense rows of item `amCd` (class "S", kind "6", level 1) with only their code,
    // place, name, unit, base (sumPQty) and rate (qty; none when not above 0).
    void InsertSundryRows(qint64 amCd, const std::vector<AlterDetailRow>& rows);
    // Place, name, size, unit, base, rate, memo and the four amounts (also as the four unit
    // prices) of the row with the row's AM_Cd and AD_DetailCd.
    int UpdateSundryRow(const AlterDetailRow& row);
    int SetCode(qint64 amCd, qint64 from, qint64 to);
    // The amount or the remark of a sundry-expense row.
    int SetSundryCost(qint64 amCd, qint64 detailCd, double tCost);
    int SetSundryMemo(qint64 amCd, qint64 detailCd, const QString& memo);

    void DeleteItemRows(qint64 amCd);  // every row of the item
    void DeleteSundryRows(qint64 amCd);
    int DeleteRow(qint64 amCd, qint64 detailCd);

private:
    tv::db::Connection& db_;
};

}  // namespace tv::altinci
