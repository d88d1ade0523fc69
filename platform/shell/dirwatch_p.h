// Inside the directory watches: how a directory's file system tells of its
// changes, from the mount table. Not for the program.
#pragma once

#include "platform/os2def.h"

#include <string>

// DWK_KERNEL or DWK_TIMER for a file system type as the mount table names
// it.
ULONG DirWatchKindOfType(const std::string& fsType);

// The kind and type of the file system holding hostPath (an absolute path
// without links), from a mount table in the form of /proc/self/mountinfo:
// the mount whose mount point is the longest one leading to the path, the
// last one listed when mounts are stacked. Without a matching mount:
// DWK_KERNEL and an empty type.
ULONG DirWatchKindFromMounts(const std::string& mountinfo, const std::string& hostPath, std::string* fsType);
