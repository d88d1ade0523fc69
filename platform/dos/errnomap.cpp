/*
 * Turns host errno values into OS/2 return codes. ApiretFromErrno is the plain table; the others
 * handle cases where the number alone says too little, and fall back on it.
 */
#include "platform/bseerr.h"
#include "platform/dos/errnomap_p.h"
#include "platform/drivemap.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

APIRET ApiretFromErrno(int err) {
    switch (err) {
    case 0: return NO_ERROR;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EIO: return ERROR_GEN_FAILURE;
    // Values not listed become a general failure, never success.
    default: return ERROR_GEN_FAILURE;
    }
}

// ENOENT does not tell which part of the path is missing, so the drive's folder is checked first,
// then the parent.
APIRET ApiretFromPathErrno(int err, const char* hostPath) {
    if (err != ENOENT) return ApiretFromErrno(err);
    if (OnDriveWithoutFolder(hostPath)) return ERROR_NOT_READY;
    std::string parent(hostPath);
    size_t slash = parent.find_last_of('/');
    if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
    // For "/a" the parent is "/", so its slash is kept.
    parent.resize(slash == 0 ? 1 : slash);
    struct stat st;
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}

APIRET ApiretFromErrnoAt(int err, int dirfd, const char* name) {
    // Under a real descriptor the name is relative to that folder, so its text cannot be checked
    // as a host path.
    return dirfd == AT_FDCWD ? ApiretFromPathErrno(err, name) : ApiretFromErrno(err);
}

APIRET ApiretFromXattrErrno(int err) {
    // The two names share one value on Linux, where separate case labels would not compile.
    if (err == ENOTSUP || err == EOPNOTSUPP) return ERROR_EAS_NOT_SUPPORTED;
    return ApiretFromErrno(err);
}
