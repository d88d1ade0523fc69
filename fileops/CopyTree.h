// CopyTree: one directory copied as a whole tree.
//
// The target directory is made first; then the walk goes depth-first in
// pre-order, each directory's files before its subdirectories, in the
// order the file system gives them. Hidden and system entries are copied
// like any other (on this host every dot-directory is hidden, and a copy
// without .git or .config would not be the copy the user asked for). A
// symbolic link is copied as a link with its target text unchanged and is
// never entered, whether it leads to a file or a directory, dangling or
// not. Files are copied by DosCopy, each whole or not at all.
//
// The walk is iterative: one level per directory being walked, at most
// MaxTreeDepth of them, on the heap. Nothing stops it but a cancellation:
// a file that cannot be read or written, a subdirectory that cannot be
// made or listed, a path that would pass 260 characters (never cut), a
// directory nested deeper than the levels allow: each is counted in the
// failures and the walk goes on with the rest.
#pragma once

#include "fileops/CopyProgress.h"
#include "fileops/OperationFailures.h"

// The levels of one tree copy: the copied directory's own and 99 below it.
constexpr ULONG MaxTreeDepth = 100;

// Copies the directory source ("C:\WORK\SRC") to target, which must not
// exist yet. Returns 0 when target was made (what failed inside is in
// failures), or the code with which target could not be made; then
// nothing was copied.
APIRET CopyTree(const char* source, const char* target, OperationFailures* failures, CopyProgress* progress);
