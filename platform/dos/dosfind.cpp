#include "platform/dosfind.h"

#include "platform/bseerr.h"
#include "platform/dos/dosattr_p.h"
#include "platform/dos/dosfind_p.h"
#include "platform/dos/dostime_p.h"
#include "platform/dos/errnomap_p.h"
#include "platform/dos/parallelfor_p.h"
#include "platform/doschars.h"
#include "platform/drivemap.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

const ULONG kMayHave = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
const ULONG kMustBits = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;
// Entries are kept in the larger layout and packed into the one the search
// was opened with; the two agree up to the attribute word.
static_assert(offsetof(FILEFINDBUF3, attrFile) == offsetof(FILEFINDBUFID, attrFile), "common header");
const size_t kCommonSize = offsetof(FILEFINDBUF3, attrFile) + sizeof(ULONG);
const size_t kIdentityHeaderSize = offsetof(FILEFINDBUFID, achName);

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// Directory entries are examined in batches, in parallel: the stat and the
// attribute read of each entry are system calls that dominate a listing.
// Batches grow as a search goes on, so that small directories stay cheap and
// large ones keep the helper threads busy for long stretches. While the
// caller takes in one batch, the helpers examine the next: the caller's own
// work on the entries (a file list building its records) overlaps the
// system calls.
const size_t kFirstBatch = 32;
const size_t kLargestBatch = 1024;

struct Candidate {
    uint32_t nameAt; // offset of the name in Search::names
    bool admitted;
    ULONG attributes;
    struct statx stx; // the entry's; a link's target's at FIL_STANDARD
};

// Names read from the directory and what examining them found.
struct Batch {
    size_t count = 0, next = 0;
    std::vector<Candidate> candidates;
    std::vector<char> names;
};

struct Search {
    int dirfd = -1;
    bool ownsDirfd = true; // false: a directory handle's, which stays open
    std::string hostDir;   // ends with '/'; empty: read through dirfd
    std::string pattern;
    bool matchAll = false;
    ULONG allowed = 0; // hidden, system, directory bits an entry may have
    ULONG must = 0;
    ULONG level = FIL_STANDARD;
    int dots = 0; // "." and ".." still to give: 2, 1 or 0
    bool eof = false;
    std::atomic<bool> xattrs{true}; // false once the file system refused them
    bool hasPending = false;
    FILEFINDBUFID pending;
    size_t pos = 0, end = 0;
    size_t batchSize = 0;
    Batch batches[2];
    int current = 0;    // the batch being handed out; the other is read ahead
    ParallelLoop ahead; // the examining of the other batch
    static constexpr size_t kDentsSize = 32768;
    std::unique_ptr<uint64_t[]> dents{new uint64_t[kDentsSize / sizeof(uint64_t)]}; // 8-byte aligned

    // At its end a search keeps no descriptor or buffers: a caller that stops
    // at ERROR_NO_MORE_FILES without DosFindClose holds only the handle.
    void Release() {
        ahead.Finish();
        if (dirfd >= 0 && ownsDirfd) close(dirfd);
        dirfd = -1;
        eof = true;
        for (Batch& b : batches) b = Batch();
        dents.reset();
    }

    ~Search() {
        ahead.Finish();
        if (dirfd >= 0 && ownsDirfd) close(dirfd);
    }
};

std::mutex handleMutex;
std::unordered_map<HDIR, std::unique_ptr<Search>> handles;
HDIR nextHandle = 2;
thread_local std::unique_ptr<Search> systemSearch;

bool Admitted(const Search& s, ULONG attributes) {
    return (attributes & kMayHave & ~s.allowed) == 0 && (attributes & s.must) == s.must;
}

// What the directory entry's type alone rules out, before any system call:
// a search for directories only (the tree's levels) passes over a hundred
// thousand files without examining one. Links and entries of no known type
// are examined.
bool RuledOutByType(const Search& s, unsigned char type) {
    if (type == DT_UNKNOWN || type == DT_LNK) return false;
    const bool directory = type == DT_DIR;
    if (directory) return !(s.allowed & FILE_DIRECTORY);
    return s.must & FILE_DIRECTORY;
}

