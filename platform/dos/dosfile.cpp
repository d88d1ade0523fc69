/*
 * Carries out OS/2 file calls on Linux descriptors and host paths, turning errno values into OS/2
 * return codes. Calls that take a name resolve it to a host path first; calls that take a handle
 * check it and map it to a descriptor. A mutex-guarded table links descriptors to the paths they
 * were opened by, because attributes are looked up by path: opening and duplicating fill it,
 * closing empties it. Querying and setting status each share one core between the path and handle
 * forms. Deletion and directory making work relative to a directory descriptor, so directory
 * handles can use them too.
 */
#include "platform/dosfile.h"

#include "platform/bseerr.h"
#include "platform/dos/dosattr_p.h"
#include "platform/dos/dosfile_p.h"
#include "platform/dos/dostime_p.h"
#include "platform/dos/errnomap_p.h"
#include "platform/dos/stdhandles_p.h"
#include "platform/drivemap.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

// Host paths of the handles the layer opened, for their attributes.
std::mutex pathMutex;
// Keyed by host descriptor, not by handle. The kernel reuses descriptor numbers, so an entry has
// to go when its descriptor does.
std::unordered_map<int, std::string> handlePaths;

void Remember(int fd, const std::string& path) {
    std::lock_guard<std::mutex> lock(pathMutex);
    handlePaths[fd] = path;
}

void Forget(int fd) {
    std::lock_guard<std::mutex> lock(pathMutex);
    handlePaths.erase(fd);
}

// Returns a copy, which stays usable after the lock is released. An empty string means that no
// path is known, and callers branch on that.
std::string PathOf(int fd) {
    std::lock_guard<std::mutex> lock(pathMutex);
    auto it = handlePaths.find(fd);
    return it == handlePaths.end() ? std::string() : it->second;
}

// The host descriptor of a handle; the standard handles stand for what the
// program last made them (stdhandles_p.h).
int Descriptor(HFILE hf) { return StdHandleDescriptor(hf); }

bool ValidHandle(HFILE hf) {
    // Rejected before the handle is treated as an int, where a larger value would not fit.
    if (hf > INT_MAX) return false;
    int fd = Descriptor(hf);
    // F_GETFD changes nothing and fails only if the descriptor is not open, which makes it a cheap
    // probe.
    return fd >= 0 && fcntl(fd, F_GETFD) != -1;
}

void FillStatus(const struct statx& stx, ULONG attributes, FILESTATUS3* status) {
    // Not every file system records a birth time; the mask tells whether this one did, and the
    // last write stands in otherwise.
    time_t created = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime.tv_sec : stx.stx_mtime.tv_sec;
    PackTime(created, &status->fdateCreation, &status->ftimeCreation);
    PackTime(stx.stx_atime.tv_sec, &status->fdateLastAccess, &status->ftimeLastAccess);
    PackTime(stx.stx_mtime.tv_sec, &status->fdateLastWrite, &status->ftimeLastWrite);
    bool directory = S_ISDIR(stx.stx_mode);
    status->cbFile = directory ? 0 : stx.stx_size;
    // stx_blocks counts units of 512 bytes whatever the file system's block size, so 8 blocks give
    // 4096 bytes.
    status->cbFileAlloc = directory ? 0 : stx.stx_blocks * 512;
    status->attrFile = attributes;
}

const unsigned kStatxMask =
    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_BLOCKS | STATX_ATIME | STATX_MTIME | STATX_BTIME;

APIRET QueryStatus(const std::string& host, FILESTATUS3* status) {
    struct stat lst;
    // The entry itself is examined first: its mode decides whether a link is to be followed and is
    // what the attributes are worked out from.
    if (lstat(host.c_str(), &lst) != 0) return ApiretFromPathErrno(errno, host.c_str());
    struct statx stx;
    int flags = S_ISLNK(lst.st_mode) ? 0 : AT_SYMLINK_NOFOLLOW;
    // For a link the first call describes the target. If that cannot be reached, the second
    // describes the link itself, so a dangling link still has a status.
    if (statx(AT_FDCWD, host.c_str(), flags, kStatxMask, &stx) != 0 &&
        statx(AT_FDCWD, host.c_str(), AT_SYMLINK_NOFOLLOW, kStatxMask, &stx) != 0)
        return ApiretFromPathErrno(errno, host.c_str());
    FillStatus(stx, AttributesOfPath(host.c_str(), lst), status);
    return NO_ERROR;
}

