/*
 * Maps the drive letters A: to Z: to host folders and translates names in both directions. One
 * DriveState, guarded by stateMutex, holds the roots, the current directories and the current
 * drive. It is loaded on first use, from DOVREL_DRIVES or from a default map when that is unset,
 * and the host working directory then settles the start drive. ResolveOs2Path leads from an OS/2
 * name to a host path, and HostFolderToOs2 leads back for an existing folder. The mutex is not
 * recursive, so a function holding it must release it before calling another that locks.
 */
#include "platform/drivemap.h"

#include "platform/bseerr.h"
#include "platform/dos/mounttable_p.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Drive numbers count from 1 (A: is 1) while the arrays count from 0, so drive d lives at index d
// - 1.
struct DriveState {
    bool loaded = false;
    std::string roots[26];      // host folder per drive, "" when unmapped
    std::string currentDir[26]; // OS/2 form, from the root
    ULONG currentDrive = 3;
    // The host working directory at start when it lies under no drive ("" when
    // it lies under one); it stands for the start drive's root in relative names.
    std::string startFolder;
    // Set together with startFolder; 0 means that a drive holds the host working directory.
    ULONG startDrive = 0;
};

std::mutex stateMutex;
DriveState state;

// The root "/" keeps its slash. Any other root must lose it, since RootHolds looks for the
// separator right after the root's text.
std::string TrimTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The slash that ends each base keeps "/mnt2" from passing as a folder under "/mnt".
bool UnderMountRoot(const std::string& mountPoint) {
    for (const char* base : {"/media/", "/mnt/", "/run/media/"})
        if (mountPoint.rfind(base, 0) == 0) return true;
    return mountPoint == "/mnt" || mountPoint == "/media";
}

// Mount points of real file systems: a device source or a network share.
std::vector<std::string> RealMountPoints() {
    std::vector<std::string> points;
    for (const MountEntry& entry : ReadMountTable()) {
        if (!UnderMountRoot(entry.mountPoint)) continue;
        const std::string& fsType = entry.fsType;
        bool network = fsType.rfind("nfs", 0) == 0 || fsType == "cifs" || fsType == "smb3" || fsType == "fuse.sshfs";
        if (entry.source.rfind("/dev/", 0) != 0 && !network) continue;
        // A mount table can name one mount point twice; it gets a single letter.
        if (std::find(points.begin(), points.end(), entry.mountPoint) == points.end())
            points.push_back(entry.mountPoint);
    }
    // Sorting makes the letters follow from the names and not from the order of mounting.
    std::sort(points.begin(), points.end());
    return points;
}

// With HOME=/home/u and mounts /media/a and /mnt/b, the result is D:=/home/u, E:=/media/a and
// F:=/mnt/b. Without a usable HOME the mounts start at D:. Mounts left over after Z: get no
// letter.
void DefaultMap(std::string roots[26]) {
    roots[2].assign(1, '/'); // C: is the host root
    int next = 3;
    const char* home = getenv("HOME");
    if (home && home[0] == '/' && TrimTrailingSlashes(home) != "/") roots[next++] = TrimTrailingSlashes(home);
    for (const std::string& point : RealMountPoints()) {
        if (next >= 26) break;
        roots[next++] = point;
    }
}

