// The About box (dialog 1900): product name and version, modal, owned by
// the main window. While it is up the help instance belongs to it (F1 shows
// panel 3000); afterwards the main frame has it back.
#pragma once

#include "platform/os2def.h"

void ShowAboutBox(HWND owner);
