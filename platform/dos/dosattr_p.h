// Internal: OS/2 attributes of host files.
//
// Read-only is the owner's write permission cleared. Hidden is a name that
// starts with "." or the hidden bit in the extended attribute user.DOSATTRIB;
// system and archived live only in that attribute; a regular file without it
// counts as archived. The attribute is Samba's: a NUL-terminated hex string
// ("0x22"), possibly followed by a versioned binary record that also holds the
// bits. Symbolic links carry no attribute (the host refuses extended
// attributes on them): they report FILE_LINK and, for a link to a directory,
// FILE_DIRECTORY.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Bits of a user.DOSATTRIB value, or -1 when it is not in a known form.
long ParseDosAttrib(const char* value, size_t length);

// Reads user.DOSATTRIB of name in the directory dirfd, whose host path is
// hostDir (ending with '/', used on hosts without getxattrat). Returns the
// length read or -1 with errno set (ENODATA when the file has none).
ssize_t ReadDosAttrib(int dirfd, const std::string& hostDir, const char* name, char* value, size_t size);

// Attributes of an entry from its lstat() and, for a link, the stat() of its
// target (statTarget may be null for a dangling link). value/length is the
// entry's user.DOSATTRIB (length < 0: none); links need none.
ULONG AttributesOf(const char* name, const struct stat& lst, const struct stat* statTarget, const char* value,
                   ssize_t length);

// The same for a path, reading the attribute itself.
ULONG AttributesOfPath(const char* hostPath, const struct stat& lst);

// Writes read-only, hidden, system and archived of an existing file or
// directory: the permission, and the extended attribute when the hidden,
// system or archived bits change or the file already has one (no attribute
// is added to a file that does not need one). The directory bit is ignored.
// Returns 0; ERROR_EAS_NOT_SUPPORTED when those bits must change on a file
// system that refuses extended attributes, or on a symbolic link;
// ERROR_ACCESS_DENIED when they must change and the stored attribute is in a
// form we do not know (it is left alone); or the mapped errno.
APIRET SetAttributes(const char* hostPath, ULONG attributes);

// True when a regular file, or a directory, is read-only for OS/2's rules.
inline bool IsReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }
