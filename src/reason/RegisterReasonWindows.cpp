#include "reason/RegisterReasonWindows.h"

#include "dialogs/WindowRegistry.h"
#include "reason/u_frm_ReasonPaper_Ver5.h"

// One editor class serves every generation under the generation's own class name.
void RegisterReasonWindows() {
    for (const tv::reason::ReasonGeneration* g :
         {&tv::reason::ReasonGenerationFirst(), &tv::reason::ReasonGenerationVer5()})
        RegisterModalForm(QLatin1String(g->editorForm), [g](QWidget* owner, OpenBid& bid) {
            return static_cast<QDialog*>(new Tfrm_ReasonPaper_Ver5(owner, bid, *g));
        });
}
