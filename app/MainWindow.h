// The window procedure of the main client window (class "Dovrel"): the
// container notifications of both panes, focus and title colours, fly-over
// texts, keys, timers, the end of started programs, and the command table.
#pragma once

#include "platform/os2def.h"

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
