#pragma once
// Registers the cost-account windows of the variant table with the window registry, so that
// "원가계산서" and the close road open the one that the cost-account window table chooses. Called once at
// start-up.
void RegisterCostAccountWindows();
