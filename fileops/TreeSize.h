// Tree size: the byte total of the files in a directory of the source drive
// and all its subdirectories, shown in a message box ("Tree Size"). Hidden
// and system subdirectories are not walked; hidden and system files count.
// Totals are 64-bit.
#pragma once

#include "platform/os2def.h"

// path: the directory from the root, without the drive letter ("" the root).
void ShowTreeSize(PCSZ path);
// The sum of the sizes of the files directly in a directory (full path).
ULONGLONG SumDirectoryFiles(PCSZ directory, char* searchBuffer);
// The total itself, for the box and for tests.
ULONGLONG TreeSizeOf(PCSZ fullPath);
