// The names that give the archiver a whole tree without leaving the tree's
// own file system. The archiver walks every directory it is given, and it
// has no switch that keeps it on one file system: a tree holding the mount
// points of other file systems (C: is the host's root "/", with /proc and
// /sys below it) is given as the names beside and above those mount points
// instead, so that the archiver never walks into them.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

// Appends to names the archiver's names (DriveRelativeName) for the tree of
// directory, a drive path ("C:\" or "C:\SRC"); answers 0, or the return
// code of a directory that cannot be searched.
APIRET TreeNames(PCSZ directory, std::vector<std::string>* names);
