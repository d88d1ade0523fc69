// Inside the window core: what the accelerator tables take from the layer's
// start-up and from the menus. Not for the program.
#pragma once

#include "platform/pmwin.h"

// Makes the resource loader check ACCELTABLE statements as a script loads.
void AccelRegister();

// Whether command cmd is disabled for the frame, so that its key does
// nothing. The menus answer it (a disabled item of the frame's menu bar);
// until they set it, no command is disabled.
using AccelDisabledQuery = bool (*)(HWND hwndFrame, USHORT cmd);
void AccelSetDisabledQuery(AccelDisabledQuery query);
