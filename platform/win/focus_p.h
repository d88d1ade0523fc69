// Inside the window core: the focus window as Qt moves it. Not for the
// program.
#pragma once

#include "platform/pmwin.h"

struct CoreWindow;

// A Qt focus change into the widget of window hwnd (0: out of the program).
void CoreFocusFromQt(HWND hwnd);

// Shows or hides the widget of window w. A child window that holds the
// focus (it or a window inside it) keeps it while hidden, as in PM: Qt's own focus,
// which Qt would hand to the next widget of the tab order, waits on the
// top-level window meanwhile, and returns to the focus window when it is
// shown again.
void CoreShowWidget(CoreWindow* w, bool show);

// The window a key typed into w's widget is for: the focus window when it
// lies inside w (Qt's focus waits outside a hidden focus window), else w.
HWND CoreKeyTarget(const CoreWindow* w);
