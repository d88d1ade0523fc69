// DosCopy: copies one file, with its permission bits (not set-user-ID or
// set-group-ID), time stamps and extended attributes (so its OS/2 attributes
// too).
//
// The data goes into a temporary name in the target directory, which is then
// renamed into place: a copy that fails part way (disk full, I/O error, size
// limit) leaves no partial target and replaces nothing. A replaced target is
// flushed to disk before the rename. A symbolic link is copied as a link.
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
