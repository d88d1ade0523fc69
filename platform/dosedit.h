// DosEditName: builds a name from a source name and an editing pattern, with
// OS/2's editing rules (metalevel 1), for copy and rename with wildcards.
//
// Walking the pattern from the left, with a pointer into the source name:
// "?" copies one source character (none when it is a "." or the source has
// ended); "*" copies source characters up to the first one that matches the
// pattern character after it, ignoring case (the rest of the source when
// there is none); "." moves the source pointer past its next "." and writes
// "."; any other character is written as it stands and steps over one source
// character that is not a ".". Trailing dots of the result are dropped (a
// name does not end with a dot). So *.bak on A.TXT gives A.bak, *.OLD on
// A.B.TXT gives A.OLD, and a plain name replaces the name. An empty pattern
// gives an empty name.
//
// Characters are those of doschars.h, in the source and in the pattern
// alike: one UTF-8 character of a name that is valid UTF-8 (so "???.txt" on
// a name whose third letter takes two bytes keeps that letter whole, never
// half of it), one byte of a name that is not, which keeps its bytes. "*"
// stops at a character equal to the pattern's next one as doschars.h folds
// them, so a capital umlaut after it stops at the small one too.
//
// Returns 0; ERROR_INVALID_PARAMETER for a metalevel other than 1 or a null
// pointer; ERROR_BUFFER_OVERFLOW when the result and its NUL do not fit in
// cbTarget bytes.
#pragma once

#include "platform/os2def.h"

APIRET DosEditName(ULONG metalevel, PCSZ pszSource, PCSZ pszEdit, PBYTE pszTarget, ULONG cbTarget);
