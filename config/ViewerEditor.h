// The Viewers page of the settings notebook (dialog 1200): the extensions of
// the viewer table in a sorted drop-down list (each item's handle is its
// entry in the table), the viewer of the selected one, adding an extension,
// deleting one (never the default entry 0) and the built-in table.
//
// Edits change the table in AppState only; Defaults writes the built-in
// table to the profile at once. The list position being edited is kept for
// the whole run and reset by the start-up.
#pragma once

#include "platform/os2def.h"

MRESULT ViewersPageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);

// The start-up: the page opens on the first list item again.
void ResetViewersPagePosition();
