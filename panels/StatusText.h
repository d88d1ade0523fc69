// The source status texts the panels write: the setters of the status lines
// and the tree pane's title (made by the status area of the main window).
#pragma once

#include "platform/os2def.h"

// Status line 2 for the selection and the listing totals; count 0 is the
// no-selection form.
void ShowSourceTotals(ULONG selectedCount, ULONGLONG selectedBytes);
// Records the drive as sourceDrive and shows its free space in the tree
// pane's title.
void ShowSourceFreeSpace(ULONG drive);
