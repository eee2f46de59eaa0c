#pragma once
// Registers the alternative-bid window Tfrm_AlterBid with the window registry, so that the main
// window's "대안입찰 작성" opens it. Called once at start-up.
void RegisterAlterWindows();
