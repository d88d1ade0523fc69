// Tree size: the byte total of the files in a directory of the source drive
// and all its subdirectories, shown in a message box ("Tree Size").
//
// Four walkers (the calling thread and three more) share a stack of
// directories still to list, on the heap: each takes the directory put back
// last and puts back its subdirectories, so the walk goes depth-first,
// several directories at a time. The walkers go down by open directories
// (DirectoryListing.h), so neither depth nor path length is too much. Each
// directory is listed whole (hidden and system entries included) before its
// walker opens the next, so a walker holds one search at a time. What
// counts is decided by TreeTally.h, and the walkers' tallies add up as one
// walk's would; the order of the walk changes nothing in the total. A
// directory that cannot be opened, or whose listing fails, is counted as
// not read; the box then says how many directories could not be read.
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
