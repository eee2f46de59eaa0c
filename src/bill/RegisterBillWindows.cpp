#include "bill/RegisterBillWindows.h"

#include "dialogs/WindowRegistry.h"
#include "bill/u_frm_Bid.h"

void RegisterBillWindows() {
    for (const tv::bill::BillVariant& v : tv::bill::BillVariants())
        RegisterChildForm(v.className, [&v](OpenBid& bid) -> Tfrm_ChildFrame* { return new BillWindow(v, bid); });
}
