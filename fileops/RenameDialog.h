// Rename File or Directory (dialog 800): the first record selected in the
// active pane when the dialog opened gets a new name, or a name edited by a
// pattern such as *.OLD (an empty one keeps the name). The rename is one
// DosMove on the main thread; a failure is reported and the dialog stays
// open. A renamed directory takes the destination and source directories
// with it when they lie inside it; the panes are refreshed and the cursor
// lands on the new name.
#pragma once

#include "platform/os2def.h"

// container: the container of the pane that last had the focus.
void ShowRenameDialog(HWND owner, HWND container);
