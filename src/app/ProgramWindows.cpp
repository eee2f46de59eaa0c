/*
 * Registers every window family with the window registry, then the two program dialogs and the
 * merge windows. Each window can then be opened by the class-name string it is registered under.
 */
#include "app/ProgramWindows.h"

#include "altinci/RegisterAlterWindows.h"
#include "altinci/RegisterIncidentalWindows.h"
#include "bill/RegisterBillWindows.h"
#include "bill/u_frm_MergeBid.h"
#include "costaccount/RegisterCostAccountWindows.h"
#include "costaccount/RegisterSummaryWindows.h"
#include "dialogs/WindowRegistry.h"
#include "dialogs/u_frm_ACode.h"
#include "dialogs/u_frm_BidInfo.h"
#include "reason/RegisterReasonWindows.h"

void RegisterProgramWindows() {
    RegisterBillWindows();
    RegisterAlterWindows();
    RegisterIncidentalWindows();
    RegisterCostAccountWindows();
    RegisterSummaryWindows();
    RegisterReasonWindows();
    // The string is the key the commands look up, so it must match the class name exactly.
    RegisterModalForm<Tfrm_BidInfo>(QStringLiteral("Tfrm_BidInfo"));
    RegisterModalForm<Tfrm_ACode>(QStringLiteral("Tfrm_ACode"));
    RegisterMergeWindows();
}
