// Copy Files (dialog 500): the destination, a pattern for the names of the
// copies and "Replace Existing Files"; OK hands them with the records
// selected when the dialog opened to the copy engine and closes at once.
#pragma once

#include "platform/os2def.h"

// container: the container of the pane that last had the focus.
void ShowCopyDialog(HWND owner, HWND container);
