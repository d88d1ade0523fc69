// Inside the base services: a search of an open directory, for the
// directory handles (dosdirhandle.h). It lists every entry the attribute
// mask admits, "." and ".." left out, as DosFindFirst does for "*", and
// goes on with DosFindNext and DosFindClose under *phdir (HDIR_CREATE).
// The search reads through dirfd and never closes it: the descriptor must
// stay open until the search is closed or has ended, and carries one
// search at a time.
#pragma once

#include "platform/dosfind.h"

APIRET FindFirstInDescriptor(int dirfd, HDIR* phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames,
                             ULONG ulInfoLevel);
