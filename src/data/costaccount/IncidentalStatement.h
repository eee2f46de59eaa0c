#pragma once
// The incidental view of a part's cost statement: each statement line's contract amount beside
// the amount given to subcontractors (the Incidental_Detail rows of the part's subcontracts).
// The contract side of the base and subtotal lines reads the part's top row, the level-1 row
// with its smallest code, which holds the whole direct work.
#include "data/costaccount/CostStatement.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <vector>

namespace tv::db {
class Connection;
}

namespace tv::costaccount {

struct InciStatementRow {
    QString pos, cls, detailCd, name;
    StatementPos place = StatementPos::Other;
    StatementRole role = StatementRole::Rate;
    long double contract = 0, subcontract = 0;  // whole won
    bool base = false;                          // 직접재료비, 직접노무비, 산출경비
};

std::vector<InciStatementRow> LoadPartIncidental(tv::db::Connection& db, qint64 part);
// Rows, amounts and the labels of the groups, as the statement grid shows them.
void WriteInciGrid(tv::grid::GridModel& grid, const std::vector<InciStatementRow>& rows);

}  // namespace tv::costaccount
