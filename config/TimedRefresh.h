// The Refresh page of the settings notebook (dialog 2600): the directory
// refresh and the drive list refresh, each switched on with its check box
// and timed in seconds (1 to 600) by its spin button. A change starts,
// restarts or stops the timer on the main client window at once and
// records the interval in AppState (0 when off).
#pragma once

#include "platform/os2def.h"

MRESULT RefreshPageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);

// With the check box checked: the spin button's value becomes the interval
// and the timer runs with that many seconds; otherwise the timer stops and
// the interval becomes 0.
void ApplyRefreshTimer(HWND page, USHORT checkBox, USHORT spinButton, ULONG timer, ULONG* interval);
