/*
 * Turns a directory into a list of names that together cover its tree except for the mount points
 * in it. TreeNames gets the mount points and hands them to AddTree, which names a directory whole
 * when no mount lies below it and otherwise goes through its entries, descending only into those
 * with a mount further down. On an error the names found so far stay in the caller's list.
 */
#include "archive/ZipTree.h"

#include "archive/ZipArguments.h"
#include "platform/bseerr.h"
#include "platform/dosfind.h"
#include "platform/mountpoints.h"

#include <cstring>
#include <memory>

namespace {

// DosFindFirst leaves out hidden, system and directory entries unless their bits are given, and an
// entry missed here would be missing from the zip file.
constexpr ULONG EveryEntry = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;
constexpr ULONG EntriesPerCall = 64;

struct Entry {
    std::string name;
    bool directory;
};

// The entries of a directory (a drive path), "." and ".." left out.
APIRET ListDirectory(const std::string& directory, std::vector<Entry>* entries) {
    std::string mask = directory + (directory.back() == '\\' ? "*" : "\\*");
    auto buffer = std::make_unique<FILEFINDBUF3[]>(EntriesPerCall);
    HDIR dir = HDIR_CREATE;
    ULONG count = EntriesPerCall;
    APIRET rc = DosFindFirst(mask.c_str(), &dir, EveryEntry, buffer.get(), EntriesPerCall * sizeof(FILEFINDBUF3),
                             &count, FIL_STANDARD);
    while (rc == NO_ERROR) {
        auto* at = reinterpret_cast<const char*>(buffer.get());
        for (ULONG i = 0; i < count; ++i) {
            auto* found = reinterpret_cast<const FILEFINDBUF3*>(at);
            if (strcmp(found->achName, ".") != 0 && strcmp(found->achName, "..") != 0)
                entries->push_back({found->achName, (found->attrFile & FILE_DIRECTORY) != 0});
            at += found->oNextEntryOffset;
        }
        count = EntriesPerCall;
        // DosFindNext overwrites count with the number it brought, hence the reset before each
        // call. The loop ends on the first nonzero code, and running out of entries is answered as
        // success.
        rc = DosFindNext(dir, buffer.get(), EntriesPerCall * sizeof(FILEFINDBUF3), &count);
    }
    DosFindClose(dir);
    return rc == ERROR_NO_MORE_FILES ? NO_ERROR : rc;
}

bool Holds(const std::vector<std::string>& mounts, const std::string& name) {
    for (const std::string& m : mounts)
        if (m == name) return true;
    return false;
}

// The mount points below name, relative to it; none when name holds none.
std::vector<std::string> MountsBelow(const std::vector<std::string>& mounts, const std::string& name) {
    // The character behind the name has to be a backslash: for "mnt", "mnt\data" gives "data",
    // while "mnt2\data" is passed over.
    std::vector<std::string> below;
    for (const std::string& m : mounts)
        if (m.size() > name.size() + 1 && m.compare(0, name.size(), name) == 0 && m[name.size()] == '\\')
            below.push_back(m.substr(name.size() + 1));
    return below;
}

// directory: a drive path; fromRoot: the same directory from the drive's
// root ("" at the root); mounts: the mount points below it, relative to it.
APIRET AddTree(const std::string& directory, const std::string& fromRoot, const std::vector<std::string>& mounts,
               std::vector<std::string>* names) {
    if (mounts.empty()) {
        names->push_back(DriveRelativeName(fromRoot.c_str()));
        return NO_ERROR;
    }
    std::vector<Entry> entries;
    if (APIRET rc = ListDirectory(directory, &entries)) return rc;
    std::string separator = directory.back() == '\\' ? "" : "\\";
    for (const Entry& e : entries) {
        // A mount point is dropped before the mounts below it are considered, so whatever is
        // mounted inside it goes too.
        if (Holds(mounts, e.name)) continue;
        std::string path = fromRoot + "\\" + e.name;
        std::vector<std::string> below = MountsBelow(mounts, e.name);
        if (e.directory && !below.empty()) {
            if (APIRET rc = AddTree(directory + separator + e.name, path, below, names)) return rc;
        } else {
            names->push_back(DriveRelativeName(path.c_str()));
        }
    }
    return NO_ERROR;
}

} // namespace

APIRET TreeNames(PCSZ directory, std::vector<std::string>* names) {
    std::vector<std::string> mounts;
    if (APIRET rc = PlatformQueryMountPoints(directory, &mounts)) return rc;
    std::string text = directory;
    // Drops the drive letter and colon: "C:\SRC" gives "\SRC", while "C:\" has just three
    // characters and gives "", to which AddTree adds the backslash itself.
    std::string fromRoot = text.size() > 3 ? text.substr(2) : "";
    return AddTree(text, fromRoot, mounts, names);
}
