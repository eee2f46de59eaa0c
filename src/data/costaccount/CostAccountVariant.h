#pragma once
// The cost-account windows are one window over a table of variants. A variant names the window
// class, the statement's policy and loader, its screen's view (CostAccountView.h) and the texts
// of its screen and printout; the window reads it and never tests a class name.
#include "data/WindowDispatch.h"
#include "data/costaccount/CostAccountView.h"
#include "data/costaccount/CostReportLayout.h"
#include "data/costaccount/CostStatement.h"

#include <QString>
#include <functional>
#include <vector>

namespace tv::costaccount {

struct CostAccountVariant {
    QString className;  // the registered window class
    BidRule serves;     // the bids whose cost-account command opens it
    CostAccountPolicy policy;
    StatementLoader loader = LoadPlainStatement;
    QString pageCaption = QStringLiteral("총괄 원가계산");
    CostReportLayout printLayout = CostReportLayout::Ver5;
    QString printCaption = QStringLiteral("( 입찰자용 )");  // under the printed title
    QString recalcCaption = QStringLiteral("법정경비 적용으로 재계산");
    QString ruleLine1 = QStringLiteral("※ 적용 방식 : 1.적용산식 * 법정요율 또는 ");
    QString ruleLine2 = QStringLiteral("2.직접공사비 * 직공비요율 중 높은 금액 적용");
    // An empty caption hides the recompute button, empty rule lines hide the rule.
    StatementView view = PlainView();  // size, columns, widths and colours of the screen
    // How the statement fills the grid of the view's columns.
    std::function<void(const CostStatement&, tv::grid::GridModel&)> writeGrid = &CostStatement::WriteGrid;
    bool printPartName = true;  // false: the printout has no qrl_partname
    QString printTitleSuffix;   // appended to the printed title
    // A part list beside the statement: the statement is that of the chosen part or alternative
    // item, the printed title ends in "( " + its name + " )".
    bool partList = false;
    // A second page with the overall statement of the parts and items in three views.
    bool overallPage = false;
};

// Every cost-account window, the cost-account window table: the first that serves the bid opens.
const std::vector<CostAccountVariant>& CostAccountVariants();

}  // namespace tv::costaccount
