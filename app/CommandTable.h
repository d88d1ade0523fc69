// The command table of the main window: carries out WM_COMMAND id for the
// client window, after asking OperationBusy once.
#pragma once

#include "platform/os2def.h"

void DispatchCommand(HWND client, USHORT id);
