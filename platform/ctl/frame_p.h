// Inside the controls: the frame's part that dialogs share, and the help
// manager's way in. Not for the program.
#pragma once

#include "platform/pmwin.h"

// WM_HELP's default processing in frames and dialogs goes to the help
// manager, which sets its handler when the layer starts. The handler
// answers TRUE when it showed a panel; without one WM_HELP shows nothing.
using FrameHelpHandler = BOOL (*)(HWND hwnd, MPARAM mp1, MPARAM mp2);
void FrameSetHelpHandler(FrameHelpHandler handler);
BOOL FrameHelp(HWND hwnd, MPARAM mp1, MPARAM mp2);
