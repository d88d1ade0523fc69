// The one table that turns a host errno into an OS/2 return code. Every base
// service of the layer reports host failures through these functions, so the
// program sees the same code for the same failure everywhere.
#pragma once

#include "platform/os2def.h"

// errno -> OS/2 code, without knowing the path involved. ENOENT gives 2.
APIRET ApiretFromErrno(int err);

// As above for a failure on hostPath: ENOENT gives 3 instead of 2 when the
// directory that should hold hostPath is itself missing, and
// ERROR_NOT_READY (21) when the folder of the drive it lies on is missing.
APIRET ApiretFromPathErrno(int err, const char* hostPath);

// As above for a failure on name in the open directory dirfd: a host path
// of its own when dirfd is AT_FDCWD, else one name, whose directory is there.
APIRET ApiretFromErrnoAt(int err, int dirfd, const char* name);

// For extended-attribute calls: a file system that refuses them gives 282.
APIRET ApiretFromXattrErrno(int err);