void FillEntry(const char* name, size_t length, const struct statx& stx, ULONG attributes, FILEFINDBUFID* entry) {
    time_t created = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime.tv_sec : stx.stx_mtime.tv_sec;
    PackTime(created, &entry->fdateCreation, &entry->ftimeCreation);
    PackTime(stx.stx_atime.tv_sec, &entry->fdateLastAccess, &entry->ftimeLastAccess);
    PackTime(stx.stx_mtime.tv_sec, &entry->fdateLastWrite, &entry->ftimeLastWrite);
    bool directory = S_ISDIR(stx.stx_mode);
    entry->cbFile = directory ? 0 : stx.stx_size;
    entry->cbFileAlloc = directory ? 0 : stx.stx_blocks * 512;
    entry->attrFile = attributes;
    entry->cLinks = stx.stx_nlink;
    entry->idVolume = (ULONGLONG(stx.stx_dev_major) << 32) | stx.stx_dev_minor;
    entry->idFile = stx.stx_ino;
    entry->cchName = static_cast<UCHAR>(length);
    memcpy(entry->achName, name, length + 1);
}

bool StatEntry(int dirfd, const char* name, int flags, struct statx* stx) {
    return statx(dirfd, name, flags | AT_NO_AUTOMOUNT,
                 STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE | STATX_BLOCKS | STATX_ATIME |
                     STATX_MTIME | STATX_BTIME,
                 stx) == 0;
}

// "." or "..": plain directory entries with the times of what they name.
bool DotEntry(Search& s, const char* name, FILEFINDBUFID* entry) {
    if (!s.matchAll && !Os2PatternMatches(s.pattern.c_str(), name)) return false;
    if (!Admitted(s, FILE_DIRECTORY)) return false;
    struct statx stx;
    if (!StatEntry(s.dirfd, name, 0, &stx)) return false;
    FillEntry(name, strlen(name), stx, FILE_DIRECTORY, entry);
    return true;
}

// Stats one candidate and works out its attributes and whether it is found.
void Examine(Search& s, const Batch& b, Candidate& c) {
    const char* name = b.names.data() + c.nameAt;
    c.admitted = false;
    if (!StatEntry(s.dirfd, name, AT_SYMLINK_NOFOLLOW, &c.stx)) return;
    struct stat lst = {};
    lst.st_mode = c.stx.stx_mode;
    if (S_ISLNK(c.stx.stx_mode)) {
        struct statx target;
        bool reached = StatEntry(s.dirfd, name, 0, &target);
        struct stat targetStat = {};
        targetStat.st_mode = target.stx_mode;
        c.attributes = AttributesOf(name, lst, reached ? &targetStat : nullptr, nullptr, -1);
        if (reached && s.level == FIL_STANDARD) c.stx = target;
        c.admitted = Admitted(s, c.attributes);
        return;
    }
    // What is known without the extended attribute may already rule it out.
    ULONG known = (S_ISDIR(c.stx.stx_mode) ? FILE_DIRECTORY : 0) | (name[0] == '.' ? FILE_HIDDEN : 0);
    if (known & kMayHave & ~s.allowed) return;
    char value[4096]; // Samba's longer forms fit
    ssize_t length = -1;
    if (s.xattrs.load(std::memory_order_relaxed)) {
        length = ReadDosAttrib(s.dirfd, s.hostDir, name, value, sizeof value);
        if (length < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP)) s.xattrs.store(false, std::memory_order_relaxed);
    }
    c.attributes = AttributesOf(name, lst, nullptr, value, length);
    c.admitted = Admitted(s, c.attributes);
}

// Reads the next batch of names that match into b. False at the end of the
// directory.
bool ReadNames(Search& s, Batch& b) {
    b.count = b.next = 0;
    if (s.eof && s.pos >= s.end) return false;
    s.batchSize = std::min(kLargestBatch, std::max(kFirstBatch, 2 * s.batchSize));
    if (b.candidates.size() < s.batchSize) {
        b.candidates.resize(s.batchSize);
        b.names.resize(s.batchSize * CCHMAXPATHCOMP);
    }
    size_t used = 0;
    while (b.count < s.batchSize) {
        if (s.pos >= s.end) {
            if (s.eof) break;
            long n = syscall(SYS_getdents64, s.dirfd, s.dents.get(), Search::kDentsSize);
            if (n <= 0) {
                s.eof = true;
                break;
            }
            s.pos = 0;
            s.end = static_cast<size_t>(n);
        }
        auto* dirent = reinterpret_cast<LinuxDirent64*>(reinterpret_cast<char*>(s.dents.get()) + s.pos);
        s.pos += dirent->d_reclen;
        const char* name = dirent->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        if (RuledOutByType(s, dirent->d_type)) continue;
        if (!s.matchAll && !Os2PatternMatches(s.pattern.c_str(), name)) continue;
        if (!IsOs2Name(name)) continue;
        size_t length = strlen(name);
        memcpy(b.names.data() + used, name, length + 1);
        b.candidates[b.count++].nameAt = static_cast<uint32_t>(used);
        used += length + 1;
    }
    return b.count > 0;
}

