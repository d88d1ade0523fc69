// Where other file systems begin below a folder: the host's /proc and /sys
// below "/", a disk mounted inside a drive. A walk over a tree asks so that
// it stays on the tree's own file system.
//
// PlatformQueryMountPoints answers the mount points strictly below a
// directory (an OS/2 path) as paths relative to it, parts joined by
// backslashes ("proc", "media\usb"), each once, in the order of the host's
// mount table (/proc/self/mountinfo). The directory is taken as the host
// resolves it (links on its way followed), since the table names mount
// points by their real paths. A mount point whose path holds a name that
// cannot be an OS/2 name is left out: no walk reaches it by name. Errors:
// those of the path; ERROR_PATH_NOT_FOUND when it names no directory.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

APIRET PlatformQueryMountPoints(PCSZ pszDirectory, std::vector<std::string>* below);

// Tests: read the mount table from this host file instead of the host's
// own (null: the host's again).
void PlatformSetMountTableForTest(const char* path);
