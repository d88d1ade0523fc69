// Inside the window core: the focus window as Qt moves it. Not for the
// program.
#pragma once

#include "platform/pmwin.h"

// A Qt focus change into the widget of window hwnd (0: out of the program).
void CoreFocusFromQt(HWND hwnd);
