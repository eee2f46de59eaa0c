#pragma once

// Registers the windows of every family and the program's own dialogs with the window registry,
// by the class names the main window's commands open.
void RegisterProgramWindows();
