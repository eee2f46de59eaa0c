/*
 * Adds Tfrm_IncidentalBid to the window registry, keyed by its own class name.
 */
#include "altinci/RegisterIncidentalWindows.h"

#include "altinci/u_frm_IncidentalBid.h"
#include "dialogs/WindowRegistry.h"

void RegisterIncidentalWindows() { RegisterChildForm<Tfrm_IncidentalBid>(QStringLiteral("Tfrm_IncidentalBid")); }
