#include "fileops/DeleteTreeContents.h"

#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/dosfind.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr ULONG Batch = 100;
constexpr ULONG SearchBufferSize = Batch * sizeof(FILEFINDBUF3);
constexpr ULONG EveryEntry = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

// One directory of the walk: its path, the subdirectories it holds (found
// when it was listed) and whether something below it stayed.
struct Level {
    std::string path;
    std::vector<std::string> subdirectories;
    size_t next = 0;
    bool failed = false;
};

void Count(TreeDeleteFailures* failures, const std::string& path, APIRET code) {
    if (failures->count++ == 0) {
        failures->firstCode = code;
        strncpy(failures->firstPath, path.c_str(), PathSize - 1);
        failures->firstPath[PathSize - 1] = '\0';
    }
}

// A real directory, not a link to one: only those are entered.
APIRET CheckIsDirectory(const std::string& path) {
    FILESTATUS3 status;
    if (APIRET rc = DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status)) return rc;
    if (!(status.attrFile & FILE_DIRECTORY) || (status.attrFile & FILE_LINK)) return ERROR_PATH_NOT_FOUND;
    return NO_ERROR;
}

bool IsDotEntry(const char* name) { return !strcmp(name, ".") || !strcmp(name, ".."); }

// The entry's path, or false when it would pass the path limit.
bool Join(const std::string& directory, const char* name, std::string* path) {
    *path = directory;
    if (path->back() != '\\') *path += '\\';
    *path += name;
    return path->size() <= CCHMAXPATH;
}

// Deletes one entry that is not a directory (a file or a link) or notes a
// subdirectory for later.
void TakeEntry(Level* level, const FILEFINDBUF3& entry, TreeDeleteFailures* failures) {
    if (IsDotEntry(entry.achName)) return;
    std::string path;
    if (!Join(level->path, entry.achName, &path)) {
        Count(failures, level->path, ERROR_FILENAME_EXCED_RANGE);
        level->failed = true;
    } else if ((entry.attrFile & FILE_DIRECTORY) && !(entry.attrFile & FILE_LINK)) {
        level->subdirectories.push_back(entry.achName);
    } else if (APIRET rc = DosDelete(path.c_str())) {
        Count(failures, path, rc);
        level->failed = true;
    }
}

// Deletes the files and links of a level and lists its subdirectories.
void EmptyLevel(Level* level, char* buffer, TreeDeleteFailures* failures) {
    if (APIRET rc = CheckIsDirectory(level->path)) {
        Count(failures, level->path, rc);
        level->failed = true;
        return;
    }
    std::string pattern = level->path;
    if (pattern.back() != '\\') pattern += '\\';
    pattern += "*.*";
    HDIR dir = HDIR_CREATE;
    ULONG count = Batch;
    APIRET rc = DosFindFirst(pattern.c_str(), &dir, EveryEntry, buffer, SearchBufferSize, &count, FIL_STANDARD);
    if (rc != NO_ERROR) {
        Count(failures, level->path, rc);
        level->failed = true;
        return;
    }
    while (rc == NO_ERROR) {
        auto* entry = reinterpret_cast<const FILEFINDBUF3*>(buffer);
        for (ULONG i = 0; i < count; ++i) {
            TakeEntry(level, *entry, failures);
            entry =
                reinterpret_cast<const FILEFINDBUF3*>(reinterpret_cast<const char*>(entry) + entry->oNextEntryOffset);
        }
        count = Batch;
        rc = DosFindNext(dir, buffer, SearchBufferSize, &count);
    }
    DosFindClose(dir);
}

// A level whose walk is done: removed unless something in it stayed, in
// which case its parent cannot be removed either.
void FinishLevel(std::vector<Level>* levels, TreeDeleteFailures* failures) {
    Level done = std::move(levels->back());
    levels->pop_back();
    if (levels->empty()) return; // the directory itself is the caller's
    if (!done.failed) {
        APIRET rc = DosDeleteDir(done.path.c_str());
        if (rc == NO_ERROR) return;
        Count(failures, done.path, rc);
    }
    levels->back().failed = true;
}

} // namespace

void DeleteTreeContents(PCSZ directory, TreeDeleteFailures* failures) {
    *failures = TreeDeleteFailures{};
    // Whole entries: aligned, and room for a batch of the longest names.
    std::vector<FILEFINDBUF3> entries(Batch);
    char* buffer = reinterpret_cast<char*>(entries.data());
    std::vector<Level> levels(1);
    levels[0].path = directory;
    EmptyLevel(&levels[0], buffer, failures);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.subdirectories.size()) {
            FinishLevel(&levels, failures);
            continue;
        }
        Level child;
        Join(level.path, level.subdirectories[level.next++].c_str(), &child.path);
        levels.push_back(std::move(child));
        EmptyLevel(&levels.back(), buffer, failures);
    }
}