// The batch handed out next: the one read ahead, or else one read now. The
// batch after it is then read and its examining started. False at the end
// of the directory.
bool Advance(Search& s) {
    if (s.ahead.Running()) {
        s.ahead.Finish();
        s.current ^= 1;
    } else {
        Batch& b = s.batches[s.current];
        if (!ReadNames(s, b)) return false;
        ParallelFor(b.count, [&s, &b](size_t i) { Examine(s, b, b.candidates[i]); });
    }
    Batch& following = s.batches[s.current ^ 1];
    if (ReadNames(s, following))
        s.ahead.Start(following.count, [&s, &following](size_t i) { Examine(s, following, following.candidates[i]); });
    return true;
}

// The next entry of the search; false at its end.
bool NextEntry(Search& s, FILEFINDBUFID* entry) {
    if (s.hasPending) {
        s.hasPending = false;
        memcpy(entry, &s.pending, kIdentityHeaderSize + s.pending.cchName + 1);
        return true;
    }
    while (s.dots > 0) {
        const char* name = s.dots-- == 2 ? "." : "..";
        if (DotEntry(s, name, entry)) return true;
    }
    for (;;) {
        Batch* b = &s.batches[s.current];
        if (b->next == b->count) {
            if (!Advance(s)) {
                s.Release();
                return false;
            }
            b = &s.batches[s.current];
        }
        const Candidate& c = b->candidates[b->next++];
        if (!c.admitted) continue;
        const char* name = b->names.data() + c.nameAt;
        FillEntry(name, strlen(name), c.stx, c.attributes, entry);
        return true;
    }
}

size_t HeaderSize(ULONG level) { return level == FIL_IDENTITY ? kIdentityHeaderSize : offsetof(FILEFINDBUF3, achName); }

// Writes the entry in the search's layout at place.
void PackEntry(ULONG level, const FILEFINDBUFID& entry, char* place) {
    if (level == FIL_IDENTITY) {
        memcpy(place, &entry, kIdentityHeaderSize + entry.cchName + 1);
        return;
    }
    auto* standard = reinterpret_cast<FILEFINDBUF3*>(place);
    memcpy(standard, &entry, kCommonSize);
    standard->cchName = entry.cchName;
    memcpy(standard->achName, entry.achName, entry.cchName + 1);
}

// Packs up to *count entries into the buffer.
APIRET Fill(Search& s, PVOID buffer, ULONG size, PULONG count) {
    ULONG wanted = *count;
    *count = 0;
    char* out = static_cast<char*>(buffer);
    size_t used = 0;
    const size_t header = HeaderSize(s.level);
    FILEFINDBUF3* previous = nullptr; // only its leading offset is written
    FILEFINDBUFID entry;
    while (*count < wanted && NextEntry(s, &entry)) {
        size_t needed = header + entry.cchName + 1;
        size_t packed = (needed + 7) & ~static_cast<size_t>(7);
        if (used + needed > size) {
            s.pending = entry;
            s.hasPending = true;
            if (*count == 0) return ERROR_BUFFER_OVERFLOW;
            break;
        }
        auto* place = reinterpret_cast<FILEFINDBUF3*>(out + used);
        PackEntry(s.level, entry, out + used);
        place->oNextEntryOffset = 0;
        if (previous)
            previous->oNextEntryOffset =
                static_cast<ULONG>(reinterpret_cast<char*>(place) - reinterpret_cast<char*>(previous));
        previous = place;
        used += packed;
        ++*count;
    }
    return *count ? NO_ERROR : ERROR_NO_MORE_FILES;
}

void SetAttributeMask(Search& s, ULONG attributes, ULONG level) {
    s.must = (attributes >> 8) & kMustBits;
    s.allowed = (attributes | s.must) & kMayHave;
    s.level = level;
}

