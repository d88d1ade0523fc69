// The settings notebook (dialog 1300, "Dovrel Settings"): fourteen pages in
// notebook 1301 (Paths, Viewers, Editor, Archiver, eight user program pages
// of which only the first has a tab, Refresh, Search). A page's dialog is
// loaded the first time the page is shown and lives until the notebook
// closes, so its fields show the state of that moment. Done, the close
// button and Escape on any page close it; Help shows the notebook's panel,
// F1 the general help. While it is open the help instance is its own.
#pragma once

#include "platform/os2def.h"

// Runs the notebook modally, owned by owner (the main window).
void ShowSettingsNotebook(HWND owner);
