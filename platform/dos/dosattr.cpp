#include "platform/bseerr.h"
#include "platform/dos/dosattr_p.h"
#include "platform/dos/dosattribvalue_p.h"
#include "platform/dos/errnomap_p.h"
#include "platform/dostypes.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const char kDosAttrib[] = "user.DOSATTRIB";
const long kSysGetxattrat = 464; // the same number on every architecture
const ULONG kStoredBits = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;
const size_t kLargestValue = 4096; // Samba's own forms need less than 100 bytes

// The entry's user.DOSATTRIB as it is before a change.
struct StoredValue {
    bool refused = false; // the file system keeps no extended attributes
    bool present = false;
    bool known = false; // present, and in a form Samba reads
    std::string bytes;
    DosAttribValue parsed;
};

APIRET ReadStoredValue(const char* hostPath, StoredValue* stored) {
    std::string bytes(kLargestValue, '\0');
    ssize_t n = lgetxattr(hostPath, kDosAttrib, bytes.data(), bytes.size());
    if (n < 0 && errno == ENODATA) return NO_ERROR;
    if (n < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP)) {
        stored->refused = true;
        return NO_ERROR;
    }
    stored->present = true; // a value too large for us is one we do not know
    if (n < 0) return errno == ERANGE ? NO_ERROR : ApiretFromXattrErrno(errno);
    bytes.resize(static_cast<size_t>(n));
    stored->known = ParseDosAttribValue(bytes.data(), bytes.size(), &stored->parsed);
    stored->bytes = std::move(bytes);
    return NO_ERROR;
}

// What a change will write, worked out before anything is written.
struct Change {
    mode_t oldMode = 0, newMode = 0;
    bool writeValue = false;
    std::string newValue;
};

const char* BaseName(const char* hostPath) {
    const char* slash = strrchr(hostPath, '/');
    return slash ? slash + 1 : hostPath;
}

