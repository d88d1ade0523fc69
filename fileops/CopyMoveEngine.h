// The copy and move engine: the records of a selection snapshot go to a
// destination directory, on a TaskCopyMove thread under the OperationLock.
//
// Files are copied one by one with DosCopy (each target whole or not at
// all); a directory record of a copy is copied as a tree (CopyTree.h)
// after a warning. A move is a rename (DosMove) wherever the host can
// rename: instant, whatever the size, links and times kept, a directory
// included; across file systems a file is copied and its source deleted
// only once the copy is complete, and a directory is refused ("Notice!").
// A link is copied or moved as a link.
//
// On the way the engine asks before creating a missing destination
// directory and before overwriting a file, and refuses by identity (not by
// text) to copy a directory into itself or a file onto itself. A failure of
// a file record is reported through ReportError and stops the walk; what
// fails inside a tree, or a source that cannot be deleted after its copy,
// is counted and named in one box at the end, and the walk goes on. A
// record whose work was not complete stays selected. The end refreshes
// what changed: the tree, the file list with its totals and cursor, the
// free space, and the other copy of the program that asked for the work.
#pragma once

#include "app/AppState.h"

constexpr USHORT OperationCopy = 1;
constexpr USHORT OperationMove = 2;

// Runs the request (its snapshot and texts stay the caller's). Answers 0
// when it went through to its end, 1 when it stopped before the first
// record (a drive not ready, a destination that is no path).
ULONG RunCopyMove(CopyMoveRequest* request);
