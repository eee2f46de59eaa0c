/*
 * Writes amounts, costs and remarks into Bid_Detail rows. The by-key updates (amounts_, item_) are
 * built with the store and the by-rowid ones on first use. Each Update sets its SQL once and looks
 * up its parameter positions once. Run then binds values by those positions and hands the
 * statement to RangeChecked, so an out-of-range amount is refused before anything is written. The
 * sundry-row statements are built on each call, and only the cost write goes through the range
 * check.
 */
#include "data/BidDetailStore.h"

#include "data/BidSchema.h"
#include "data/BillRow.h"
#include "data/RowChecks.h"
#include "data/u_SysLib.h"
#include "platform/db/Transaction.h"

#include <QStringList>

namespace tv::data {

namespace {

// Parameter names of the row key, shared by the key updates, Update's position lookup and the
// sundry statements.
const QString kPart = QStringLiteral("p_BP_Cd");
const QString kDetail = QStringLiteral("p_BD_DetailCd");

// ":p_<column>" for each amount column.
const std::array<QString, kAmountColumnCount>& AmountParams() {
    // Built on the first call and then reused: entry k is "p_" followed by amount column k, so a
    // column named X is bound as ":p_X".
    static const std::array<QString, kAmountColumnCount> params = [] {
        std::array<QString, kAmountColumnCount> p;
        for (int k = 0; k < kAmountColumnCount; ++k)
            p[size_t(k)] = QStringLiteral("p_") + AmountColumnNames()[size_t(k)];
        return p;
    }();
    return params;
}

const QString kRowid = QStringLiteral("p_RowId");

// "UPDATE Bid_Detail SET <col> = :p_<col>, ... WHERE <key or rowid>" for the amount columns from
// `first` on.
QString UpdateSql(int first, bool byRowid) {
    // Only the columns from `first` on are set, so the item update, which starts at kTPrice,
    // leaves the columns before it untouched.
    QStringList sets;
    for (int k = first; k < kAmountColumnCount; ++k)
        sets << AmountColumnNames()[size_t(k)] + QStringLiteral(" = :") + AmountParams()[size_t(k)];
    return QStringLiteral("UPDATE Bid_Detail SET ") + sets.join(QStringLiteral(", ")) +
           (byRowid ? QStringLiteral(" WHERE rowid = :p_RowId")
                    : QStringLiteral(" WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd"));
}

// Update::at has ten slots: one per amount column, then two for the key (part and detail, or the
// rowid and -1).
static_assert(kAmountColumnCount + 2 == 10, "the positions kept by BidDetailStore");

// Binds the amounts from the update's first column on and the row by position and runs it under
// the range rule. The query keeps its SQL from construction, so its statement is prepared once and
// reused.
template <typename Update>
int Run(Update& u, const QVariant& row, const QVariant& detail, const double* values) {
    // values[0] belongs to column `first`. For the item update the five values {totalPrice, M, L,
    // E, T cost} fill kTPrice and the four columns after it.
    for (int k = u.first; k < kAmountColumnCount; ++k) u.q.SetParamAt(u.at[size_t(k)], values[k - u.first]);
    u.q.SetParamAt(u.at[kAmountColumnCount], row);
    // The constructor fills `at` with -1 and only sets the last slot for key updates, so -1 here
    // marks a rowid update: the range check names the row by rowid and no detail is bound.
    if (u.at[kAmountColumnCount + 1] < 0) return RangeChecked(u.q, kTblBidDetail, WrittenRow::Rowid(row.toLongLong()));
    u.q.SetParamAt(u.at[kAmountColumnCount + 1], detail);
    return RangeChecked(u.q, kTblBidDetail, {row, detail});
}

}  // namespace

// Slots below `first` stay -1 and Run never reads them; positions are looked up by name once so
// that each write binds by index.
BidDetailStore::Update::Update(tv::db::Connection& connection, int first, bool byRowid) : q(connection), first(first) {
    q.SetSQL(UpdateSql(first, byRowid));
    at.fill(-1);
    for (int k = first; k < kAmountColumnCount; ++k) at[size_t(k)] = q.ParamIndex(AmountParams()[size_t(k)]);
    at[kAmountColumnCount] = q.ParamIndex(byRowid ? kRowid : kPart);
    if (!byRowid) at[kAmountColumnCount + 1] = q.ParamIndex(kDetail);
}

// The two by-key statements are prepared here, which relies on db_ being declared before amounts_
// and item_.
BidDetailStore::BidDetailStore(tv::db::Connection& connection)
    : db_(connection), amounts_(connection, kMPrice, false), item_(connection, kTPrice, false) {}

int BidDetailStore::SetAmounts(const QVariant& part, const QVariant& detail, const std::array<double, 8>& values) {
    return Run(amounts_, part, detail, values.data());
}

int BidDetailStore::SetItemAmounts(const QVariant& part, const QVariant& detail, double totalPrice,
                                   const std::array<double, 4>& costs) {
    // The order must follow the columns from kTPrice on: the total unit price, then the material,
    // labour, expense and total costs.
    const double values[5] = {totalPrice, costs[0], costs[1], costs[2], costs[3]};
    return Run(item_, part, detail, values);
}

int BidDetailStore::SetAmountsAt(qint64 rowid, const std::array<double, 8>& values) {
    // Made at the first call and kept for later calls, so a pass over many rows prepares the
    // statement once.
    if (!amountsByRowid_) amountsByRowid_ = std::make_unique<Update>(db_, kMPrice, true);
    // The empty QVariant for the detail is never bound, because a rowid update has -1 in that
    // slot.
    return Run(*amountsByRowid_, rowid, {}, values.data());
}

int BidDetailStore::SetItemAmountsAt(qint64 rowid, double totalPrice, const std::array<double, 4>& costs) {
    if (!itemByRowid_) itemByRowid_ = std::make_unique<Update>(db_, kTPrice, true);
    const double values[5] = {totalPrice, costs[0], costs[1], costs[2], costs[3]};
    return Run(*itemByRowid_, rowid, {}, values);
}

// Built on each call. The BD_Kind condition limits the write to sundry rows, so a key naming a row
// of another kind changes 0 rows.
int BidDetailStore::SetSundryCost(qint64 part, qint64 detail, double tCost) {
    tv::db::Query q(db_);
    q.SetSQL(QStringLiteral("UPDATE Bid_Detail SET BD_TCost = :p_TCost "
                            "WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd AND BD_Kind = %1")
                 .arg(KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_TCost"), tCost);
    q.SetParam(kPart, part);
    q.SetParam(kDetail, detail);
    // Checked like the amount writes: a cost out of range is refused and named by (part, detail).
    return RangeChecked(q, kTblBidDetail, {part, detail});
}

int BidDetailStore::SetSundryMemo(qint64 part, qint64 detail, const QString& memo) {
    tv::db::Query q(db_);
    q.SetSQL(QStringLiteral("UPDATE Bid_Detail SET BD_Memo = :p_Memo "
                            "WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd AND BD_Kind = %1")
                 .arg(KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_Memo"), memo);
    q.SetParam(kPart, part);
    q.SetParam(kDetail, detail);
    // A remark is text, so it is run directly without the range check.
    return q.ExecSQL();
}

}  // namespace tv::data
