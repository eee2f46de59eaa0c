#include "reason/RegisterReasonWindows.h"

#include "dialogs/WindowRegistry.h"
#include "reason/u_frm_ReasonPaper_Ver5.h"

void RegisterReasonWindows() { RegisterModalForm<Tfrm_ReasonPaper_Ver5>(QStringLiteral("Tfrm_ReasonPaper_Ver5")); }
