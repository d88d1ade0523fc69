// File identity: whether two drive paths name the same file or directory,
// and whether a path lies inside a directory, by what the host stores
// (device and inode), never by the text of the paths.
//
// Both calls resolve their paths through the drive map and follow every
// symbolic link, so a path through a link, through a second drive letter
// whose folder is the same host folder, or through a bind mount names the
// object it leads to. A path that does not exist (or a dangling link) names
// nothing: it is never the same as anything.
//
// The answers are TRUE or FALSE in *result with NO_ERROR; a path that
// cannot be resolved (unmapped drive 15, too long 206,
// empty 123) gives that code and leaves *result FALSE.
#pragma once

#include "platform/os2def.h"

// *same: TRUE when first and second both exist and are one object.
APIRET DosQuerySameObject(PCSZ first, PCSZ second, BOOL* same);

// *inside: TRUE when path is the directory itself or lies anywhere below
// it. path need not exist: its deepest existing ancestor decides, so a
// directory about to be made inside the tree counts as inside. Every
// ancestor of path on the host (after its links are resolved) is compared
// with the directory, so "C:\X\FOOBAR" is not inside "C:\X\FOO", and a
// link that leads into the tree from outside is inside it.
APIRET DosQueryPathInside(PCSZ path, PCSZ directory, BOOL* inside);
