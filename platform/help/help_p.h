// Inside the help manager: its part in the default processing of WM_HELP.
// Not for the program.
#pragma once

#include "platform/pmwin.h"

// Shows the help the help table gives for WM_HELP at hwnd: the panel of the
// item (SHORT1FROMMP(mp1), or the focus window's id when that is 0) in the
// subtable of the window the help instance is associated with (found from
// hwnd through its owners and parents), else that window's extended help.
// Answers TRUE when a panel was shown.
BOOL HelpDefaultProcessing(HWND hwnd, MPARAM mp1, MPARAM mp2);

// Makes HelpDefaultProcessing the frames' and dialogs' WM_HELP handler; once,
// when the layer starts.
void HelpRegister();