// Compares in packed form, so host times that differ only in what packing drops count as the same
// stamp.
bool SameStamp(time_t current, FDATE date, FTIME time) {
    FDATE currentDate;
    FTIME currentTime;
    PackTime(current, &currentDate, &currentTime);
    return memcmp(&currentDate, &date, sizeof date) == 0 && memcmp(&currentTime, &time, sizeof time) == 0;
}

// The host time for a given stamp, or UTIME_OMIT: a stamp whose date and time
// are both zero stays, and so does one the file already reads as (writing back
// what was read must not round the host's finer stamp to two seconds).
APIRET StampTime(FDATE date, FTIME time, time_t current, struct timespec* out) {
    *out = {0, UTIME_OMIT};
    // Tested before unpacking, so that a zero stamp means "leave alone" and is not rejected as an
    // invalid date.
    if (!StampGiven(date, time) || SameStamp(current, date, time)) return NO_ERROR;
    time_t t;
    if (!UnpackTime(date, time, &t)) return ERROR_INVALID_PARAMETER;
    *out = {t, 0};
    return NO_ERROR;
}

// The last-access and last-write times of status for an entry whose stat is st.
APIRET HostTimes(const FILESTATUS3& status, const struct stat& st, struct timespec times[2]) {
    // Slot 0 is last access and slot 1 last write, the order futimens expects. The creation stamp
    // is not used.
    if (APIRET rc = StampTime(status.fdateLastAccess, status.ftimeLastAccess, st.st_atime, &times[0])) return rc;
    return StampTime(status.fdateLastWrite, status.ftimeLastWrite, st.st_mtime, &times[1]);
}

// Sets the stamps and the attribute word of status on host (through fd where
// it is open), all or nothing; a handle without a path takes only the stamps.
APIRET ApplyStatus(const std::string& host, int fd, const FILESTATUS3& status) {
    struct stat st;
    if ((fd >= 0 ? fstat(fd, &st) : lstat(host.c_str(), &st)) != 0) return ApiretFromErrno(errno);
    struct timespec times[2];
    // Both stamps are converted before anything is written, so an invalid one leaves the entry as
    // it was.
    if (APIRET rc = HostTimes(status, st, times)) return rc;
    if (!host.empty()) return SetEntryStatus(host.c_str(), fd, status.attrFile, times);
    if (times[0].tv_nsec == UTIME_OMIT && times[1].tv_nsec == UTIME_OMIT) return NO_ERROR;
    return futimens(fd, times) == 0 ? NO_ERROR : ApiretFromErrno(errno);
}

bool WantsWrite(ULONG mode) {
    ULONG access = mode & 7;
    return access == OPEN_ACCESS_WRITEONLY || access == OPEN_ACCESS_READWRITE;
}

APIRET Seek(HFILE hFile, LONGLONG ib, ULONG method, LONGLONG* position) {
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    // An unknown method is refused before lseek, so the file position does not move.
    if (whence < 0) return ERROR_INVALID_FUNCTION;
    off_t at = lseek(Descriptor(hFile), ib, whence);
    // With whence already checked, EINVAL is taken as a position before the start: at offset 10,
    // moving by -20 from the current position would give -10.
    if (at < 0) return errno == EINVAL ? ERROR_NEGATIVE_SEEK : ApiretFromErrno(errno);
    *position = at;
    return NO_ERROR;
}

} // namespace

APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
    if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
    if (!pInfoBuf) return ERROR_INVALID_PARAMETER;
    // A short buffer is an overflow when querying, but an invalid parameter in the calls that set.
    if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(pszPathName, &path)) return rc;
    return QueryStatus(path.host, static_cast<FILESTATUS3*>(pInfoBuf));
}

APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf, ULONG flOptions) {
    if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
    if (!pInfoBuf || cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_INVALID_PARAMETER;
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(pszPathName, &path)) return rc;
    struct stat lst;
    // Checked here so that a missing entry gets the error chosen with its path in view;
    // ApplyStatus maps errno alone.
    if (lstat(path.host.c_str(), &lst) != 0) return ApiretFromPathErrno(errno, path.host.c_str());
    return ApplyStatus(path.host, -1, *static_cast<const FILESTATUS3*>(pInfoBuf));
}

