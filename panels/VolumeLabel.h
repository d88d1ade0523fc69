// Modify Volume Label (dialog 2500): the drives of the drive bar in a
// drop-down list and the selected drive's label from the volume label
// table. Accept writes the label in capitals through the layer's label call
// and reads the labels again; a label the file system refuses keeps the
// dialog open with a box that says so. The field takes at most the 11
// characters a label holds, whatever their bytes; letters past ASCII are
// put in capitals too where the capital takes as many bytes.
#pragma once

#include "platform/os2def.h"

// Runs the dialog modally, owned by owner (the main window).
void ShowVolumeLabel(HWND owner);
