// Tree size: the byte total of the files in a directory of the source drive
// and all its subdirectories, shown in a message box ("Tree Size").
//
// The walk goes depth-first in pre-order, each directory's subdirectories in
// the order the file system gives them, with a stack of directories still
// to list on the heap, so no depth is too deep. Each directory is listed
// whole (hidden and system entries included) before the next one is
// opened, so the walk holds one search at a time. What counts is decided
// by TreeTally.h. A subdirectory whose path would pass the path limit, or
// whose listing fails, is counted as not read; the box then says how many
// directories could not be read.
#pragma once

#include "fileops/TreeTally.h"
#include "platform/os2def.h"

// path: the directory from the root, without the drive letter ("" the root).
void ShowTreeSize(PCSZ path);
// Walks the tree of a directory given by its full path ("C:\DIR", "C:\")
// into tally.
void MeasureTree(PCSZ fullPath, TreeTally* tally);
// The box's text for a measured directory.
void FormatTreeSizeText(PCSZ fullPath, const TreeTally& tally, char* out, size_t size);
