#pragma once
// How the cost-account windows show their statements: the grids' columns (headings, widths in
// pixels, alignment), the height of each row size a statement gives, the windows' first sizes and
// colours. The statement rules name no pixel and no colour: the windows apply these views, and
// a statement written into an empty grid takes its columns from here.
#include "data/costaccount/CostStatement.h"
#include "platform/grid/GridModel.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace tv::costaccount {

// The height in pixels of a statement row of `size`.
int RowHeight(RowSize size);

// The statement grids' columns.
std::vector<tv::grid::ColumnSpec> StatementColumns();         // format 6.5 and the assessed bids
std::vector<tv::grid::ColumnSpec> SingleRateColumns();        // the whole bid's single-rate statement
std::vector<tv::grid::ColumnSpec> PartStatementColumns();     // the statement of one part or item
std::vector<tv::grid::ColumnSpec> OverallStatementColumns();  // the overall page
std::vector<tv::grid::ColumnSpec> InciStatementColumns();     // the incidental view of a part
std::vector<tv::grid::ColumnSpec> SurveyGridColumns();        // the survey of Tfrm_EstimateCost

// The screen of one cost-account window.
struct StatementView {
    QSize size{1027, 619};  // the window's first size
    std::function<std::vector<tv::grid::ColumnSpec>()> columns = StatementColumns;
    std::vector<std::pair<QString, int>> widths;  // columns whose width differs, by name
    QColor code3Memo = Qt::red;                   // the memo of a base-code-3 row; invalid: the window-text colour
    bool textHighRows = false;                    // rows as tall as their text: the grid shows no formula text or memo
};

// The views the cost-account variants name.
const StatementView& PlainView();       // Tfrm_CostAccount_2012, _Est_Ver5, _Est_Ver6
const StatementView& PartView();        // Tfrm_CostAccount
const StatementView& SingleRateView();  // Tfrm_CostAccount_Total
const StatementView& Est2View();        // Tfrm_CostAccount_Est2
const StatementView& EstView();         // Tfrm_CostAccount_Est

}  // namespace tv::costaccount
