/*
 * Registers one child-window factory per bill variant, each building a BillWindow for that
 * variant.
 */
#include "bill/RegisterBillWindows.h"

#include "bill/u_frm_Bid.h"
#include "dialogs/WindowRegistry.h"

void RegisterBillWindows() {
    for (const tv::bill::BillVariant& v : tv::bill::BillVariants())
        RegisterChildForm(v.className, [&v](OpenBid& bid) -> Tfrm_ChildFrame* { return new BillWindow(v, bid); });
}
