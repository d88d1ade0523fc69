// Internal: OS/2 attributes of host files, kept where a Samba share keeps
// them, so that a folder shared over SMB shows the same attributes.
//
// The attribute word lives in the extended attribute user.DOSATTRIB, in any
// of the forms Samba reads (dosattribvalue_p.h). Read-only is set when that
// word says so or, for a file, when the owner's write permission is clear;
// setting or clearing it writes both. A directory's read-only bit lives in
// the word only: its write permission decides whether files may be made in
// it, which read-only never meant for a directory. Hidden is the word's bit
// or a name that starts with "."; system and archived are the word's bits. A
// regular file without the attribute counts as archived. Symbolic links
// carry no attribute (the host refuses extended attributes on them): they
// report FILE_LINK and, for a link to a directory, FILE_DIRECTORY.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

// Reads user.DOSATTRIB of name in the directory dirfd (never through a
// link), whose host path is hostDir (ending with '/', used on hosts without
// getxattrat). hostDir may be empty: name is then a host path of its own
// (dirfd AT_FDCWD), or the directory is reached through its descriptor.
// Returns the length read or -1 with errno set (ENODATA when the file has
// none).
ssize_t ReadDosAttrib(int dirfd, const std::string& hostDir, const char* name, char* value, size_t size);

// Attributes of an entry from its lstat() and, for a link, the stat() of its
// target (statTarget may be null for a dangling link). value/length is the
// entry's user.DOSATTRIB (length < 0: none; a value in no form Samba reads
// counts as none); links need none.
ULONG AttributesOf(const char* name, const struct stat& lst, const struct stat* statTarget, const char* value,
                   ssize_t length);

// The same for a path, reading the attribute itself.
ULONG AttributesOfPath(const char* hostPath, const struct stat& lst);

// True when what hostPath leads to (st is its stat()) is read-only by the
// rules above; a link never is.
bool IsReadOnly(const char* hostPath, const struct stat& st);
// The same for name in the directory dirfd, st its lstat().
bool IsReadOnlyAt(int dirfd, const char* name, const struct stat& st);

// Sets read-only, hidden, system and archived of an existing entry (the
// directory bit and FILE_LINK are ignored) and, where times[i].tv_nsec is not
// UTIME_OMIT, its last-access (0) and last-write (1) times; times may be
// null. All or nothing: when any part fails, what was already changed is put
// back. Never through a link: a link's own times are set, and its attributes
// cannot change. fd >= 0 sets the times through that descriptor of the file.
//
// Every change of the attribute word is written: a value Samba reads is
// rewritten in its own version with only the word changed; a file without
// one gets a new one in Samba 4.x's default form (version 5, with the
// creation time). Returns 0; ERROR_EAS_NOT_SUPPORTED when the word must
// change on a symbolic link or on a file system that refuses extended
// attributes; ERROR_ACCESS_DENIED when it must change and the stored value
// is in a form Samba does not read (it is left alone); or the mapped errno.
APIRET SetEntryStatus(const char* hostPath, int fd, ULONG attributes, const struct timespec* times);

// The same without times.
inline APIRET SetAttributes(const char* hostPath, ULONG attributes) {
    return SetEntryStatus(hostPath, -1, attributes, nullptr);
}
