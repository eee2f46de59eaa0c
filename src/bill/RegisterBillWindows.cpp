#include "bill/RegisterBillWindows.h"

#include "dialogs/WindowRegistry.h"
#include "bill/u_frm_Bid.h"

void RegisterBillWindows() {
    for (const tv::bill::BillVariant& v : tv::bill::BillVariants()) {
        const QString name = v.className;
        RegisterChildForm(name, [name](OpenBid& bid) -> Tfrm_ChildFrame* { return CreateBillWindow(name, bid); });
    }
}