APIRET DosOpen(PCSZ pszFileName, PHFILE pHf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute, ULONG fsOpenFlags,
               ULONG fsOpenMode, PVOID peaop2) {
    if (!pHf || !pulAction || peaop2) return ERROR_INVALID_PARAMETER;
    // The low four bits say what to do with an existing file, the next four with a missing one:
    // 0x12 splits into 0x02 and 0x10.
    ULONG ifExists = fsOpenFlags & 0x0f, ifNew = fsOpenFlags & 0xf0;
    if (ifExists > OPEN_ACTION_REPLACE_IF_EXISTS || (ifNew != 0 && ifNew != OPEN_ACTION_CREATE_IF_NEW) ||
        (fsOpenMode & 7) > OPEN_ACCESS_READWRITE)
        return ERROR_INVALID_PARAMETER;
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(pszFileName, &path)) return rc;
    const char* host = path.host.c_str();

    int access = (fsOpenMode & 7) == OPEN_ACCESS_READONLY    ? O_RDONLY
                 : (fsOpenMode & 7) == OPEN_ACCESS_WRITEONLY ? O_WRONLY
                                                             : O_RDWR;
    int extra = O_CLOEXEC | ((fsOpenMode & OPEN_FLAGS_WRITE_THROUGH) ? O_DSYNC : 0);
    struct stat st;
    // stat follows links, so a link to nothing counts as missing. Creating through it then fails,
    // because O_EXCL does not accept an existing link.
    bool exists = stat(host, &st) == 0;
    if (!exists && errno != ENOENT) return ApiretFromPathErrno(errno, host);
    int fd;
    ULONG action;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
        if (ifExists == OPEN_ACTION_FAIL_IF_EXISTS) return ERROR_OPEN_FAILED;
        bool replace = ifExists == OPEN_ACTION_REPLACE_IF_EXISTS;
        // Replacing destroys the contents, so it needs a writable file whatever access the mode
        // asks for.
        if ((WantsWrite(fsOpenMode) || replace) && IsReadOnly(host, st)) return ERROR_ACCESS_DENIED;
        // POSIX leaves O_TRUNC with O_RDONLY undefined, so this pair is refused before open.
        if (replace && access == O_RDONLY) return ERROR_ACCESS_DENIED;
        fd = open(host, access | extra | (replace ? O_TRUNC : 0));
        action = replace ? FILE_TRUNCATED : FILE_EXISTED;
    } else {
        if (ifNew != OPEN_ACTION_CREATE_IF_NEW) return ApiretFromPathErrno(ENOENT, host);
        // O_EXCL covers the gap since stat: a file that appeared meanwhile makes the open fail
        // instead of being reported as created.
        fd = open(host, access | extra | O_CREAT | O_EXCL, 0666);
        action = FILE_CREATED;
    }
    if (fd < 0) return ApiretFromPathErrno(errno, host);
    // The initial size applies only to a created or emptied file; ftruncate extends it with zeros.
    // A file opened as it stands keeps its length.
    if (action != FILE_EXISTED && cbFile > 0 && ftruncate(fd, cbFile) != 0) {
        APIRET rc = ApiretFromErrno(errno);
        close(fd);
        return rc;
    }
    // The archive bit alone needs no attribute write. If writing other bits fails, the new file is
    // removed, so that a failed open does not leave it with the wrong attributes. A replaced file
    // does not take ulAttribute.
    if (action == FILE_CREATED && (ulAttribute & ~FILE_ARCHIVED) != 0) {
        if (APIRET rc = SetAttributes(host, ulAttribute | FILE_ARCHIVED)) {
            close(fd);
            unlink(host);
            return rc;
        }
    }
    Remember(fd, path.host);
    *pHf = static_cast<HFILE>(fd);
    *pulAction = action;
    return NO_ERROR;
}

APIRET DosClose(HFILE hFile) {
    if (!ValidHandle(hFile)) return ERROR_INVALID_HANDLE;
    // The three standard handles are handed to their own layer; no descriptor is closed here.
    if (hFile <= 2) {
        StdHandleClose(hFile);
        return NO_ERROR;
    }
    int fd = Descriptor(hFile);
    // Must come before close: afterwards another thread's DosOpen may get the same number, and its
    // fresh entry would be erased.
    Forget(fd);
    StdHandleForget(fd);
    // Linux has released the descriptor even when close reports EINTR. Retrying could close one
    // that another thread just opened.
    return close(fd) == 0 || errno == EINTR ? NO_ERROR : ApiretFromErrno(errno);
}

APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
    if (!pcbActual || (!pBuffer && cbRead)) return ERROR_INVALID_PARAMETER;
    *pcbActual = 0;
    if (!ValidHandle(hFile)) return ERROR_INVALID_HANDLE;
    ssize_t n;
    // Repeated only when a signal interrupted it. A short read is a success, and end of file shows
    // as NO_ERROR with a count of zero.
    do n = read(Descriptor(hFile), pBuffer, cbRead);
    while (n < 0 && errno == EINTR);
    // The handle was just found open, so EBADF here means it was not opened for reading.
    if (n < 0) return errno == EBADF ? ERROR_ACCESS_DENIED : ApiretFromErrno(errno);
    *pcbActual = static_cast<ULONG>(n);
    return NO_ERROR;
}

APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, PULONG pcbActual) {
    if (!pcbActual || (!pBuffer && cbWrite)) return ERROR_INVALID_PARAMETER;
    *pcbActual = 0;
    if (!ValidHandle(hFile)) return ERROR_INVALID_HANDLE;
    const char* data = static_cast<const char*>(pBuffer);
    // The count is both progress and result: if 4096 of 10000 bytes are taken, the next call
    // offers 5904 from offset 4096. After an error it still tells how much was written.
    while (*pcbActual < cbWrite) {
        ssize_t n = write(Descriptor(hFile), data + *pcbActual, cbWrite - *pcbActual);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EBADF ? ERROR_ACCESS_DENIED : ApiretFromErrno(errno);
        // No progress and no error would repeat forever, so it ends the loop.
        if (n == 0) return ERROR_DISK_FULL;
        *pcbActual += static_cast<ULONG>(n);
    }
    return NO_ERROR;
}

APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual) {
    if (!ValidHandle(hFile)) return ERROR_INVALID_HANDLE;
    int fd = Descriptor(hFile);
    // Kept because the range check can only follow the move.
    off_t before = lseek(fd, 0, SEEK_CUR);
    LONGLONG position = 0;
    if (APIRET rc = Seek(hFile, ib, method, &position)) return rc;
    // The result must fit 32 bits even if the caller does not ask for it. One byte forward from
    // 4294967295 gives 4294967296, so the old position is restored and the call fails.
    if (position > static_cast<LONGLONG>(UINT32_MAX)) {
        lseek(fd, before, SEEK_SET);
        return ERROR_INVALID_PARAMETER;
    }
    if (ibActual) *ibActual = static_cast<ULONG>(position);
    return NO_ERROR;
}

APIRET DosSetFilePtrL(HFILE hFile, LONGLONG ib, ULONG method, LONGLONG* ibActual) {
    if (!ValidHandle(hFile)) return ERROR_INVALID_HANDLE;
    LONGLONG position = 0;
    if (APIRET rc = Seek(hFile, ib, method, &position)) return rc;
    if (ibActual) *ibActual = position;
    return NO_ERROR;
}

APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf) {
    if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
    if (!pInfo) return ERROR_INVALID_PARAMETER;
    if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
    if (!ValidHandle(hf)) return ERROR_INVALID_HANDLE;
    struct statx stx;
    // The empty path with AT_EMPTY_PATH asks about the descriptor itself, so size and times are
    // right even after the file was renamed or deleted.
    if (statx(Descriptor(hf), "", AT_EMPTY_PATH, kStatxMask, &stx) != 0) return ApiretFromErrno(errno);
    std::string host = PathOf(Descriptor(hf));
    struct stat lst = {};
    lst.st_mode = stx.stx_mode;
    // Without a remembered path the attributes come from the mode alone.
    ULONG attributes = host.empty() ? AttributesOf("", lst, nullptr, nullptr, -1) : AttributesOfPath(host.c_str(), lst);
    FillStatus(stx, attributes, static_cast<FILESTATUS3*>(pInfo));
    return NO_ERROR;
}

APIRET DosSetFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
    if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
    if (!pInfoBuf || cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_INVALID_PARAMETER;
    if (!ValidHandle(hf)) return ERROR_INVALID_HANDLE;
    // Both are passed: the path for the attribute word, the descriptor for the stamps. An empty
    // path selects the stamps-only branch.
    return ApplyStatus(PathOf(Descriptor(hf)), Descriptor(hf), *static_cast<const FILESTATUS3*>(pInfoBuf));
}

