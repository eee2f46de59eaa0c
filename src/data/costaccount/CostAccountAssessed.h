#pragma once
// The statement policies of the windows of assessed bids, whose rates are floors (최하요율) or
// applied rates (적용비율): Tfrm_CostAccount_Est_Ver5, _Est_Ver6, _Est and _Est2.
#include "data/costaccount/CostStatement.h"

namespace tv::costaccount {

const CostAccountPolicy& AssessedVer5Policy();  // format 5: raise-only, floors checked on typing
const CostAccountPolicy& AssessedVer6Policy();  // format 6 and later: a 3/1000 check, no floors
const CostAccountPolicy& AssessedEstPolicy();   // format 4: codes 1 to 4, raise-only
const CostAccountPolicy& AssessedEst2Policy();  // below 4: no second rate, memo of code 3 unstored

// The fixed part of the guarantee fee of format 6 and later: 6,600,000 won for bids closing
// before 12 March 2010 (except two construction codes), else 4,300,000 won.
long double GuaranteeFeeByCloseDate(const TBid_Info& info);
// The memo of a code-3 row in the window of formats below 4 (ⓐ ⓑ ⓒ, padded, two blanks after each).
QString SafetyRuleMemo(const RateAmount& value);
// The statement of formats 4 and below: no purchase tax, no rates on the rows after [계]; with
// `secondRate` false no second rate and no stored memos either.
void LoadEstStatement(tv::db::Connection& db, LoadContext& context, std::vector<StatementRow>& rows,
                      StatementSums& sums, bool secondRate);

}  // namespace tv::costaccount
