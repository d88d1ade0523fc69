// Profiles (Prf*): applications of keys with byte values, kept in files.
//
// PrfOpenProfile opens a private profile by name: a bare name is the file of
// that name in the current directory of the default drive, a drive path is
// translated through the drive map. A missing file is not an error; it is
// created by the first write. HINI_USERPROFILE is always open and lives in
// $XDG_CONFIG_HOME/dovrel/user.ini (else ~/.config/dovrel/user.ini).
//
// What the program may rely on:
// - Values keep their exact bytes and length. Texts are stored with their
//   closing NUL; a missing key is told from an empty text (1 byte) and from
//   an empty binary value (0 bytes).
// - Every handle on one file sees every write made through any of them at
//   once, from any thread; closing one handle leaves the others working.
// - Writes to a private profile reach its file when a handle on it is
//   closed; writes to the user profile reach its file at once. The file is
//   replaced atomically (kill or crash: old file or new, whole), and changes
//   another process made to the file in between are kept.
// - A read-only file (owner write permission cleared) is never changed: the
//   close that would store into it returns FALSE. The file keeps its mode.
// - A file that cannot be read as a profile is renamed aside (NAME.damaged,
//   NAME.damaged-2, ...) and the profile starts empty; if it cannot be set
//   aside the open fails rather than overwrite it.
// - A store that fails says why (PrfQueryStoreError) and leaves the file as
//   it was. The temporary files of saves killed half-way (".NAME.XXXXXX"
//   beside the file) are removed by the first open of the file in a later
//   run; those of a copy still saving are kept.
// The file format is described in prf/profileformat_p.h.
#pragma once

#include "platform/os2def.h"

#define HINI_USERPROFILE ((HINI)0xFFFFFFFF)

// NULLHANDLE when the file is not usable (folder missing, not readable).
HINI PrfOpenProfile(HAB hab, PCSZ name);
// Flushes the writes made since the last flush; FALSE when they could not
// be stored (or for HINI_USERPROFILE, which stays open).
BOOL PrfCloseProfile(HINI hini);

// Copies the text of the key (up to its first NUL, cut to size - 1 bytes,
// never inside a UTF-8 character: doschars.h) or, when the key is missing,
// the default text; always NUL-terminated.
// Returns the bytes copied with the NUL; 0 when the key is missing and there
// is no default (the buffer is then left as it was).
ULONG PrfQueryProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ defaultText, PVOID buffer, ULONG size);
// Copies up to *size bytes of the value and sets *size to the count copied.
// TRUE when the whole value fitted; FALSE when it was cut or is missing
// (missing: *size = 0).
BOOL PrfQueryProfileData(HINI hini, PCSZ app, PCSZ key, PVOID buffer, PULONG size);
// The stored length (a text counts its NUL). FALSE and 0 when missing.
BOOL PrfQueryProfileSize(HINI hini, PCSZ app, PCSZ key, PULONG size);

// Stores the text with its NUL. A NULL text deletes the key, a NULL key the
// whole application.
BOOL PrfWriteProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ text);
// Stores size bytes. NULL data deletes the key, a NULL key the application.
BOOL PrfWriteProfileData(HINI hini, PCSZ app, PCSZ key, PVOID data, ULONG size);

// Why the last PrfOpenProfile, PrfCloseProfile or write (of the user
// profile, which stores at once) made on this thread failed: for an open,
// ERROR_PATH_NOT_FOUND (the folder is missing), ERROR_READ_FAULT (the file
// cannot be read) or the path's own fault; for a store, ERROR_ACCESS_DENIED
// (a read-only file or folder), ERROR_WRITE_PROTECT (a read-only file
// system), ERROR_DISK_FULL, ERROR_READ_FAULT (the file changed on disk and
// cannot be read) or another code of the layer's errno table. 0 after a
// call that succeeded or had nothing to store.
APIRET PrfQueryStoreError();
