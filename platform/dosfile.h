// Files and directories: path information, open/read/write/seek/close,
// handle duplication, move, delete and directories.
//
// OS/2 semantics are kept for every user, root included: writing to (opening
// for write, replacing) or deleting a read-only file fails with
// ERROR_ACCESS_DENIED (5), as do removing a directory that is not empty,
// creating a directory that exists and moving onto an existing name. Host
// failures map through the one errno table (ENOENT gives 3 when a directory on
// the way is missing, 2 otherwise).
//
// A handle (HFILE) is the host descriptor, except 0, 1 and 2: the standard
// input, output and error as the program and the programs it starts see
// them. Making a file one of them (DosDupHandle) changes what the handle
// stands for and what a program started meanwhile gets, never the
// process's own descriptors, which other threads go on using. A started
// program gets no other handle, and reads /dev/null while handle 0 is
// the process's own input. Sharing modes are accepted but not enforced
// between processes.
#pragma once

#include "platform/dostypes.h"
#include "platform/os2def.h"

typedef HFILE* PHFILE;
typedef int64_t LONGLONG;

// FIL_STANDARD into a FILESTATUS3. A symbolic link reports its target's
// size and times, and FILE_LINK (with FILE_DIRECTORY for a directory).
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);

// FIL_STANDARD from a FILESTATUS3: the last-write and last-access stamps that
// are not both zero (a stamp equal to what the file reads as is left as it
// is, so writing back a queried record keeps the host's finer time), and the
// attribute word (read-only, hidden, system,
// archived; the directory bit and FILE_LINK are ignored). The creation stamp
// cannot be set on the host and is ignored. flOptions is not used.
APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf, ULONG flOptions);

// Open actions (fsOpenFlags) and the result in *pulAction.
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
#define OPEN_ACTION_FAIL_IF_NEW 0x0000
#define OPEN_ACTION_CREATE_IF_NEW 0x0010
#define FILE_EXISTED 1
#define FILE_CREATED 2
#define FILE_TRUNCATED 3

// Open modes (fsOpenMode).
#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_NOINHERIT 0x0080
#define OPEN_FLAGS_SEQUENTIAL 0x0100
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000
#define OPEN_FLAGS_WRITE_THROUGH 0x4000

// Opens or creates a file. An existing file with OPEN_ACTION_FAIL_IF_EXISTS
// gives ERROR_OPEN_FAILED, a missing one with OPEN_ACTION_FAIL_IF_NEW
// ERROR_FILE_NOT_FOUND (or ERROR_PATH_NOT_FOUND); a directory
// ERROR_ACCESS_DENIED. A created file gets ulAttribute and the size cbFile.
// peaop2 must be null.
APIRET DosOpen(PCSZ pszFileName, PHFILE pHf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute, ULONG fsOpenFlags,
               ULONG fsOpenMode, PVOID peaop2);
APIRET DosClose(HFILE hFile);
// Reads up to cbRead bytes; *pcbActual 0 at the end of the file.
APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual);
// Writes all cbWrite bytes or fails; a full disk gives ERROR_DISK_FULL with
// *pcbActual the bytes that were written.
APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, PULONG pcbActual);

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
// Moves the file pointer. A position that does not fit in 32 bits fails
// with ERROR_INVALID_PARAMETER (the pointer is not moved); DosSetFilePtrL
// takes and gives 64-bit positions.
APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual);
APIRET DosSetFilePtrL(HFILE hFile, LONGLONG ib, ULONG method, LONGLONG* ibActual);

// FIL_STANDARD of an open file, as for paths.
APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf);
APIRET DosSetFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);

// Duplicates hFile. *pHfile = 0xFFFFFFFF makes a new handle; any other value
// makes that handle (closing what it was) a duplicate. Onto 0, 1 or 2 it
// gives the programs started from then on another standard input, output
// or error: save the handle first (onto a new handle), make the file that
// handle, start the program, and put the saved handle back, which makes
// the standard handle the process's own again.
APIRET DosDupHandle(HFILE hFile, PHFILE pHfile);

// Renames or moves a file or directory, as one rename on the host: at once
// whatever its size, links and times kept. Drive letters are folders here,
// so a move to another drive works when both lie on one host file system;
// a target on another file system gives ERROR_NOT_SAME_DEVICE (17), and
// the caller copies instead. An existing target gives ERROR_ACCESS_DENIED
// and nothing is replaced; a directory moved into itself gives
// ERROR_INVALID_PARAMETER.
APIRET DosMove(PCSZ pszOld, PCSZ pszNew);
// Deletes a file (a symbolic link itself, never what it leads to). A
// directory or a read-only file gives ERROR_ACCESS_DENIED.
APIRET DosDelete(PCSZ pszFile);
// Creates one directory level. peaop2 must be null.
APIRET DosCreateDir(PCSZ pszDirName, PVOID peaop2);
// Removes an empty directory; a read-only one gives ERROR_ACCESS_DENIED, a
// file or link ERROR_PATH_NOT_FOUND.
APIRET DosDeleteDir(PCSZ pszDir);
