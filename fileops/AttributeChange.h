// The changes of the attributes dialog on one file: its last-write stamp,
// and its attribute word.
//
// Both take the file's FILESTATUS3 as the caller just read it, write only
// what they change (the other stamps are left as the file has them), and
// answer 0 or the return code of the call that failed.
#pragma once

#include "platform/dostypes.h"

// Sets the last-write date and time through a handle opened for writing.
// A read-only file is made writable for the change and read-only again
// afterwards, whatever happened in between.
APIRET ChangeLastWrite(PCSZ path, const FILESTATUS3& status, FDATE date, FTIME time);

// Writes the attribute word: the read-only, hidden, system and archived
// bits of `attributes`, and the directory bit and bit 8 as the file has
// them.
APIRET ChangeAttributeWord(PCSZ path, const FILESTATUS3& status, ULONG attributes);
