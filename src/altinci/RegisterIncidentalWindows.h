#pragma once
// Registers the incidental-bid window (Tfrm_IncidentalBid) with the window registry, so that the
// main window's "부대입찰내역 작성" opens it. Called once at start-up.
void RegisterIncidentalWindows();
