// Inside the base services: the deleting and making calls of dosfile.h on
// one entry of an open directory, shared by the path calls and the
// directory handles (dosdirhandle.h). dirfd AT_FDCWD takes name as a host
// path; any other descriptor takes one name in that directory. The OS/2
// semantics are DosDelete's, DosCreateDir's and DosDeleteDir's; a link
// named is never followed.
#pragma once

#include "platform/os2def.h"

APIRET DeleteFileAt(int dirfd, const char* name);
APIRET CreateDirAt(int dirfd, const char* name);
APIRET DeleteDirAt(int dirfd, const char* name);
