// Inside the base services: DosCopy between entries named as the *at calls
// take them, shared by the path call and the directory handles
// (dosdirhandle.h). fromDir or toDir AT_FDCWD takes the name beside it as a
// host path; any other descriptor takes one name in that open directory,
// where the temporary file of the copy is made too. The semantics are
// DosCopy's with option.
#pragma once

#include "platform/os2def.h"

#include <string>

APIRET CopyEntryAt(int fromDir, const std::string& from, int toDir, const std::string& to, ULONG option);
