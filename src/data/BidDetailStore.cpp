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
        for (int k = 0; k < kAmountColumnCount; ++k) p[size_t(k)] = QStringLiteral("p_") + AmountColumnNames()[size_t(k)];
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

int Run(tv::db::Query& q, const QString& sql, const QVariant& part, const QVariant& detail, int first,
        const double* values) {
    q.SetSQL(sql);  // the same text keeps the prepared statement
    for (int k = first; k < kAmountColumnCount; ++k) q.SetParam(AmountParams()[size_t(k)], values[k - first]);
    q.SetParam(kPart, part);
    q.SetParam(kDetail, detail);
    return q.ExecSQL();
}

}  // namespace

BidDetailStore::BidDetailStore(tv::db::Connection& connection) : amounts_(connection), item_(connection) {}

int BidDetailStore::SetAmounts(const QVariant& part, const QVariant& detail, const std::array<double, 8>& values) {
    static const QString sql = UpdateSql(kMPrice);
    return Run(amounts_, sql, part, detail, kMPrice, values.data());
}

int BidDetailStore::SetItemAmounts(const QVariant& part, const QVariant& detail, double totalPrice,
                                   const std::array<double, 4>& costs) {
    static const QString sql = UpdateSql(kTPrice);
    const double values[5] = {totalPrice, costs[0], costs[1], costs[2], costs[3]};
    return Run(item_, sql, part, detail, kTPrice, values);
}

}  // namespace tv::data
