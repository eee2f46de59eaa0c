/*
 * Registers the bid-total windows first, then the estimate-cost windows.
 */
#include "costaccount/RegisterSummaryWindows.h"

#include "costaccount/u_frm_BidTotal.h"
#include "costaccount/u_frm_EstimateCost.h"

void RegisterSummaryWindows() {
    RegisterBidTotalWindows();
    RegisterEstimateCostWindows();
}
