// The message loops of the zip viewer and the comment window, nested in
// the main thread's loop: they serve every window of the thread (so the
// main window stays usable) until their own window says it is done.
#pragma once

#include "platform/pmwin.h"

// Fetches and dispatches the thread's messages until *ended is true; the
// window that sets it posts a message (WM_NULL will do) so that the loop
// looks again. Answers false when a WM_QUIT (the main window closing)
// arrived first: the caller then closes its own window and hands the quit
// on with PostQuitAgain, so that the loops outside end too.
bool RunNestedLoop(HAB hab, const bool* ended);
void PostQuitAgain();
