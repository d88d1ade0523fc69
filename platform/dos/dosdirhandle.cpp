/*
 * Works on entries relative to an open directory, so the kernel looks names up from a held
 * descriptor instead of walking a full path again. Opening by path gives the first handle, and
 * that handle leads to subdirectories, searches and changes. Names pass a single-component check
 * before the descriptor goes to the shared helpers. A handle owns its descriptor until it is
 * closed.
 */
#include "platform/dosdirhandle.h"

#include "platform/bseerr.h"
#include "platform/dos/doscopy_p.h"
#include "platform/dos/dosfile_p.h"
#include "platform/dos/dosfind_p.h"
#include "platform/dos/errnomap_p.h"
#include "platform/dos/parallelfor_p.h"
#include "platform/drivemap.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A handle is its descriptor plus one, so that NULLHANDLE is none.
int Descriptor(HOPENDIR hdir) { return static_cast<int>(hdir) - 1; }
HOPENDIR Handle(int fd) { return static_cast<HOPENDIR>(fd + 1); }

// One name in a directory: never a path, never "." or "..", so that a
// call can reach nothing but an entry of the directory it was given.
bool OneName(PCSZ name) {
    // The null and empty tests come first because strchr and strcmp need a real string. "a/b" and
    // ".." fail, while "..a" passes.
    return name && *name && !strchr(name, '/') && strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

// Opens a directory (never a link named last) into *phdir.
APIRET OpenDirectory(int dirfd, const char* name, HOPENDIR* phdir, int follow) {
    int fd = openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow);
    // A link refused by O_NOFOLLOW can show as either errno, so both give the same code as a plain
    // file.
    if (fd < 0 && (errno == ENOTDIR || errno == ELOOP)) return ERROR_PATH_NOT_FOUND;
    if (fd < 0) return ApiretFromErrnoAt(errno, dirfd, name);
    *phdir = Handle(fd);
    return NO_ERROR;
}

} // namespace

APIRET DosOpenDir(PCSZ pszDirName, HOPENDIR* phdir) {
    if (!phdir) return ERROR_INVALID_PARAMETER;
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(pszDirName, &path)) return rc;
    // With no O_NOFOLLOW here, a link at the end of the host path is followed, unlike in
    // DosOpenDirAt.
    return OpenDirectory(AT_FDCWD, path.host.c_str(), phdir, 0);
}

APIRET DosOpenDirAt(HOPENDIR hdir, PCSZ pszName, HOPENDIR* phdir) {
    if (!phdir) return ERROR_INVALID_PARAMETER;
    if (!OneName(pszName)) return ERROR_INVALID_NAME;
    return OpenDirectory(Descriptor(hdir), pszName, phdir, O_NOFOLLOW);
}

APIRET DosCloseDir(HOPENDIR hdir) {
    if (hdir == NULLHANDLE || close(Descriptor(hdir)) != 0) return ERROR_INVALID_HANDLE;
    return NO_ERROR;
}

APIRET DosFindFirstAt(HOPENDIR hdir, HDIR* phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames,
                      ULONG ulInfoLevel) {
    return FindFirstInDescriptor(Descriptor(hdir), phdir, flAttribute, pfindbuf, cbBuf, pcFileNames, ulInfoLevel);
}

APIRET DosCreateDirAt(HOPENDIR hdir, PCSZ pszName) {
    if (!OneName(pszName)) return ERROR_INVALID_NAME;
    return CreateDirAt(Descriptor(hdir), pszName);
}

APIRET DosDeleteAt(HOPENDIR hdir, PCSZ pszName) {
    if (!OneName(pszName)) return ERROR_INVALID_NAME;
    return DeleteFileAt(Descriptor(hdir), pszName);
}

APIRET DosDeleteDirAt(HOPENDIR hdir, PCSZ pszName) {
    if (!OneName(pszName)) return ERROR_INVALID_NAME;
    return DeleteDirAt(Descriptor(hdir), pszName);
}

// Each index writes only its own result slot, so a bad name fails that pair alone. All three
// arrays must hold count elements.
void DosCopyFilesAt(ULONG count, const DIRENTRYAT* sources, const DIRENTRYAT* targets, ULONG option, APIRET* results) {
    ParallelFor(count, [&](size_t i) {
        const DIRENTRYAT& from = sources[i];
        const DIRENTRYAT& to = targets[i];
        results[i] = OneName(from.pszName) && OneName(to.pszName)
                         ? CopyEntryAt(Descriptor(from.hdir), from.pszName, Descriptor(to.hdir), to.pszName, option)
                         : ERROR_INVALID_NAME;
    });
}
