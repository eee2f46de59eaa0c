#pragma once
// Registers the reason-paper editor with the window registry.
void RegisterReasonWindows();
