// Directory handles: a directory held open, and the few calls of the walks
// over whole trees made relative to one, by one name at a time.
//
// A walk that goes down a tree by open handles never builds the whole path
// of what it reaches, so a tree of any depth is walked whole: the limit on
// a path (ERROR_FILENAME_EXCED_RANGE) holds for the drive path a handle is
// first opened from, never for what lies below it. Every name given
// relative to a handle is one name (no '\' or '/'), and none of these calls
// ever goes through a symbolic link named there: a link is opened as
// nothing, searched as itself, deleted and copied as a link.
//
// The calls keep the OS/2 semantics of the path calls they stand beside
// (dosfile.h, doscopy.h), root included, and answer 0 or an OS/2 return
// code through the layer's one errno table. A name that is missing in an
// open directory gives ERROR_FILE_NOT_FOUND (the directory is there). A
// handle is the host's descriptor of the directory: one per open directory,
// so a walk holds a handle for each directory whose contents it still needs
// and closes it as soon as it is done with it. Handles may be used from any
// thread; a handle must stay open while a call or a search on it runs.
#pragma once

#include "platform/dosfind.h"
#include "platform/os2def.h"

typedef LHANDLE HOPENDIR; // never NULLHANDLE once opened

// Opens the directory of a drive path ("C:\DIR", "C:\"), resolved as every
// path call resolves it (a link named by the path leads where it leads).
// A missing directory gives 2 or 3 as DosQueryPathInfo would; a file 3.
APIRET DosOpenDir(PCSZ pszDirName, HOPENDIR* phdir);
// Opens the subdirectory pszName of hdir. A link, or anything that is not
// a directory, gives ERROR_PATH_NOT_FOUND and is not opened.
APIRET DosOpenDirAt(HOPENDIR hdir, PCSZ pszName, HOPENDIR* phdir);
APIRET DosCloseDir(HOPENDIR hdir);

// Starts a search of every entry of hdir as DosFindFirst does for "*"
// (the same attribute mask, levels, batches and buffer rules), "." and
// ".." left out; DosFindNext and DosFindClose go on with *phdir, which
// must be HDIR_CREATE. One search at a time on a handle: a new one starts
// from the first entry again.
APIRET DosFindFirstAt(HOPENDIR hdir, HDIR* phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames,
                      ULONG ulInfoLevel);

// DosCreateDir of the name pszName in hdir.
APIRET DosCreateDirAt(HOPENDIR hdir, PCSZ pszName);
// DosDelete of pszName in hdir: a file, or a link itself.
APIRET DosDeleteAt(HOPENDIR hdir, PCSZ pszName);
// DosDeleteDir of pszName in hdir.
APIRET DosDeleteDirAt(HOPENDIR hdir, PCSZ pszName);

// One file of a copy: a name in an open directory.
typedef struct _DIRENTRYAT {
    HOPENDIR hdir;
    PCSZ pszName;
} DIRENTRYAT;

// DosCopyFiles between names in open directories: sources[i] to
// targets[i], each as DosCopy does with option (whole or not at all,
// mode, times and extended attributes kept, a link copied as a link with
// its text), several side by side; results[i] is each one's return code.
void DosCopyFilesAt(ULONG count, const DIRENTRYAT* sources, const DIRENTRYAT* targets, ULONG option, APIRET* results);
