// The append writer: adds one file to the end of a target file, after a
// separator line that names it.
//
// The separator is two line feeds, +-+-+-+-+-, the name, -+-+-+-+-+ and a
// line feed (bare line feeds, no carriage returns). The target is opened
// (created when it is missing), the separator written at its end, found
// with a 64-bit position so that targets of 2 GiB and more grow too, and
// the target closed; the source's bytes follow by DosCopy's append. A
// failure stops there and leaves the target as far as it was written.
#pragma once

#include "platform/os2def.h"

#include <cstddef>

// The separator for a name into out; answers its length in bytes.
size_t MakeSeparator(PCSZ name, char* out, size_t size);

// Answers 0 or the code of the call that failed.
APIRET AppendWithSeparator(PCSZ target, PCSZ source, PCSZ name);
