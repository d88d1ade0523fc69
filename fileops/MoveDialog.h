// Move Files (dialog 900): the destination, the records to move and
// "Overwrite Existing Files". The list holds the records selected in the
// active pane when the dialog opened, the same ones the move works on; a
// double click (or Enter) on one takes it off the move and clears its
// selection. Move hands the rest to the move engine; with an empty list it
// only beeps.
#pragma once

#include "platform/os2def.h"

// container: the container of the pane that last had the focus.
void ShowMoveDialog(HWND owner, HWND container);
