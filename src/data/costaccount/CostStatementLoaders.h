#pragma once
// Statement loaders of the plain bids below format 6.5 whose every part carries its own rate
// rows: the statement of one part (Bid_Detail of BP_Cd) or of one alternative item
// (Alternative_Detail of AM_Cd, no last row), item rows weighted by their quantity multiplier
// (a missing multiplier counts as 1). LoadContext::mainPart is the code, LoadContext::item says
// which table.
//
// A load has two steps. A scan reads the bill rows once for the sums of the item rows (exact
// sums, ExactSum, so that they do not depend on the order in which rows are read) and the row
// ids of the few statement rows (rate rows and the level-1 rows of places 4 and 6); no step of the
// cost account changes either, so the loads of one operation scan once. The statement query then
// reads those few rows by row id and takes the scan's sums as parameters.
#include "data/costaccount/CostStatement.h"

#include <QVariant>
#include <map>
#include <utility>

namespace tv::db {
class Query;
}

namespace tv::costaccount {

// What one scan found: the sums of the item rows and the row ids (JSON arrays) of the statement
// rows in Bid_Detail and in Alternative_Detail.
struct BillScan {
    std::vector<double> sums;  // in the order of the statement's sum parameters; NaN for a missing code
    QString partRows = QStringLiteral("[]"), itemRows = QStringLiteral("[]");
};
using ScopeKey = std::pair<bool, qint64>;  // (alternative item, code)

struct BillScans {
    std::map<ScopeKey, BillScan> scopes;  // each part and item that has rows
    BillScan all;                         // every row read
};
// One pass over the Bid_Detail rows that `partWhere` keeps (an SQL condition; empty: none) and
// the Alternative_Detail rows that `itemWhere` keeps, with the values of its parameters.
BillScans ScanBill(tv::db::Connection& db, const QString& partWhere, const QString& itemWhere,
                   const std::vector<std::pair<QString, QVariant>>& params = {});

// The common table expressions i (a scan's sums, each rounded to the won, and sd, DirectRest), s
// (the statement rows by row id), k, r (the rate rows) and t (what the sum rows add: the rate rows
// by place, each at its whole won, and nt the net total [계]), shared by the statement of one scope
// and the overall statement; BindScan gives them their values.
QString StatementSumsCtes();
void BindScan(tv::db::Query& q, const BillScan& scan);

// A scan kept in, and taken from, a load context.
void KeepScan(LoadContext& context, const BillScan& scan);
BillScan ScanOf(const LoadContext& context);

// A row of the statement queries of these loaders: position, class, code, name, amount and kind
// (qz_Pos, qz_Class, qz_DetailCd, qz_Name, qz_SumTCost rounded to the won, a zero sum showing
// empty; qz_Kind), placed (StatementRow::Place).
StatementRow ReadStatementRow(const tv::db::Query& q);

void LoadScopeStatement(tv::db::Connection& db, LoadContext& context, std::vector<StatementRow>& rows,
                        StatementSums& sums);

}  // namespace tv::costaccount
