// Create Directory (dialog 700): a new directory in the source directory,
// its name used as typed. A failure (an existing name too) is reported and
// the dialog stays open with the name; after a success the tree and the
// file list show the new directory with the cursor on it.
#pragma once

#include "platform/os2def.h"

void ShowCreateDirectoryDialog(HWND owner);
