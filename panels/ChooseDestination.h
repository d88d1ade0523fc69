// Choose Destination (dialog 2300): confirms every drop. It shows a tree
// of the target drive, the target directory with its drive, the operation
// (copy, move, zip, unzip, append), the replace switch and the name pattern
// of copies, and writes the choice into the drop's own request.
#pragma once

#include "platform/os2def.h"

struct Drop;

// Runs the dialog modally, owned by owner. On return the request's flags
// hold the operation and the replace bit, or DropCancelled when anything
// but OK ended it (Cancel, Escape, the close button); after OK its target
// is the typed directory, drive included, and the drop's targetDrive that
// drive. OK with a target that names no drive of the map beeps and keeps
// the dialog. The dialog's tree is gone once it returns.
void ChooseDestination(HWND owner, Drop* drop);
