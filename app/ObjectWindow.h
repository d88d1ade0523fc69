// The object window "DVObject" (ID_OBJECTWINDOW) of the start-up task
// thread: it does the work handed over from the main window and from another
// running copy (its messages are in dvIDs.h).
#pragma once

#include "platform/os2def.h"

MRESULT ObjectWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
