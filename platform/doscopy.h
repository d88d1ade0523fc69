// DosCopy: copies one file, with its permission bits (not set-user-ID or
// set-group-ID), time stamps and extended attributes (so its OS/2 attributes
// too).
//
// A new target is written as a file without a name in the target directory
// and named once complete (where the file system cannot, under a hidden
// temporary name renamed into place); a replaced target goes through a
// temporary name and is flushed to disk before the rename. Either way a
// copy that fails part way (disk full, I/O error, size limit) leaves no
// partial target and replaces nothing. The copy holds what the source held
// when it was opened. A symbolic link is copied as a link.
//
// Options: without DCPY_EXISTING an existing target gives ERROR_ACCESS_DENIED
// (5); with it the target is replaced, unless it is read-only or a directory
// (5). DCPY_APPEND appends the source to the target (creating it when
// missing); an append that fails is cut back, leaving the target as it was.
// A missing target directory gives ERROR_PATH_NOT_FOUND (3). Copying or
// appending a file onto itself gives ERROR_SHARING_VIOLATION (32) and leaves
// it untouched. A directory source gives ERROR_ACCESS_DENIED: trees are
// walked by the caller; so does a pipe, socket or device, which is never
// opened (a pipe would block the copy).
#pragma once

#include "platform/os2def.h"

#define DCPY_EXISTING 0x0001
#define DCPY_APPEND 0x0002
#define DCPY_FAILEAS 0x0004

APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option);

// Copies count files at once, sources[i] to targets[i], each as DosCopy does
// with option, results[i] its return code; several run side by side, which
// lets a tree of small files be copied at the speed of the disk rather than
// of one file after another. Returns when every copy is done. The targets
// must be distinct (the copies do not wait for each other).
void DosCopyFiles(ULONG count, const PCSZ* sources, const PCSZ* targets, ULONG option, APIRET* results);
