#include "bill/RegisterBillWindows.h"

#include "app/WindowDispatch.h"
#include "bill/u_frm_Bid.h"

void RegisterBillWindows() {
    for (const tv::bill::BillVariant& v : tv::bill::BillVariants()) {
        const QString name = v.className;
        RegisterChildForm(name, [name]() -> Tfrm_ChildFrame* { return CreateBillWindow(name); });
    }
}
