#include "data/BidDetailStore.h"

#include "data/BillRow.h"

#include <QStringList>

namespace tv::data {

namespace {

const QString kPart = QStringLiteral("p_BP_Cd");
const QString kDetail = QStringLiteral("p_BD_DetailCd");

// ":p_<column>" for each amount column.
const std::array<QString, kAmountColumnCount>& AmountParams() {
    static const std::array<QString, kAmountColumnCount> params = [] {
        std::array<QString, kAmountColumnCount> p;
        for (int k = 0; k < kAmountColumnCount; ++k)
            p[size_t(k)] = QStringLiteral("p_") + AmountColumnNames()[size_t(k)];
        return p;
    }();
    return params;
}

// "UPDATE Bid_Detail SET <col> = :p_<col>, ... WHERE <key>" for the amount columns from `first` on.
QString UpdateSql(int first) {
    QStringList sets;
    for (int k = first; k < kAmountColumnCount; ++k)
        sets << AmountColumnNames()[size_t(k)] + QStringLiteral(" = :") + AmountParams()[size_t(k)];
    return QStringLiteral("UPDATE Bid_Detail SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd");
}

// Binds the amounts from `first` on and the key by position and runs the update. The query
// keeps its SQL from construction, so its statement is prepared once and reused.
int Run(tv::db::Query& q, const std::array<int, kAmountColumnCount + 2>& at, const QVariant& part,
        const QVariant& detail, int first, const double* values) {
    for (int k = first; k < kAmountColumnCount; ++k) q.SetParamAt(at[size_t(k)], values[k - first]);
    q.SetParamAt(at[kAmountColumnCount], part);
    q.SetParamAt(at[kAmountColumnCount + 1], detail);
    return q.ExecSQL();
}

// The parameter positions of an update from UpdateSql(first): the amounts in kAmountColumns
// order (those before `first` unused), then the part and the detail key.
static_assert(kAmountColumnCount + 2 == 10, "the positions kept by BidDetailStore");

std::array<int, kAmountColumnCount + 2> ParamPositions(const tv::db::Query& q, int first) {
    std::array<int, kAmountColumnCount + 2> at{};
    at.fill(-1);
    for (int k = first; k < kAmountColumnCount; ++k) at[size_t(k)] = q.ParamIndex(AmountParams()[size_t(k)]);
    at[kAmountColumnCount] = q.ParamIndex(kPart);
    at[kAmountColumnCount + 1] = q.ParamIndex(kDetail);
    return at;
}

}  // namespace

BidDetailStore::BidDetailStore(tv::db::Connection& connection)
    : db_(connection), amounts_(connection), item_(connection) {
    amounts_.SetSQL(UpdateSql(kMPrice));
    item_.SetSQL(UpdateSql(kTPrice));
    amountsAt_ = ParamPositions(amounts_, kMPrice);
    itemAt_ = ParamPositions(item_, kTPrice);
}

int BidDetailStore::SetAmounts(const QVariant& part, const QVariant& detail, const std::array<double, 8>& values) {
    return Run(amounts_, amountsAt_, part, detail, kMPrice, values.data());
}

int BidDetailStore::SetItemAmounts(const QVariant& part, const QVariant& detail, double totalPrice,
                                   const std::array<double, 4>& costs) {
    const double values[5] = {totalPrice, costs[0], costs[1], costs[2], costs[3]};
    return Run(item_, itemAt_, part, detail, kTPrice, values);
}

int BidDetailStore::SetSundryCost(qint64 part, qint64 detail, double tCost) {
    tv::db::Query q(db_);
    q.SetSQL(QStringLiteral("UPDATE Bid_Detail SET BD_TCost = :p_TCost "
                            "WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd AND BD_Kind = %1")
                 .arg(KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_TCost"), tCost);
    q.SetParam(kPart, part);
    q.SetParam(kDetail, detail);
    return q.ExecSQL();
}

int BidDetailStore::SetSundryMemo(qint64 part, qint64 detail, const QString& memo) {
    tv::db::Query q(db_);
    q.SetSQL(QStringLiteral("UPDATE Bid_Detail SET BD_Memo = :p_Memo "
                            "WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd AND BD_Kind = %1")
                 .arg(KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_Memo"), memo);
    q.SetParam(kPart, part);
    q.SetParam(kDetail, detail);
    return q.ExecSQL();
}

}  // namespace tv::data
