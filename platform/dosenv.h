// Environment (DosScanEnv) and country information (DosQueryCtryInfo).
//
// DosScanEnv gives the value of a variable of the process environment, or
// ERROR_ENVVAR_NOT_FOUND. The pointer stays valid while the variable is not
// changed.
//
// DosQueryCtryInfo describes the user's locale as the environment names it
// (LC_ALL, else LC_TIME, else LANG; LC_NUMERIC for the number separators),
// whatever country code is asked for. fsDateFmt is the order of the
// locale's date format: 0 month-day-year, 1 day-month-year, 2
// year-month-day. The C and POSIX locales give 0 (their format is
// %m/%d/%y). A locale that is named but not installed is judged by its
// territory: US and PH give 0; CA, CN, HU, IR, JP, KP, KR, LT, MN, SE, TW
// and ZA give 2; any other gives 1; its separators are then the C
// locale's. The separators of an installed locale come from its formats.
// country and codepage are 0; cb smaller than the record copies its start.
#pragma once

#include "platform/os2def.h"

APIRET DosScanEnv(PCSZ name, PCSZ* value);

typedef struct _COUNTRYCODE {
    ULONG country;  // 0: the current country
    ULONG codepage; // 0: the current code page
} COUNTRYCODE, *PCOUNTRYCODE;

// 44 bytes, the size the program passes; the reserved bytes stay 0.
typedef struct _COUNTRYINFO {
    ULONG country;
    ULONG codepage;
    ULONG fsDateFmt;
    CHAR reserved1[5];
    CHAR szThousandsSeparator[2];
    CHAR szDecimal[2];
    CHAR szDateSeparator[2];
    CHAR szTimeSeparator[2];
    UCHAR reserved2[2];
    UCHAR fsTimeFmt; // 0 12-hour clock, 1 24-hour clock
    UCHAR reserved3[16];
} COUNTRYINFO, *PCOUNTRYINFO;

APIRET DosQueryCtryInfo(ULONG cb, PCOUNTRYCODE pcc, PCOUNTRYINFO pci, PULONG pcbActual);

namespace platform {

// The fsDateFmt of a strftime date format ("%d.%m.%Y" gives 1); 0 when the
// format shows no day, month and year.
ULONG DateOrderOfFormat(const char* format);

} // namespace platform
