// System values (DosQuerySysInfo). The program asks only for the
// millisecond count, which paces its progress texts.
//
// QSV_MS_COUNT: milliseconds from an arbitrary start, never going back
// while the program runs (a monotonic clock); like OS/2's it wraps at 2^32,
// so callers take differences of two counts. Other indexes give
// ERROR_INVALID_PARAMETER; a buffer smaller than one ULONG per value
// ERROR_BUFFER_OVERFLOW.
#pragma once

#include "platform/os2def.h"

#define QSV_MS_COUNT 14

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);
