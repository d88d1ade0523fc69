// Starting the archiver and the unarchiver with standard handles of their
// own: a list file as the archiver's input, a temporary file as the
// unarchiver's output. The program's own standard handles are saved before
// the start and put back right after it, so that nothing else Dovrel
// starts gets them. The files are private temporary files (dostemp.h),
// and one that cannot be made or read is said in one box.
#pragma once

#include "platform/pmstartapp.h"

#include <string>
#include <vector>

// Files a start gives the child as handles 0, 1 and 2; 0 leaves that
// handle as it is (a file is never 0, 1 or 2).
struct ChildHandles {
    HFILE input = 0;
    HFILE output = 0;
    HFILE error = 0;
};

// WinStartApp with the handles; answers its HAPP (NULLHANDLE: nothing
// started, the handles are the program's own again all the same).
HAPP StartWithHandles(HWND notify, PPROGDETAILS details, PCSZ parameters, ULONG options, const ChildHandles& handles);

// Reads what a child wrote into a private temporary file (from its start,
// a NUL behind it), then closes and deletes the file; false when it could
// not be read.
bool ReadTempFile(HFILE file, const std::string& name, std::vector<char>* text);

// The box that says a private temporary file could not be made or read.
void SayTemporaryFileFailed(HWND owner);
