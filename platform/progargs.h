// Parameter texts of started programs, and how one argument is written in
// one so that it arrives as itself.
//
// A started program's parameter text becomes its argument vector as an
// OS/2 C runtime splits a command line:
// - blanks and tabs outside double quotation marks separate arguments;
//   every other byte (line feeds, '$', ';', '*', '%', bytes that are not
//   UTF-8) belongs to an argument as it is;
// - a double quotation mark starts or ends a quoted part and is itself
//   dropped; "" stands for an empty argument;
// - backslashes are themselves, except before a double quotation mark:
//   2n of them and the mark give n backslashes and start or end a quoted
//   part, 2n + 1 of them and the mark give n backslashes and the mark.
// Then an argument that is a drive path ("C:\X\Y", "D:\.") becomes its
// host path, which begins with "/" and so is never taken for an option; a
// drive path outside quotation marks whose last part holds '*' or '?' is
// replaced by the host paths of the names it matches, as OS/2 programs
// expand wildcards themselves (kept as it is when nothing matches). The
// name of a private temporary file (dostemp.h) is its host path already
// and stays as it is; like a drive path it counts as a file argument.
#pragma once

#include "platform/os2def.h"

#include <string>

// The argument written for a parameter text: in double quotation marks,
// with backslashes and marks escaped so that the splitting above gives
// back exactly these bytes as one argument and never expands it. A text
// that needs nothing escaped ("C:\DOCS\A B.TXT") is only put in marks.
std::string PlatformQuoteArgument(PCSZ argument);
