// Directory Bookmarks (dialog 2400): the ten bookmarks of AppState in a
// list. Choosing one (Enter or a double click) closes the dialog and makes
// it the source directory, changing the source drive and its tree when the
// bookmark is on another drive; Add Bookmark stores the source directory in
// the selected place. A bookmark on a drive that is missing or not ready,
// or chosen while a copy or move runs, is refused with a box and changes
// nothing.
#pragma once

#include "platform/os2def.h"

// Runs the dialog modally, owned by owner (the main window), at the main
// window's top right corner.
void ShowBookmarks(HWND owner);
