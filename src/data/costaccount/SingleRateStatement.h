#pragma once
// The cost statement of plain bids below format 6.5: one rate per rate row, codes 1 to 4 only
// (bases L, DL, M+DL+G and M+DL+CE, no second rate, no 1.2 rule), raised but never lowered
// after an accepted edit; activation only recomputes the rows after [총합계]. Its grid shows one
// rate column: "%" on codes 5 and 6, "% 이상" on other codes with a rate, nothing on code 7 and
// on the merged position-4 rows.
#include "data/costaccount/CostStatement.h"

namespace tv::costaccount {

RateAmount SingleRateAmount(int code, long double r, long double d, const RateInputs& in);
const CostAccountPolicy& SingleRatePolicy();
// The statement of the whole bid with the rate rows of the main part: the current statement
// without purchase tax, second rates and memos, its position-4 rows without rate and code.
void LoadTotalStatement(tv::db::Connection& db, LoadContext& context, std::vector<StatementRow>& rows,
                        StatementSums& sums);
// The rate column's text of a row.
QString SingleRateText(const StatementRow& row);
void WriteSingleRateGrid(const CostStatement& statement, tv::grid::GridModel& grid);

}  // namespace tv::costaccount
