#include "platform/bseerr.h"
#include "platform/dos/dosattr_p.h"
#include "platform/dos/errnomap_p.h"
#include "platform/dostypes.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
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

// Length of the hex string at the start of a value, NUL included, or 0.
size_t HexStringLength(const char* value, size_t length) {
    if (length < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
    size_t i = 2;
    while (i < length && isxdigit(static_cast<unsigned char>(value[i]))) ++i;
    if (i == 2) return 0;
    if (i == length) return length; // an old form without the NUL
    return value[i] == '\0' ? i + 1 : 0;
}

uint32_t ReadLe(const std::string& bytes, size_t at, size_t width) {
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

void WriteLe32(std::string& bytes, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Offset of the attribute word inside the binary record behind the string:
// after 2-byte alignment a 16-bit version, the version again as 32 bits, the
// valid-flags word, then the attribute word (versions 3 to 5). 0 when the
// record is not one we know.
size_t RecordAttribOffset(const std::string& value, size_t stringLength) {
    size_t at = (stringLength + 1) & ~static_cast<size_t>(1);
    if (value.size() < at + 14) return 0;
    uint32_t version = ReadLe(value, at, 2);
    if (version < 3 || version > 5 || ReadLe(value, at + 2, 4) != version) return 0;
    return at + 10;
}

} // namespace

long ParseDosAttrib(const char* value, size_t length) {
    if (!HexStringLength(value, length)) return -1;
    return strtol(std::string(value, strnlen(value, length)).c_str(), nullptr, 16);
}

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
    return lgetxattr((hostDir + name).c_str(), kDosAttrib, value, size);
}

ULONG AttributesOf(const char* name, const struct stat& lst, const struct stat* statTarget, const char* value,
                   ssize_t length) {
    ULONG attributes = name[0] == '.' ? FILE_HIDDEN : 0;
    if (S_ISLNK(lst.st_mode)) {
        attributes |= FILE_LINK;
        if (statTarget && S_ISDIR(statTarget->st_mode)) attributes |= FILE_DIRECTORY;
        return attributes;
    }
    if (S_ISDIR(lst.st_mode)) attributes |= FILE_DIRECTORY;
    if (IsReadOnly(lst)) attributes |= FILE_READONLY;
    long stored = length > 0 ? ParseDosAttrib(value, static_cast<size_t>(length)) : -1;
    if (stored >= 0)
        attributes |= static_cast<ULONG>(stored) & (FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED);
    else if (S_ISREG(lst.st_mode))
        attributes |= FILE_ARCHIVED;
    return attributes;
}

ULONG AttributesOfPath(const char* hostPath, const struct stat& lst) {
    const char* slash = strrchr(hostPath, '/');
    const char* name = slash ? slash + 1 : hostPath;
    struct stat target;
    const struct stat* statTarget = nullptr;
    if (S_ISLNK(lst.st_mode) && stat(hostPath, &target) == 0) statTarget = &target;
    char value[4096]; // Samba's longer forms fit
    ssize_t length = S_ISLNK(lst.st_mode) ? -1 : lgetxattr(hostPath, kDosAttrib, value, sizeof value);
    return AttributesOf(name, lst, statTarget, value, length);
}

// The new value for bits: the hex string in place of the old one; a binary
// record behind it moves with the string's alignment and gets the bits too.
static std::string NewValue(const std::string& old, size_t hexLength, ULONG wanted) {
    ULONG bits = wanted;
    if (hexLength) bits |= static_cast<ULONG>(ParseDosAttrib(old.data(), old.size())) & ~kStoredBits;
    char hex[16];
    int n = snprintf(hex, sizeof hex, "0x%x", bits);
    std::string value(hex, static_cast<size_t>(n) + 1);
    if (hexLength >= old.size()) return value;
    if (RecordAttribOffset(old, hexLength)) {
        value.resize((value.size() + 1) & ~static_cast<size_t>(1), '\0');
        value += old.substr((hexLength + 1) & ~static_cast<size_t>(1));
        size_t at = RecordAttribOffset(value, static_cast<size_t>(n) + 1);
        WriteLe32(value, at, (ReadLe(value, at, 4) & ~kStoredBits) | wanted);
    } else {
        value += old.substr(hexLength);
    }
    return value;
}

APIRET SetAttributes(const char* hostPath, ULONG attributes) {
    struct stat st;
    if (lstat(hostPath, &st) != 0) return ApiretFromPathErrno(errno, hostPath);
    const ULONG kXattrBits = FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;
    bool bitsChange = ((attributes ^ AttributesOfPath(hostPath, st)) & kXattrBits) != 0;
    // Links carry no attribute; what they report already is all they can be.
    if (S_ISLNK(st.st_mode)) return bitsChange ? ERROR_EAS_NOT_SUPPORTED : NO_ERROR;

    std::string old(4096, '\0');
    ssize_t length = lgetxattr(hostPath, kDosAttrib, old.data(), old.size());
    bool refused = length < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP);
    if (length < 0 && errno != ENODATA && !refused) return ApiretFromErrno(errno);
    if (refused && bitsChange) return ERROR_EAS_NOT_SUPPORTED;
    old.resize(length < 0 ? 0 : static_cast<size_t>(length));

    size_t hexLength = HexStringLength(old.data(), old.size());
    if (!old.empty() && !hexLength) {
        // A form we do not know is left alone.
        if (bitsChange) return ERROR_ACCESS_DENIED;
    } else if (!refused && (bitsChange || !old.empty())) {
        std::string value = NewValue(old, hexLength, attributes & kStoredBits);
        if (value != old && lsetxattr(hostPath, kDosAttrib, value.data(), value.size(), 0) != 0)
            return ApiretFromXattrErrno(errno);
    }

    mode_t mode = st.st_mode & 07777;
    mode_t newMode = (attributes & FILE_READONLY) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
    if (newMode != mode && chmod(hostPath, newMode) != 0) return ApiretFromPathErrno(errno, hostPath);
    return NO_ERROR;
}
