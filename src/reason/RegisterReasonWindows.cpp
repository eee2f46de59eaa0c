#include "reason/RegisterReasonWindows.h"

#include "data/bill/BillVariant.h"
#include "dialogs/WindowRegistry.h"
#include "reason/u_frm_ReasonPaper_Ver5.h"

// One editor class serves the generation of every bill variant that has an editor, under the
// generation's own class name.
void RegisterReasonWindows() {
    for (const tv::bill::BillVariant& v : tv::bill::BillVariants()) {
        const tv::reason::ReasonGeneration* g = v.proof.reason;
        if (!g) continue;
        RegisterReasonEditor(QLatin1String(g->editorForm),
                             [g](QWidget* owner, OpenBid& bid, const tv::reason::ReasonItem& item) -> QDialog* {
                                 return new Tfrm_ReasonPaper_Ver5(owner, bid, item, *g);
                             });
    }
}
