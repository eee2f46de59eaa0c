/*
 * Adds Tfrm_AlterBid to the window registry, keyed by its class name.
 */
#include "altinci/RegisterAlterWindows.h"

#include "altinci/u_frm_AlterBid.h"
#include "dialogs/WindowRegistry.h"

void RegisterAlterWindows() { RegisterChildForm<Tfrm_AlterBid>(QStringLiteral("Tfrm_AlterBid")); }
