#pragma once
// The bill row a reason-paper editor is opened on, handed over by the assessed bill window.
#include <QString>

namespace tv::reason {

// The row's values as the assessment list shows them: the editor's header and the printouts
// show them as they stand.
struct ReasonItemLabels {
    QString EstimateGJ;  // the assessed work-type number
    QString Name, Size, Unit, Qty;
    QString MPrice, LPrice, EPrice, TPrice;
    QString MCost, LCost, ECost, TCost;
};

struct ReasonItem {
    qint64 partCd = 0;        // BP_Cd
    qint64 detailCd = 0;      // BD_DetailCd
    QString estimateGJ;       // BR_EstimateGJ of the papers added
    QString statusText;       // the editor's status line
    ReasonItemLabels labels;  // its header
};

}  // namespace tv::reason