// The creation time a new value records: the host's birth time where the
// file system keeps one, else the last write, as listings show it.
uint64_t CreationTime(const char* hostPath, const struct stat& st) {
    struct statx stx;
    if (statx(AT_FDCWD, hostPath, AT_SYMLINK_NOFOLLOW, STATX_BTIME, &stx) == 0 && (stx.stx_mask & STATX_BTIME))
        return NtTimeFromUnix(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec);
    return NtTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

// Works out the change of a file or directory (never a link) to `wanted`.
APIRET PlanChange(const char* hostPath, const struct stat& st, ULONG wanted, const StoredValue& stored,
                  Change* change) {
    bool directory = S_ISDIR(st.st_mode);
    change->oldMode = st.st_mode & 07777;
    change->newMode = directory                  ? change->oldMode
                      : (wanted & FILE_READONLY) ? change->oldMode & ~S_IWUSR
                                                 : change->oldMode | S_IWUSR;
    if (stored.known) {
        uint32_t word = (stored.parsed.attrib & ~kStoredBits) | wanted;
        change->writeValue = word != stored.parsed.attrib;
        if (change->writeValue) RewriteDosAttribValue(stored.bytes, word, &change->newValue);
        return NO_ERROR;
    }
    if (!stored.present && !stored.refused) {
        // Without a value a share sees none of the bits, whatever Dovrel
        // reads: every word set is written.
        change->writeValue = true;
        change->newValue = NewDosAttribValue(wanted | (directory ? FILE_DIRECTORY : 0), CreationTime(hostPath, st));
        return NO_ERROR;
    }
    // No value can be written: only what needs none may change.
    struct stat after = st;
    after.st_mode = (st.st_mode & ~07777) | change->newMode;
    if ((AttributesOf(BaseName(hostPath), after, nullptr, nullptr, -1) & kStoredBits) == wanted) return NO_ERROR;
    return stored.refused ? ERROR_EAS_NOT_SUPPORTED : ERROR_ACCESS_DENIED;
}

bool TimesGiven(const struct timespec* times) {
    return times && (times[0].tv_nsec != UTIME_OMIT || times[1].tv_nsec != UTIME_OMIT);
}

int SetTimes(const char* hostPath, int fd, const struct timespec* times) {
    return fd >= 0 ? futimens(fd, times) : utimensat(AT_FDCWD, hostPath, times, AT_SYMLINK_NOFOLLOW);
}

// Writing an extended attribute takes write permission on the file, which a
// read-only file's owner lends to the call for a moment.
bool MustLendWrite(const char* hostPath, mode_t mode) {
    return (mode & S_IWUSR) == 0 && faccessat(AT_FDCWD, hostPath, W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Carries out a change and puts back what it had done when a later step
// fails; old holds the times to put back.
class Applier {
public:
    Applier(const char* hostPath, int fd, const StoredValue& stored, const Change& change)
        : path_(hostPath), fd_(fd), stored_(stored), change_(change) {}

    APIRET Run(const struct timespec* times, const struct timespec* old) {
        if (TimesGiven(times) && SetTimes(path_, fd_, times) != 0) return ApiretFromErrno(errno);
        old_ = TimesGiven(times) ? old : nullptr;
        if (change_.writeValue) {
            if (MustLendWrite(path_, change_.oldMode)) {
                if (chmod(path_, change_.oldMode | S_IWUSR) != 0) return Undo(ApiretFromErrno(errno));
                lent_ = true;
            }
            const std::string& value = change_.newValue;
            if (lsetxattr(path_, kDosAttrib, value.data(), value.size(), 0) != 0)
                return Undo(ApiretFromXattrErrno(errno));
            written_ = true;
        }
        mode_t now = lent_ ? change_.oldMode | S_IWUSR : change_.oldMode;
        if (change_.newMode != now && chmod(path_, change_.newMode) != 0) return Undo(ApiretFromErrno(errno));
        return NO_ERROR;
    }

private:
    APIRET Undo(APIRET rc) {
        if (written_) {
            if (stored_.present)
                lsetxattr(path_, kDosAttrib, stored_.bytes.data(), stored_.bytes.size(), 0);
            else
                lremovexattr(path_, kDosAttrib);
        }
        if (lent_) chmod(path_, change_.oldMode);
        if (old_) SetTimes(path_, fd_, old_);
        return rc;
    }

    const char* path_;
    int fd_;
    const StoredValue& stored_;
    const Change& change_;
    const struct timespec* old_ = nullptr;
    bool lent_ = false, written_ = false;
};

} // namespace

ssize_t ReadDosAttrib(int dirfd, const std::string& hostDir, const char* name, char* value, size_t size) {
    // getxattrat (Linux 6.13) reads relative to the directory, without walking
    // the whole path again for every entry of a listing.
    static std::atomic<bool> haveAt{true};
    if (haveAt.load(std::memory_order_relaxed)) {
        struct {
            uint64_t value;
            uint32_t size;
            uint32_t flags;
        } args = {reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
        long n = syscall(kSysGetxattrat, dirfd, name, AT_SYMLINK_NOFOLLOW, kDosAttrib, &args, sizeof args);
        if (n >= 0 || errno != ENOSYS) return n;
        haveAt.store(false, std::memory_order_relaxed);
    }
    if (!hostDir.empty() || dirfd == AT_FDCWD) return lgetxattr((hostDir + name).c_str(), kDosAttrib, value, size);
    const std::string throughDescriptor = "/proc/self/fd/" + std::to_string(dirfd) + "/" + name;
    return lgetxattr(throughDescriptor.c_str(), kDosAttrib, value, size);
}

ULONG AttributesOf(const char* name, const struct stat& lst, const struct stat* statTarget, const char* value,
                   ssize_t length) {
    ULONG attributes = name[0] == '.' ? FILE_HIDDEN : 0;
    if (S_ISLNK(lst.st_mode)) {
        attributes |= FILE_LINK;
        if (statTarget && S_ISDIR(statTarget->st_mode)) attributes |= FILE_DIRECTORY;
        return attributes;
    }
    bool directory = S_ISDIR(lst.st_mode);
    if (directory) attributes |= FILE_DIRECTORY;
    if (!directory && (lst.st_mode & S_IWUSR) == 0) attributes |= FILE_READONLY;
    DosAttribValue stored;
    if (length > 0 && ParseDosAttribValue(value, static_cast<size_t>(length), &stored))
        attributes |= stored.attrib & kStoredBits;
    else if (S_ISREG(lst.st_mode))
        attributes |= FILE_ARCHIVED;
    return attributes;
}

ULONG AttributesOfPath(const char* hostPath, const struct stat& lst) {
    struct stat target;
    const struct stat* statTarget = nullptr;
    if (S_ISLNK(lst.st_mode) && stat(hostPath, &target) == 0) statTarget = &target;
    char value[kLargestValue];
    ssize_t length = S_ISLNK(lst.st_mode) ? -1 : lgetxattr(hostPath, kDosAttrib, value, sizeof value);
    return AttributesOf(BaseName(hostPath), lst, statTarget, value, length);
}

bool IsReadOnly(const char* hostPath, const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return false;
    char value[kLargestValue];
    ssize_t length = getxattr(hostPath, kDosAttrib, value, sizeof value);
    return (AttributesOf(BaseName(hostPath), st, nullptr, value, length) & FILE_READONLY) != 0;
}

bool IsReadOnlyAt(int dirfd, const char* name, const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return false;
    char value[kLargestValue];
    ssize_t length = ReadDosAttrib(dirfd, "", name, value, sizeof value);
    return (AttributesOf(BaseName(name), st, nullptr, value, length) & FILE_READONLY) != 0;
}

APIRET SetEntryStatus(const char* hostPath, int fd, ULONG attributes, const struct timespec* times) {
    struct stat st;
    if (lstat(hostPath, &st) != 0) return ApiretFromPathErrno(errno, hostPath);
    ULONG wanted = attributes & kStoredBits;
    StoredValue stored;
    Change change;
    if (S_ISLNK(st.st_mode)) {
        // Links carry no attribute; what they report already is all they can be.
        if ((AttributesOf(BaseName(hostPath), st, nullptr, nullptr, -1) & kStoredBits) != wanted)
            return ERROR_EAS_NOT_SUPPORTED;
        change.oldMode = change.newMode = st.st_mode & 07777;
    } else {
        if (APIRET rc = ReadStoredValue(hostPath, &stored)) return rc;
        if (APIRET rc = PlanChange(hostPath, st, wanted, stored, &change)) return rc;
    }
    struct stat timesOf = st;
    if (fd >= 0 && fstat(fd, &timesOf) != 0) return ApiretFromErrno(errno);
    const struct timespec old[2] = {timesOf.st_atim, timesOf.st_mtim};
    return Applier(hostPath, fd, stored, change).Run(times, old);
}
