// Confirm Delete (dialog 600): the selected records of the pane that last
// had the focus, taken off the list by a double click, and deleted when
// the user presses Delete.
//
// Files and links are deleted directly, a link never followed. An empty
// directory is removed at once; for one with contents the user is asked,
// and OK empties it with DeleteTreeContents first. The work stops at the
// first failure, which is reported: a tree that could not be emptied
// completely is named once with how much of it stayed. Afterwards the
// deleted records leave the pane, the tree is rebuilt when a directory
// went, and a source or destination directory that lay in a deleted
// directory moves up to its parent.
#pragma once

#include "platform/os2def.h"

// pane: the container whose selected records are listed, the pane that
// last had the focus.
void ShowDeleteDialog(HWND owner, HWND pane);
