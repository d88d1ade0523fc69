// The system's date and time: DosGetDateTime.
//
// The answer is the host's local time, as the time zone of the process (the
// TZ environment variable, else the system's zone) gives it when the call is
// made, so a program run in another zone sees that zone's clock. timezone is
// the zone's distance from UTC in minutes, positive west of Greenwich (as
// OS/2 counts it); weekday counts from Sunday (0). The call never fails on a
// running host; a null record gives ERROR_INVALID_PARAMETER.
#pragma once

#include "platform/os2def.h"

typedef struct _DATETIME {
    UCHAR hours;      // 0..23
    UCHAR minutes;    // 0..59
    UCHAR seconds;    // 0..59 (60 in a leap second)
    UCHAR hundredths; // 0..99
    UCHAR day;        // 1..31
    UCHAR month;      // 1..12
    USHORT year;      // four digits
    SHORT timezone;   // minutes from UTC, west positive
    UCHAR weekday;    // 0 = Sunday
} DATETIME, *PDATETIME;

APIRET DosGetDateTime(PDATETIME pdt);
