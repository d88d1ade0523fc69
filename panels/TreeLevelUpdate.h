// Bringing one open level of a directory tree in line with its directory
// without listing it anew, after the directory changed behind the
// program's back: children whose directories went are removed with their
// own children, directories that came get records at their sorted place;
// the other records stay as they are, expanded ones too, and so does the
// cursor unless its own record goes.
#pragma once

#include "panels/DirectoryTree.h"

// The level under record, or the first level when record is null. Answers
// the number of records removed and added.
ULONG UpdateTreeLevel(DirectoryTree* tree, DirRecord* record);
