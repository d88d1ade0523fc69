// Directory searches: DosFindFirst, DosFindNext, DosFindClose at FIL_STANDARD.
//
// The search path is a directory and a pattern ("C:\DIR\*.*"). Patterns match
// OS/2's way, ignoring case: "*" any run of characters, "?" one character (or
// none at the end of the name), "." a dot or the end of the name, so "*.*"
// also matches names without a dot and "*." only those. Characters and
// case are those of doschars.h: "?" is one UTF-8 character of a name that is
// valid UTF-8 and one byte of any other, and non-ASCII letters match either
// case.
//
// Attribute mask: entries that are hidden, system or directories are found
// only when the mask holds FILE_HIDDEN, FILE_SYSTEM or FILE_DIRECTORY (or the
// matching MUST_HAVE_* bit); read-only and archived entries are always found.
// MUST_HAVE_* bits (attribute << 8) keep only entries that have them. In a
// subdirectory the entries "." and ".." come first (never at a drive root);
// they are directories and never hidden.
//
// Each call packs up to *pcFileNames entries into the caller's buffer, each
// FILEFINDBUF3 cut after its name's NUL and rounded up to 8 bytes; an entry
// that does not fit is kept for the next call, so a buffer of n *
// sizeof(FILEFINDBUF3) always holds n entries (286 bytes an entry, the size
// with 32-bit sizes, is too little for long names). The buffer must be
// 8-byte aligned (from new or malloc, or a FILEFINDBUF3 array). oNextEntryOffset leads to the
// next entry, 0 in the last. *pcFileNames returns the count packed. A search
// that finds nothing (more) gives ERROR_NO_MORE_FILES (18); a missing
// directory ERROR_PATH_NOT_FOUND (3); a buffer too small for one entry
// ERROR_BUFFER_OVERFLOW.
//
// HDIR_SYSTEM is one search per thread; HDIR_CREATE makes a new handle that
// stays open until DosFindClose. A handle given again to DosFindFirst starts
// a new search on it. Host names that cannot be OS/2 names (they hold '\')
// are left out. A symbolic link reports FILE_LINK, and FILE_DIRECTORY too
// when it leads to a directory; its size and times are the target's.
//
// FIL_IDENTITY, for walks over whole trees, packs FILEFINDBUFID entries in
// the same way: each entry as the host stores it, a symbolic link with its
// own size and times (it is never followed; FILE_LINK and FILE_DIRECTORY
// say what it leads to), with the number of names the file has and the
// volume and file numbers that are the same for every one of its names.
#pragma once

#include "platform/dostypes.h"
#include "platform/os2def.h"

#define HDIR_SYSTEM ((HDIR)1)
#define HDIR_CREATE ((HDIR)-1)

typedef struct _FILEFINDBUF3 {
    ULONG oNextEntryOffset;
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONGLONG cbFile;      // size in bytes
    ULONGLONG cbFileAlloc; // bytes allocated on disk
    ULONG attrFile;
    UCHAR cchName;
    CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF3, *PFILEFINDBUF3;

// Our own information level (OS/2 has none like it).
#define FIL_IDENTITY 0x0101

typedef struct _FILEFINDBUFID {
    ULONG oNextEntryOffset;
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONGLONG cbFile;      // size in bytes; a link's own
    ULONGLONG cbFileAlloc; // bytes allocated on disk
    ULONG attrFile;
    ULONG cLinks;       // names the file has (hard links)
    ULONGLONG idVolume; // the file system holding it
    ULONGLONG idFile;   // the file within that file system
    UCHAR cchName;
    CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUFID, *PFILEFINDBUFID;

APIRET DosFindFirst(PCSZ pszFileSpec, HDIR* phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames,
                    ULONG ulInfoLevel);
APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames);
APIRET DosFindClose(HDIR hDir);

// True when name matches an OS/2 pattern (the rules above).
bool Os2PatternMatches(const char* pattern, const char* name);
