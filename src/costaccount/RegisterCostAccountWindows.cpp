/*
 * Adds one child-window factory per cost-account variant, under that variant's class name.
 */
#include "costaccount/RegisterCostAccountWindows.h"

#include "costaccount/u_frm_CostAccount_2012.h"
#include "dialogs/WindowRegistry.h"

void RegisterCostAccountWindows() {
    for (const tv::costaccount::CostAccountVariant& v : tv::costaccount::CostAccountVariants()) {
        // Each factory keeps a pointer into the variant list, so the list must outlive the
        // registry.
        const tv::costaccount::CostAccountVariant* variant = &v;
        RegisterChildForm(v.className,
                          [variant](OpenBid& bid) -> Tfrm_ChildFrame* { return new CostAccountWindow(*variant, bid); });
    }
}