// Is root a component-wise prefix of path?
bool RootHolds(const std::string& root, const std::string& path) {
    if (root == "/") return true;
    // The character after the prefix must be a separator, so "/home/a" does not hold "/home/ab".
    return path.rfind(root, 0) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

// The index of the drive whose root holds path, the longest root winning;
// -1 when none does.
int HoldingDrive(const DriveState& s, const std::string& path) {
    // With C:=/ and D:=/home/u, "/home/u/x" belongs to D:. Of two equal roots the lower letter
    // wins, because only a longer one replaces the best so far.
    int best = -1;
    for (int d = 0; d < 26; ++d)
        if (!s.roots[d].empty() && RootHolds(s.roots[d], path) &&
            (best < 0 || s.roots[d].size() > s.roots[best].size()))
            best = d;
    return best;
}

// Start-up drive and directory from the host working directory.
void SettleStartDirectory(DriveState& s) {
    char buf[4096];
    std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
    int best = HoldingDrive(s, cwd);
    if (best < 0) {
        // Counting down leaves the lowest mapped index in best.
        for (int d = 25; d >= 0; --d)
            if (!s.roots[d].empty()) best = d; // the lowest mapped drive
        if (best >= 0) {
            s.currentDrive = s.startDrive = best + 1;
            s.startFolder = cwd;
        }
        return;
    }
    s.currentDrive = best + 1;
    // The root "/" already includes the separator; other roots leave it at the front of rest, to
    // be erased next. "/home/u/src" under "/home/u" gives "/src", then "src".
    std::string rest = cwd.substr(s.roots[best] == "/" ? 1 : s.roots[best].size());
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    // A host name with a backslash would read as two OS/2 names, and the 3 counts the "C:\" in
    // front. Such a directory cannot be expressed, so the drive starts at its root instead.
    if (rest.find('\\') != std::string::npos || rest.size() + 3 > CCHMAXPATH) return;
    std::replace(rest.begin(), rest.end(), '/', '\\');
    s.currentDir[best] = rest;
}

bool NoDriveMapped(const std::string roots[26]) {
    for (int d = 0; d < 26; ++d)
        if (!roots[d].empty()) return false;
    return true;
}

// Loads the map under stateMutex. Returns what is wrong with it or "".
std::string LoadLocked() {
    if (state.loaded) return "";
    // The map is built aside and moved into state only when complete, so a malformed setting
    // leaves state unloaded and the next call reports the fault again.
    DriveState fresh;
    const char* text = getenv("DOVREL_DRIVES");
    if (text) {
        std::string bad = ParseDriveMap(text, fresh.roots);
        if (!bad.empty()) return "malformed DOVREL_DRIVES entry \"" + bad + "\" (expected LETTER=/absolute/folder)";
        if (NoDriveMapped(fresh.roots)) return "DOVREL_DRIVES maps no drive (expected LETTER=/absolute/folder;...)";
    } else {
        DefaultMap(fresh.roots);
    }
    SettleStartDirectory(fresh);
    fresh.loaded = true;
    state = std::move(fresh);
    return "";
}

void ReportMalformed(const std::string& fault) { fprintf(stderr, "dovrel: %s\n", fault.c_str()); }

// Locks the state, loading the map on first use.
std::unique_lock<std::mutex> Locked() {
    // The returned lock keeps stateMutex held until the caller's variable goes out of scope or is
    // unlocked.
    std::unique_lock<std::mutex> lock(stateMutex);
    std::string bad = LoadLocked();
    if (!bad.empty()) {
        ReportMalformed(bad);
        exit(2);
    }
    return lock;
}

bool ValidDrive(ULONG drive) { return drive >= 1 && drive <= 26; }

std::vector<std::string> FolderNames(const std::string& path) {
    std::vector<std::string> names;
    std::istringstream parts(path);
    std::string name;
    while (std::getline(parts, name, '/'))
        if (!name.empty()) names.push_back(name);
    return names;
}

// An absolute host path with "." and ".." applied to its text.
std::string LexicalAbsolute(const std::string& path) {
    // Works on text alone: "/a/b/../c" becomes "/a/c" even where b is a link. A ".." at the root
    // is dropped, and a relative path starts from the host working directory.
    std::string absolute = path;
    if (absolute[0] != '/') {
        char buf[4096];
        absolute = std::string(getcwd(buf, sizeof buf) ? buf : "/") + "/" + path;
    }
    std::vector<std::string> kept;
    for (const std::string& name : FolderNames(absolute)) {
        if (name == ".") continue;
        if (name != "..")
            kept.push_back(name);
        else if (!kept.empty())
            kept.pop_back();
    }
    std::string out;
    for (const std::string& name : kept) out += "/" + name;
    return out.empty() ? "/" : out;
}

// The drive whose root shares the most leading folder names with path.
int NearestDrive(const DriveState& s, const std::string& path) {
    // For "/home/u/doc", a root "/home/u/work" shares two names and "/srv" none, so the first
    // wins. On a tie the lowest letter stays, and -1 comes back only when no drive is mapped.
    std::vector<std::string> names = FolderNames(path);
    int best = -1;
    size_t bestShared = 0;
    for (int d = 0; d < 26; ++d) {
        if (s.roots[d].empty()) continue;
        std::vector<std::string> root = FolderNames(s.roots[d]);
        size_t shared = 0;
        while (shared < root.size() && shared < names.size() && root[shared] == names[shared]) ++shared;
        if (best < 0 || shared > bestShared) {
            best = d;
            bestShared = shared;
        }
    }
    return best;
}

// The directory of path below root, in OS/2 form ("" at the root).
APIRET DirectoryBelow(const std::string& root, const std::string& path, std::string* dir) {
    // The caller must have checked that root holds path; otherwise the cut would fall in the wrong
    // place.
    std::string rest = path.substr(root == "/" ? 1 : root.size());
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    if (rest.find('\\') != std::string::npos) return ERROR_INVALID_NAME;
    for (const std::string& name : FolderNames(rest))
        if (name.size() >= CCHMAXPATHCOMP) return ERROR_FILENAME_EXCED_RANGE;
    if (rest.size() + 3 > CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
    std::replace(rest.begin(), rest.end(), '/', '\\');
    *dir = rest;
    return NO_ERROR;
}

// The drive number of an ASCII letter, either case, or 0. The C library's
// letter tests follow the locale, where a byte such as 0xE4 may count too.
ULONG DriveOfLetter(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<ULONG>(c - 'A' + 1);
    if (c >= 'a' && c <= 'z') return static_cast<ULONG>(c - 'a' + 1);
    return 0;
}

} // namespace

// Fills roots from entries such as "C=/;D=/home/u/", which gives "/" at index 2 and "/home/u" at
// index 3. Returns the first bad entry, or "" when all are good. The array must come in empty,
// because a root already set counts as a duplicate letter. Empty entries are skipped, so a
// trailing ";" does no harm.
std::string ParseDriveMap(const std::string& text, std::string roots[26]) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        // After the last entry this is text.size() + 1, which ends the loop.
        start = end + 1;
        if (entry.empty()) continue;
        if (entry.size() < 3 || entry[1] != '=' || !DriveOfLetter(entry[0]) || entry[2] != '/') return entry;
        ULONG index = DriveOfLetter(entry[0]) - 1;
        if (!roots[index].empty()) return entry;
        roots[index] = TrimTrailingSlashes(entry.substr(2));
    }
    return "";
}

