// Drives: the default drive, current directories, file system information,
// volume labels and the removable-medium query.
//
// Drive numbers count from 1 = A:; 0 means the default drive where OS/2
// allows it. An unmapped drive gives ERROR_INVALID_DRIVE (15); a mapped drive
// whose folder is missing gives ERROR_NOT_READY (21) from the queries.
#pragma once

#include "platform/dostypes.h"
#include "platform/os2def.h"

// The default drive and the logical drive map (bit 0 = A: ... bit 25 = Z:).
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
// Makes a mapped drive the default drive; its folder need not be ready.
APIRET DosSetDefaultDisk(ULONG disknum);
// The current directory of a drive, from its root without the drive and the
// leading backslash ("" at the root). A buffer too small for it and its NUL
// gives ERROR_BUFFER_OVERFLOW with *pcbBuf set to the size needed.
APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);
// Makes an existing directory the current directory of its drive (the
// default drive is not changed). Not a directory: ERROR_PATH_NOT_FOUND.
APIRET DosSetCurrentDir(PCSZ pszDir);

#define FSIL_ALLOC 1
#define FSIL_VOLSER 2

// Allocation information. The unit counts are 64-bit so that the product
// cSectorUnit * cUnitAvail * cbSector of a large drive does not wrap (take
// it with FsAllocFreeBytes). Free space is what an ordinary user may use
// (statvfs available blocks times fragment size).
typedef struct _FSALLOCATE {
    ULONG idFileSystem;
    ULONG cSectorUnit;    // sectors per allocation unit
    ULONGLONG cUnit;      // allocation units on the drive
    ULONGLONG cUnitAvail; // allocation units free
    USHORT cbSector;      // bytes per sector
} FSALLOCATE, *PFSALLOCATE;

inline ULONGLONG FsAllocFreeBytes(const FSALLOCATE& a) { return a.cUnitAvail * a.cSectorUnit * a.cbSector; }
inline ULONGLONG FsAllocTotalBytes(const FSALLOCATE& a) { return a.cUnit * a.cSectorUnit * a.cbSector; }

// A label holds at most 11 characters (doschars.h), of up to four bytes
// each in UTF-8.
constexpr ULONG CCHMAXLABEL = 11;
typedef struct _VOLUMELABEL {
    BYTE cch;                             // bytes of the label, at most 44
    CHAR szVolLabel[CCHMAXLABEL * 4 + 1]; // NUL-terminated
} VOLUMELABEL, *PVOLUMELABEL;

typedef struct _FSINFO {
    FDATE fdateCreation; // together the volume serial number
    FTIME ftimeCreation;
    VOLUMELABEL vol;
} FSINFO, *PFSINFO;

// FSIL_ALLOC fills an FSALLOCATE; FSIL_VOLSER fills an FSINFO whose label is
// the drive's label stored by DosSetFSInfo, otherwise the file system's own
// label when the drive's folder is the root of a labelled file system,
// otherwise empty; a longer label is cut to its first 11 characters. cbBuf
// smaller than the record: ERROR_BUFFER_OVERFLOW.
// A drive that answers FSIL_ALLOC is ready.
APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);

// FSIL_VOLSER with a VOLUMELABEL: stores the label as the drive's label in
// the user's configuration ($XDG_CONFIG_HOME/dovrel/volumelabels); the host
// file system is not relabelled. A character a FAT label may not hold (a
// control character or one of "*+,./:;<=>?[\]| and the double quote) gives
// ERROR_INVALID_NAME, more than 11 characters ERROR_LABEL_TOO_LONG; letters
// past ASCII are characters a label may hold. An empty label removes the
// stored one.
APIRET DosSetFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);

// Hard-error pop-ups do not exist on the host; the call is accepted.
#define FERR_DISABLEHARDERR 0x0000
#define FERR_ENABLEHARDERR 0x0001
APIRET DosError(ULONG error);

// Device parameters of a drive: category IOCTL_DISK, function
// DSK_GETDEVICEPARAMS, a parameter packet of two bytes (command 0, unit:
// 0 = A:) and a BIOSPARAMETERBLOCK as data. hDevice is not used. Bit 0 of
// fsDeviceAttr is set for a fixed medium and clear for a removable one: a
// drive whose folder lies on a device the host marks removable, or a drive
// whose folder is missing, wherever it was (the medium is out, as far as
// the program can tell). Other categories and functions give
// ERROR_INVALID_FUNCTION.
#define IOCTL_DISK 0x0008
#define DSK_GETDEVICEPARAMS 0x0063
#define DEVTYPE_FIXED 5
#define DEVTYPE_UNKNOWN 7

typedef struct _BIOSPARAMETERBLOCK {
    USHORT usBytesPerSector;
    BYTE bSectorsPerCluster;
    USHORT usReservedSectors;
    BYTE cFATs;
    USHORT cRootEntries;
    USHORT cSectors;
    BYTE bMedia;
    USHORT usSectorsPerFAT;
    USHORT usSectorsPerTrack;
    USHORT cHeads;
    ULONG cHiddenSectors;
    ULONG cLargeSectors;
    BYTE abReserved[6];
    USHORT cCylinders;
    BYTE bDeviceType;
    USHORT fsDeviceAttr;
} BIOSPARAMETERBLOCK, *PBIOSPARAMETERBLOCK;

APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax, PULONG pcbParmLen,
                   PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen);
