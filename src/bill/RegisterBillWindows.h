#pragma once
// Registers the five bill windows (Tfrm_Bid, Tfrm_Bid_Est_Ver2, Tfrm_Bid_Est, Tfrm_Bid_Est_Ver5,
// Tfrm_Bid_Est_Ver6) with the window registry, so that the main window's "입찰내역작성" opens
// the one that WindowClassFor(WindowFamily::Bill, ...) chooses. Called once at start-up.
void RegisterBillWindows();
