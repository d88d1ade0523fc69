// File records shared by the file services: packed dates and times, the
// attribute bits, and FILESTATUS3 (information level FIL_STANDARD).
//
// Sizes are 64-bit (ULONGLONG) so that files of 4 GiB and more report their
// true size; the program adds them up in 64-bit too. Dates and times are
// local time; a time before 1 January 1980 reads as 1980-01-01 00:00, a time
// after 2107 as 2107-12-31 23:59:58.
#pragma once

#include "platform/os2def.h"

// Date: day 1..31 in bits 0-4, month 1..12 in bits 5-8, years since 1980 in
// bits 9-15. Time: seconds / 2 in bits 0-4, minutes in 5-10, hours in 11-15.
typedef struct _FDATE {
    USHORT day : 5;
    USHORT month : 4;
    USHORT year : 7;
} FDATE, *PFDATE;

typedef struct _FTIME {
    USHORT twosecs : 5;
    USHORT minutes : 6;
    USHORT hours : 5;
} FTIME, *PFTIME;

static_assert(sizeof(FDATE) == 2 && sizeof(FTIME) == 2, "packed date and time are 16-bit");

// Attribute bits.
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020
// Reported, never set: the entry is a symbolic link (to a directory when
// FILE_DIRECTORY is set too). Walks over whole trees treat such an entry as
// a file: DosCopy copies the link, DosDelete removes the link.
#define FILE_LINK 0x0040

// Directory searches: an entry must have these attributes (bit << 8).
#define MUST_HAVE_READONLY (FILE_READONLY << 8)
#define MUST_HAVE_HIDDEN (FILE_HIDDEN << 8)
#define MUST_HAVE_SYSTEM (FILE_SYSTEM << 8)
#define MUST_HAVE_DIRECTORY (FILE_DIRECTORY << 8)
#define MUST_HAVE_ARCHIVED (FILE_ARCHIVED << 8)

// Information level.
#define FIL_STANDARD 1

typedef struct _FILESTATUS3 {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONGLONG cbFile;      // size in bytes
    ULONGLONG cbFileAlloc; // bytes allocated on disk
    ULONG attrFile;
} FILESTATUS3, *PFILESTATUS3;
