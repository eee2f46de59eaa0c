#pragma once
// Statement loaders of the plain bids below format 6.5 whose every part carries its own rate
// rows: the statement of one part (Bid_Detail of BP_Cd) or of one alternative item
// (Alternative_Detail of AM_Cd, no last row), item rows weighted by their quantity multiplier.
// LoadContext::mainPart is the code, LoadContext::item says which table.
#include "data/costaccount/CostStatement.h"

namespace tv::costaccount {

// The common table expressions k, r and t of a scope statement (see the definition), shared by the
// statement of one part or item and the overall statement.
QString StatementSumsCtes();

void LoadScopeStatement(tv::db::Connection& db, LoadContext& context, std::vector<StatementRow>& rows,
                        StatementSums& sums);

}  // namespace tv::costaccount
