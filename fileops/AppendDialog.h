// Append Files (dialog 2800): the records to append, in alphabetical order,
// which is the order they are appended in, and the target, at first
// DVappend.txt in the destination directory. A double click on a listed
// file makes that name in the destination directory the target instead.
// Append adds each file to the target after a separator line naming it
// (AppendWriter.h), optionally deleting each source once it is appended,
// and stops at the first failure, which is reported.
//
// Before anything is written, a source that is the target itself (also
// through a link or under a second drive letter) or a directory is refused
// in a box, and the dialog stays for the list to be mended. A source that
// cannot be deleted after appending is reported and keeps its record.
#pragma once

#include "platform/os2def.h"

struct SelectionSnapshot;

// The one entry point, for the Append command and for a drop whose action
// is Append. sourceContainer is the pane whose selected records are
// listed: the pane that last had the focus, or the container a drag came
// from. With the drop's single-record mode on, only its record is listed,
// and the mode ends.
void ShowAppendDialog(HWND owner, HWND sourceContainer);
// The same on records taken earlier (a drop's, taken when its drag began);
// the dialog takes them over and frees them.
void ShowAppendDialogOf(HWND owner, SelectionSnapshot* records);
