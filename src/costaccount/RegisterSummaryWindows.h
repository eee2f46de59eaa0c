#pragma once
// Registers the summary-table windows (Tfrm_BidTotal, Tfrm_BidTotal_Est) and the survey-amount
// windows (Tfrm_EstimateCost, Tfrm_EstimateCost_Ver5) with the window registry. Called once at
// start-up.
void RegisterSummaryWindows();