// Loads the map early and returns 1 on a malformed one, where Locked would end the process.
int DriveMapInit() {
    std::lock_guard<std::mutex> lock(stateMutex);
    std::string bad = LoadLocked();
    if (bad.empty()) return 0;
    ReportMalformed(bad);
    return 1;
}

// The next use reads the environment and the working directory afresh.
void DriveMapResetForTest() {
    std::lock_guard<std::mutex> lock(stateMutex);
    state = DriveState();
}

// Bit 0 stands for A:, so a map of C: and D: gives 0xC.
ULONG DriveMapBits() {
    auto lock = Locked();
    ULONG bits = 0;
    for (int d = 0; d < 26; ++d)
        if (!state.roots[d].empty()) bits |= 1u << d;
    return bits;
}

bool DriveMapped(ULONG drive) {
    auto lock = Locked();
    return ValidDrive(drive) && !state.roots[drive - 1].empty();
}

std::string DriveRoot(ULONG drive) {
    auto lock = Locked();
    return ValidDrive(drive) ? state.roots[drive - 1] : std::string();
}

// The root is copied out under the lock, and stat runs after its release, so a slow file system
// does not hold up other threads.
bool DriveFolderPresent(ULONG drive) {
    std::string root = DriveRoot(drive);
    struct stat st;
    return !root.empty() && stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool OnDriveWithoutFolder(const std::string& hostPath) {
    // Counts from 1, so that 0 can mean no owner. The inner block ends the lock before
    // DriveFolderPresent takes it again.
    ULONG owner = 0;
    {
        auto lock = Locked();
        for (int d = 0; d < 26; ++d)
            if (!state.roots[d].empty() && RootHolds(state.roots[d], hostPath) &&
                (!owner || state.roots[d].size() > state.roots[owner - 1].size()))
                owner = ULONG(d + 1);
    }
    return owner && !DriveFolderPresent(owner);
}

ULONG CurrentDrive() {
    auto lock = Locked();
    return state.currentDrive;
}

void SetCurrentDrive(ULONG drive) {
    auto lock = Locked();
    state.currentDrive = drive;
}

std::string CurrentDirOf(ULONG drive) {
    auto lock = Locked();
    return ValidDrive(drive) ? state.currentDir[drive - 1] : std::string();
}

void SetCurrentDirOf(ULONG drive, const std::string& dir) {
    auto lock = Locked();
    // A number outside 1 to 26 is ignored.
    if (ValidDrive(drive)) state.currentDir[drive - 1] = dir;
}

// A folder under no drive still succeeds: out then names the root of the nearest drive and onDrive
// is false. On an error neither output is written.
APIRET HostFolderToOs2(PCSZ hostPath, Os2Path* out, bool* onDrive) {
    if (!hostPath || !*hostPath) return ERROR_PATH_NOT_FOUND;
    std::string path = LexicalAbsolute(hostPath);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return ERROR_PATH_NOT_FOUND;
    if (!S_ISDIR(st.st_mode)) return ERROR_DIRECTORY;

    auto lock = Locked();
    int held = HoldingDrive(state, path);
    int index = held >= 0 ? held : NearestDrive(state, path);
    if (index < 0) return ERROR_INVALID_DRIVE;
    Os2Path result;
    result.drive = ULONG(index + 1);
    result.host = state.roots[index];
    if (held >= 0) {
        if (APIRET rc = DirectoryBelow(state.roots[index], path, &result.dir)) return rc;
        result.host = path;
    }
    *out = std::move(result);
    *onDrive = held >= 0;
    return NO_ERROR;
}

// A backslash is legal in a host name but separates folders in OS/2 form.
bool IsOs2Name(const char* name) { return strchr(name, '\\') == nullptr; }

std::string Os2Text(const Os2Path& path) {
    // The drive must be 1 to 26; drive 3 with dir "src\a" gives "C:\src\a".
    std::string text(1, static_cast<char>('A' + path.drive - 1));
    text += ":\\";
    text += path.dir;
    return text;
}

APIRET ResolveOs2Path(PCSZ path, Os2Path* out) {
    if (!path || !*path) return ERROR_INVALID_NAME;
    size_t length = strlen(path);
    // Limits the text as given; the resolved path is measured again below, since the current
    // directory can lengthen it.
    if (length > CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;

    auto lock = Locked();
    ULONG drive = state.currentDrive;
    const char* rest = path;
    if (length >= 2 && path[1] == ':') {
        // A character that is no letter gives 0, which ValidDrive rejects.
        drive = DriveOfLetter(path[0]);
        rest = path + 2;
    }
    if (!ValidDrive(drive) || state.roots[drive - 1].empty()) return ERROR_INVALID_DRIVE;

    std::vector<std::string> parts;
    // Appends to the shared parts, so ".." in the name can climb out of the current directory
    // split before it. With "src\a" current, "..\b" leaves src and b. At the root ".." has no
    // effect.
    auto split = [&parts](const std::string& text) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find_first_of("\\/", start);
            if (end == std::string::npos) end = text.size();
            std::string part = text.substr(start, end - start);
            start = end + 1;
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
                continue;
            }
            parts.push_back(part);
        }
    };
    // "D:x" and a bare "D:" are relative too, to the current directory of D:.
    const bool relative = *rest != '\\' && *rest != '/';
    if (relative) split(state.currentDir[drive - 1]);
    split(rest);

    Os2Path result;
    result.drive = drive;
    result.host = state.roots[drive - 1];
    // With only D:=/data mapped and a start in /tmp, "x" leads to /tmp/x but "\x" to /data/x. Once
    // the drive has a current directory other than its root, relative names go through the drive's
    // root again.
    if (relative && drive == state.startDrive && state.currentDir[drive - 1].empty() && !state.startFolder.empty())
        result.host = state.startFolder;
    for (const std::string& part : parts) {
        if (part.size() >= CCHMAXPATHCOMP) return ERROR_FILENAME_EXCED_RANGE;
        if (!result.dir.empty()) result.dir += '\\';
        result.dir += part;
        // A host of "/" already ends in the separator.
        if (result.host.back() != '/') result.host += '/';
        result.host += part;
    }
    if (result.dir.size() + 3 > CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
    // DriveFolderPresent locks stateMutex itself and would deadlock if it were still held.
    lock.unlock();
    // The root itself would be made by a call that creates it.
    if (result.dir.empty() && !DriveFolderPresent(drive)) return ERROR_NOT_READY;
    *out = std::move(result);
    return NO_ERROR;
}
