// Directory watches: the kernel's notices (inotify) of the changes that any
// program makes in a directory, handed to a window as a posted message, so
// that a listing can follow its directory without reading it on a timer.
//
// What the program may rely on:
// - WinQueryDirWatchKind tells how the changes of a directory's file system
//   become known: DWK_KERNEL for the local file systems, whose every change
//   the kernel reports; DWK_TIMER for network and FUSE file systems (nfs,
//   cifs, smb3, 9p, ceph, afs, sshfs and every other fuse.* type ...), where
//   changes made on another machine or behind the FUSE program never reach
//   the kernel's notices and only reading again finds them. A FUSE file
//   system over a local disk ("fuseblk", such as NTFS) counts as local. The
//   file system's type as the mount table names it ("ext4", "fuse.sshfs")
//   goes into pszFsType (empty when the table cannot be read).
// - WinStartDirWatch watches a directory of a DWK_KERNEL file system (other
//   ones answer ERROR_NOT_SUPPORTED). Whenever an entry of it is created,
//   deleted, renamed, written, or gets new attributes or times, or the
//   directory itself is deleted or moved away, msg is posted to hwnd with
//   mp1 = the watch. The changes of a burst come in one message: it is
//   posted 20 ms after the first change it covers, at the earliest 100 ms
//   after the watch's previous message, and no second message is posted
//   until the window has taken the changes with WinQueryDirWatchChanges;
//   changes meanwhile are gathered.
// - WinQueryDirWatchChanges takes the gathered changes: the names of the
//   changed entries, each once and with its NUL, one after another in
//   pchNames (cbNames bytes); *pcNames their number; *pfl DWC_ALL when the
//   whole directory must be read again (more names than fit, or more than
//   the watch gathers, or the kernel's queue overflowed), DWC_GONE when the
//   directory itself was deleted or moved.
// - WinStopDirWatch ends a watch. A message posted before may still arrive;
//   its handle is then unknown and WinQueryDirWatchChanges answers
//   ERROR_INVALID_HANDLE.
// - One thread of the layer serves every watch; every call is safe from any
//   thread. Watches of the same directory are independent.
#pragma once

#include "platform/os2def.h"

typedef LHANDLE HDIRWATCH;

#define DWK_KERNEL 1
#define DWK_TIMER 2

#define DWC_ALL 0x0001u
#define DWC_GONE 0x0002u

// pszDir is an OS/2 path of a directory. Errors: those of the path
// (ERROR_INVALID_DRIVE, ERROR_PATH_NOT_FOUND, ERROR_FILENAME_EXCED_RANGE).
APIRET WinQueryDirWatchKind(PCSZ pszDir, PULONG pulKind, PSZ pszFsType, ULONG cbFsType);
// Errors: those of the path, ERROR_NOT_SUPPORTED on a DWK_TIMER file
// system, ERROR_TOO_MANY_OPEN_FILES when the kernel gives no more watches.
APIRET WinStartDirWatch(HWND hwnd, ULONG msg, PCSZ pszDir, HDIRWATCH* phwatch);
APIRET WinQueryDirWatchChanges(HDIRWATCH hwatch, PCH pchNames, ULONG cbNames, PULONG pcNames, PULONG pfl);
BOOL WinStopDirWatch(HDIRWATCH hwatch);
