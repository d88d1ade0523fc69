// The work of each task code, run on the task's own thread by TaskThread.
#pragma once

#include "app/AppState.h"

// Refills the file list from the source directory and rewrites the totals.
void RunRefreshList();
// Loads the settings, starts the refresh timers, reads the volume labels and
// serves the object window "DVObject" until WM_QUIT.
void RunStartup(TaskRequest* request);
// One step of the sweep scrolling: the cursor one record down or up, the
// neighbour taking the selection state of the record that had it.
void RunScroll(bool down);
// Gives the cursor to the first record whose name begins with the request's
// name (ignoring case) and brings it into view; shows the container.
void RunRestoreCursor(const RestoreCursorRequest* request);
