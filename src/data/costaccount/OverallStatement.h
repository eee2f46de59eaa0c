#pragma once
// The overall cost statement of a plain bid whose parts carry their own rate rows, in the three
// views of an alternative bid (OverallView): the rows of the parts and items of the view summed
// as one statement, rate rows of places 1 to 3 of the same name merged (the smallest code),
// position-4 and position-7 rows one per name (the largest code), a merged row adding the
// whole-won figures of its rows as the sum rows do. Read-only: its rows write nothing. Before it
// is shown the first VAT row of every part and item of the view is brought up to date by that
// part's or item's own statement (RecalcVat); a VAT one won off stays.
#include "data/costaccount/CostStatement.h"
#include "data/costaccount/CostStatementLoaders.h"
#include "data/costaccount/SummaryTables.h"

#include <optional>

namespace tv::costaccount {

struct StatementScope {
    qint64 code = 0;
    bool item = false;  // an alternative item
};
// The parts ("N" parts only in the alternative view) and then the items of a view.
std::vector<StatementScope> OverallScopes(tv::db::Connection& db, OverallView view);
// Brings the first VAT row of every part and item of the view up to date by its own statement
// (CostStatement::RecalcFirstVat), in one transaction, after one scan of the bill for all of them.
// Answers that scan of the whole view (what the overall statement
// reads next), or nothing when the view has no part or item.
std::optional<BillScan> RecalcVat(tv::db::Connection& db, const TBid_Info& info, OverallView view);
// With `scan` (of RecalcVat) the first load reads only the statement rows; later loads scan.
StatementLoader OverallLoader(OverallView view, std::optional<BillScan> scan = {});
// The printed line under the title: "원안입찰(원안부분+대안부분 )" and the others.
QString OverallPrintCaption(OverallView view);
// The text of the failed RecalcVat.
QString NoScopeMessage();

}  // namespace tv::costaccount