// The incoming *pHfile picks the case: -1 asks for a new handle, 0 to 2 redirect a standard
// handle, and a higher number names the descriptor to replace.
APIRET DosDupHandle(HFILE hFile, PHFILE pHfile) {
    if (!pHfile) return ERROR_INVALID_PARAMETER;
    if (!ValidHandle(hFile)) return ERROR_INVALID_HANDLE;
    int from = Descriptor(hFile);
    int fd;
    if (*pHfile == static_cast<HFILE>(-1)) {
        if (hFile <= 2) {
            if (int err = StdHandleSave(hFile, &fd)) return ApiretFromErrno(err);
        } else {
            // The minimum of 3 keeps the duplicate off 0 to 2, where it would be taken for a
            // standard handle, even if one of those is free.
            fd = fcntl(from, F_DUPFD_CLOEXEC, 3);
        }
    } else if (*pHfile <= 2) {
        // What a started program gets as its standard handle; the process's
        // own descriptor stays as it is.
        if (*pHfile == hFile) return NO_ERROR;
        if (int err = StdHandleRedirect(*pHfile, hFile)) return ApiretFromErrno(err);
        return NO_ERROR;
    } else {
        if (*pHfile > INT_MAX) return ERROR_INVALID_TARGET_HANDLE;
        int to = static_cast<int>(*pHfile);
        // dup3 fails with EINVAL when both numbers are equal, so this case is settled before it.
        if (to == from) return NO_ERROR;
        fd = dup3(from, to, O_CLOEXEC);
        if (fd >= 0) StdHandleForget(fd);
    }
    if (fd < 0) return ApiretFromErrno(errno);
    std::string host = PathOf(from);
    // The duplicate shares the source's path. If that is unknown, an entry left from the file dup3
    // replaced must go, or its attributes would be reported for this one.
    if (host.empty())
        Forget(fd);
    else
        Remember(fd, host);
    *pHfile = static_cast<HFILE>(fd);
    return NO_ERROR;
}

APIRET DosMove(PCSZ pszOld, PCSZ pszNew) {
    Os2Path from, to;
    if (APIRET rc = ResolveOs2Path(pszOld, &from)) return rc;
    if (APIRET rc = ResolveOs2Path(pszNew, &to)) return rc;
    struct stat st;
    if (lstat(from.host.c_str(), &st) != 0) return ApiretFromPathErrno(errno, from.host.c_str());
    if (from.dir.empty() || to.dir.empty()) return ERROR_ACCESS_DENIED;
    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step as the rename.
    if (renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, to.host.c_str(), RENAME_NOREPLACE) == 0) return NO_ERROR;
    // EINVAL can also mean a directory moved into itself; the plain rename below then fails with
    // it again.
    if (errno != EINVAL && errno != ENOSYS) return ApiretFromPathErrno(errno, to.host.c_str());
    // File systems without RENAME_NOREPLACE: check, then rename.
    if (lstat(to.host.c_str(), &st) == 0) return ERROR_ACCESS_DENIED;
    if (rename(from.host.c_str(), to.host.c_str()) != 0) return ApiretFromPathErrno(errno, to.host.c_str());
    return NO_ERROR;
}

APIRET DeleteFileAt(int dirfd, const char* name) {
    struct stat st;
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return ApiretFromErrnoAt(errno, dirfd, name);
    if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    // Unix lets a file be unlinked by the rights on its directory, so the read-only attribute has
    // to be enforced here.
    if (IsReadOnlyAt(dirfd, name, st)) return ERROR_ACCESS_DENIED;
    if (unlinkat(dirfd, name, 0) != 0) return ApiretFromErrnoAt(errno, dirfd, name);
    return NO_ERROR;
}

APIRET CreateDirAt(int dirfd, const char* name) {
    // The process's umask narrows these permissions.
    if (mkdirat(dirfd, name, 0777) != 0) return ApiretFromErrnoAt(errno, dirfd, name);
    return NO_ERROR;
}

APIRET DeleteDirAt(int dirfd, const char* name) {
    struct stat st;
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return ApiretFromErrnoAt(errno, dirfd, name);
    // A link to a directory ends here too, since the entry itself was examined.
    if (!S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    if (IsReadOnlyAt(dirfd, name, st)) return ERROR_ACCESS_DENIED;
    // AT_REMOVEDIR removes only an empty directory; otherwise the kernel's error is passed on.
    if (unlinkat(dirfd, name, AT_REMOVEDIR) != 0) return ApiretFromErrnoAt(errno, dirfd, name);
    return NO_ERROR;
}

APIRET DosDelete(PCSZ pszFile) {
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(pszFile, &path)) return rc;
    return DeleteFileAt(AT_FDCWD, path.host.c_str());
}

APIRET DosCreateDir(PCSZ pszDirName, PVOID peaop2) {
    if (peaop2) return ERROR_INVALID_PARAMETER;
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(pszDirName, &path)) return rc;
    if (path.dir.empty()) return ERROR_ACCESS_DENIED;
    return CreateDirAt(AT_FDCWD, path.host.c_str());
}

APIRET DosDeleteDir(PCSZ pszDir) {
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(pszDir, &path)) return rc;
    // Tested here because the helper gets only the host path and cannot tell this case.
    if (path.dir.empty()) return ERROR_ACCESS_DENIED;
    return DeleteDirAt(AT_FDCWD, path.host.c_str());
}
