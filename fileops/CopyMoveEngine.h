// The copy and move engine: the selected records of a container go to a
// destination directory, on a TaskCopyMove thread under the OperationLock.
//
// This first engine handles files: each selected file is copied (DosCopy,
// the target name edited by renamePattern) or moved (copied, then the
// source deleted); failures are reported through ReportError and the next
// record follows. Directory records are left alone until the tree copy
// lands. Answers 0 when it went through, 1 when it stopped early.
#pragma once

#include "platform/os2def.h"

ULONG RunCopyMove(const char* renamePattern, const char* destination, USHORT copyOption, USHORT destinationLength,
                  USHORT operation, HWND sourceContainer);