// Opens a search of the directory and pattern of a search path.
APIRET Open(PCSZ searchPath, ULONG attributes, ULONG level, std::unique_ptr<Search>* result) {
    if (!searchPath || !*searchPath) return ERROR_INVALID_NAME;
    std::string text(searchPath);
    if (text.size() > CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
    size_t split = text.find_last_of("\\/");
    std::string dirPart, pattern;
    if (split != std::string::npos) {
        dirPart = text.substr(0, split + 1);
        pattern = text.substr(split + 1);
    } else if (text.size() >= 2 && text[1] == ':') {
        dirPart = text.substr(0, 2) + ".";
        pattern = text.substr(2);
    } else {
        dirPart = ".";
        pattern = text;
    }
    if (pattern.empty()) return ERROR_PATH_NOT_FOUND;
    Os2Path dir;
    if (APIRET rc = ResolveOs2Path(dirPart.c_str(), &dir)) return rc;
    if (dir.dir.size() + 4 + pattern.size() > CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
    int fd = open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        return OnDriveWithoutFolder(dir.host) ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND;
    if (fd < 0) return ApiretFromErrno(errno);
    auto s = std::make_unique<Search>();
    s->dirfd = fd;
    s->hostDir = dir.host == "/" ? "/" : dir.host + "/";
    s->pattern = pattern;
    s->matchAll = pattern == "*" || pattern == "*.*";
    SetAttributeMask(*s, attributes, level);
    s->dots = dir.dir.empty() ? 0 : 2;
    *result = std::move(s);
    return NO_ERROR;
}

// Fills the first batch of an opened search (rc the opening's result) and
// keeps the search under *phdir, unless it failed or found nothing.
APIRET Begin(HDIR* phdir, APIRET rc, std::unique_ptr<Search> search, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames) {
    HDIR handle = *phdir;
    if (rc == NO_ERROR)
        rc = Fill(*search, pfindbuf, cbBuf, pcFileNames);
    else
        *pcFileNames = 0;
    if (rc != NO_ERROR) {
        if (handle == HDIR_SYSTEM)
            systemSearch.reset();
        else if (handle != HDIR_CREATE)
            DosFindClose(handle);
        return rc;
    }
    if (handle == HDIR_SYSTEM) {
        systemSearch = std::move(search);
        return NO_ERROR;
    }
    std::lock_guard<std::mutex> lock(handleMutex);
    if (handle == HDIR_CREATE) {
        while (handles.count(nextHandle) || nextHandle == HDIR_SYSTEM || nextHandle == HDIR_CREATE || nextHandle == 0)
            ++nextHandle;
        handle = nextHandle++;
        *phdir = handle;
    }
    handles[handle] = std::move(search);
    return NO_ERROR;
}

bool ValidRequest(HDIR* phdir, PVOID pfindbuf, PULONG pcFileNames) {
    return phdir && pfindbuf && pcFileNames && *pcFileNames != 0;
}

bool ValidLevel(ULONG level) { return level == FIL_STANDARD || level == FIL_IDENTITY; }

// A pattern and a name, each walked by its characters (doschars.h).
struct Texts {
    bool patternUtf8, nameUtf8;
};

// One element of the pattern other than a star against the name's next
// character; both move past what it took. "?" takes one character, and
// nothing at the end of the name; "." takes a dot, and nothing at the end.
bool Step(const Texts& t, const char*& pattern, const char*& name) {
    switch (*pattern) {
    case '?':
        name += platform::CharSize(name, t.nameUtf8);
        ++pattern;
        return true;
    case '.':
        ++pattern;
        if (*name != '.') return *name == '\0';
        ++name;
        return true;
    default: {
        size_t p, n;
        if (platform::FoldedChar(pattern, t.patternUtf8, &p) != platform::FoldedChar(name, t.nameUtf8, &n))
            return false;
        pattern += p;
        name += n;
        return true;
    }
    }
}

// The walk keeps only the last star: where its text begins in the pattern
// and the place in the name it was tried from. When the text after it does
// not match, that star takes one character more and its text is tried again;
// an earlier star is never taken back. That is exact because every other
// element takes one character, or nothing at the end of the name only: the
// first place where a star's text matches leaves the most of the name after
// it, and what begins with the next star matches in a longer remainder
// whatever it matches in a shorter one. The time is at most the name's
// length times the pattern's, where trying every place of every star took
// time exponential in the stars.
//
// "*." at the end is the one rule of its own: its star takes no dot, and then
// the name ends. A dot in what would be left is a mismatch like any other,
// and the star before takes one character more; what begins with that star
// still matches in any longer remainder, so the walk stays exact. "*.*"
// takes every name, as the general rules give too.
bool Matches(const Texts& t, const char* pattern, const char* name) {
    const char* starText = nullptr; // the pattern after the last star
    const char* starName = nullptr; // where in the name its text was tried
    const char* lastDot = strrchr(name, '.');
    for (;;) {
        if (*pattern == '*') {
            while (*pattern == '*') ++pattern;
            if (strcmp(pattern, ".*") == 0) return true;
            if (strcmp(pattern, ".") != 0) {
                starText = pattern;
                starName = name;
                continue;
            }
            if (!lastDot || name > lastDot) return true;
        } else if (*pattern == '\0') {
            if (*name == '\0') return true;
        } else if (Step(t, pattern, name)) {
            continue;
        }
        if (!starText || *starName == '\0') return false;
        starName += platform::CharSize(starName, t.nameUtf8);
        pattern = starText;
        name = starName;
    }
}

} // namespace

bool Os2PatternMatches(const char* pattern, const char* name) {
    return Matches(Texts{platform::IsUtf8(pattern), platform::IsUtf8(name)}, pattern, name);
}

APIRET DosFindFirst(PCSZ pszFileSpec, HDIR* phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames,
                    ULONG ulInfoLevel) {
    if (!ValidRequest(phdir, pfindbuf, pcFileNames)) return ERROR_INVALID_PARAMETER;
    if (!ValidLevel(ulInfoLevel)) return ERROR_INVALID_LEVEL;
    HDIR handle = *phdir;
    if (handle != HDIR_SYSTEM && handle != HDIR_CREATE) {
        std::lock_guard<std::mutex> lock(handleMutex);
        if (!handles.count(handle)) return ERROR_INVALID_HANDLE;
    }
    std::unique_ptr<Search> search;
    APIRET rc = Open(pszFileSpec, flAttribute, ulInfoLevel, &search);
    return Begin(phdir, rc, std::move(search), pfindbuf, cbBuf, pcFileNames);
}

APIRET FindFirstInDescriptor(int dirfd, HDIR* phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames,
                             ULONG ulInfoLevel) {
    if (!ValidRequest(phdir, pfindbuf, pcFileNames) || *phdir != HDIR_CREATE) return ERROR_INVALID_PARAMETER;
    if (!ValidLevel(ulInfoLevel)) return ERROR_INVALID_LEVEL;
    // The descriptor's own position is the search's: a search starts from
    // the first entry however far an earlier one read.
    if (lseek(dirfd, 0, SEEK_SET) != 0) return ApiretFromErrno(errno);
    auto search = std::make_unique<Search>();
    search->dirfd = dirfd;
    search->ownsDirfd = false;
    search->matchAll = true;
    SetAttributeMask(*search, flAttribute, ulInfoLevel);
    return Begin(phdir, NO_ERROR, std::move(search), pfindbuf, cbBuf, pcFileNames);
}

APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
    if (!pfindbuf || !pcFilenames || *pcFilenames == 0) return ERROR_INVALID_PARAMETER;
    Search* search = nullptr;
    if (hDir == HDIR_SYSTEM) {
        search = systemSearch.get();
    } else {
        std::lock_guard<std::mutex> lock(handleMutex);
        auto it = handles.find(hDir);
        if (it != handles.end()) search = it->second.get();
    }
    if (!search) return ERROR_INVALID_HANDLE;
    return Fill(*search, pfindbuf, cbfindbuf, pcFilenames);
}

APIRET DosFindClose(HDIR hDir) {
    if (hDir == HDIR_SYSTEM) {
        if (!systemSearch) return ERROR_INVALID_HANDLE;
        systemSearch.reset();
        return NO_ERROR;
    }
    std::unique_ptr<Search> closing;
    {
        std::lock_guard<std::mutex> lock(handleMutex);
        auto it = handles.find(hDir);
        if (it == handles.end()) return ERROR_INVALID_HANDLE;
        closing = std::move(it->second);
        handles.erase(it);
    }
    return NO_ERROR;
}
