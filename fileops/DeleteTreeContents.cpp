// The walk runs on the caller's thread and a few helper threads at once:
// deleting is a system call per entry, and directories of a tree can be
// emptied side by side, so a large tree goes in a fraction of the time one
// thread takes. Each directory is emptied by one thread; it is removed by
// the thread that finishes the last of its subdirectories. A directory is
// held open from the moment it is emptied until it is removed: its
// subdirectories are opened, and removed, by their names in it.
#include "fileops/DeleteTreeContents.h"

#include "fileops/DirectoryListing.h"
#include "panels/PathText.h"
#include "platform/bseerr.h"
#include "platform/doseventsem.h"
#include "platform/dosfile.h"
#include "platform/dosthread.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Threads emptying directories, the caller's included.
constexpr int Workers = 4;

// One directory of the walk.
struct Directory {
    std::string path;                // for the failures: it may pass the path limit
    Directory* parent;               // null for the directory being emptied
    std::string name;                // in the parent
    HOPENDIR handle = NULLHANDLE;    // open while it is emptied and until it is removed
    std::atomic<size_t> pending{0};  // subdirectories not finished yet
    std::atomic<bool> failed{false}; // something in it stays
};

// The state the threads share; every field but the failures' is guarded
// by lock.
struct Walk {
    HMTX lock;
    HEV work;                        // posted when directories wait or the walk has ended
    HEV helpersGone;                 // posted when the last helper has left
    std::vector<Directory*> waiting; // directories to empty, the newest taken first
    int busy = 0;                    // threads emptying a directory
    int helpers = 0;                 // helper threads still running
    bool ended = false;
    TreeDeleteFailures* failures;
};

void Count(Walk* walk, const std::string& path, APIRET code) {
    DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
    TreeDeleteFailures* f = walk->failures;
    if (f->count++ == 0) {
        f->firstCode = code;
        CopyText(f->firstPath, sizeof f->firstPath, path.c_str());
    }
    DosReleaseMutexSem(walk->lock);
}

void Fail(Walk* walk, Directory* directory, const std::string& path, APIRET code) {
    Count(walk, path, code);
    directory->failed = true;
}

// A real directory, not a link to one: only those are entered.
APIRET CheckIsDirectory(const std::string& path) {
    FILESTATUS3 status;
    if (APIRET rc = DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status)) return rc;
    if (!(status.attrFile & FILE_DIRECTORY) || (status.attrFile & FILE_LINK)) return ERROR_PATH_NOT_FOUND;
    return NO_ERROR;
}

std::string Below(const std::string& directory, const char* name) {
    return directory + (directory.back() == '\\' ? "" : "\\") + name;
}

// Deletes an entry that is not a directory (a file or a link) or keeps a
// subdirectory for later.
void TakeEntry(Walk* walk, Directory* directory, const FILEFINDBUFID& entry, std::vector<Directory*>* found) {
    if ((entry.attrFile & FILE_DIRECTORY) && !(entry.attrFile & FILE_LINK))
        found->push_back(new Directory{Below(directory->path, entry.achName), directory, entry.achName});
    else if (APIRET rc = DosDeleteAt(directory->handle, entry.achName))
        Fail(walk, directory, Below(directory->path, entry.achName), rc);
}

// Opens the directory being emptied by its name in the folder above, as
// every other directory of the walk is opened, so that a link put in its
// place after the check is refused rather than followed. A drive root has
// no folder above and is opened by its path.
APIRET OpenTop(Directory* top) {
    if (APIRET rc = CheckIsDirectory(top->path)) return rc;
    const size_t cut = top->path.find_last_of('\\');
    if (cut == std::string::npos || cut + 1 == top->path.size()) return DosOpenDir(top->path.c_str(), &top->handle);
    const std::string folder = top->path.substr(0, cut) + (cut == 2 ? "\\" : "");
    HOPENDIR above;
    if (APIRET rc = DosOpenDir(folder.c_str(), &above)) return rc;
    APIRET rc = DosOpenDirAt(above, top->path.c_str() + cut + 1, &top->handle);
    DosCloseDir(above);
    return rc;
}

// Opens a directory of the walk: every one below the top by its name in
// the directory above.
APIRET Open(Directory* directory) {
    if (directory->parent) return DosOpenDirAt(directory->parent->handle, directory->name.c_str(), &directory->handle);
    return OpenTop(directory);
}

void Close(Directory* directory) {
    if (directory->handle != NULLHANDLE) DosCloseDir(directory->handle);
    directory->handle = NULLHANDLE;
}

// Deletes the files and links of a directory and answers its subdirectories.
std::vector<Directory*> EmptyDirectory(Walk* walk, Directory* directory, char* buffer) {
    std::vector<Directory*> found;
    if (APIRET rc = Open(directory)) {
        Fail(walk, directory, directory->path, rc);
        return found;
    }
    APIRET rc = ListDirectory(directory->handle, buffer, [&](const FILEFINDBUFID& entry) {
        TakeEntry(walk, directory, entry, &found);
        return true;
    });
    if (rc) Fail(walk, directory, directory->path, rc);
    directory->pending = found.size();
    return found;
}

// A directory whose contents are gone, or given up: removed unless
// something in it stayed, and then its parent too once that was the
// parent's last subdirectory. The directory being emptied is the caller's.
void Finish(Walk* walk, Directory* directory) {
    while (Directory* parent = directory->parent) {
        Close(directory);
        if (!directory->failed) {
            if (APIRET rc = DosDeleteDirAt(parent->handle, directory->name.c_str()))
                Fail(walk, parent, directory->path, rc);
        } else {
            parent->failed = true;
        }
        delete directory;
        if (--parent->pending != 0) return;
        directory = parent;
    }
}

// The next directory to empty; null once the walk has ended.
Directory* Take(Walk* walk) {
    DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
    while (walk->waiting.empty() && !walk->ended) {
        DosResetEventSem(walk->work, nullptr);
        DosReleaseMutexSem(walk->lock);
        DosWaitEventSem(walk->work, SEM_INDEFINITE_WAIT);
        DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
    }
    Directory* next = nullptr;
    if (!walk->waiting.empty()) {
        next = walk->waiting.back();
        walk->waiting.pop_back();
        ++walk->busy;
    }
    DosReleaseMutexSem(walk->lock);
    return next;
}

// Hands out the subdirectories found; the walk ends when nothing waits and
// no thread is emptying a directory any more.
void Done(Walk* walk, const std::vector<Directory*>& found) {
    DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
    walk->waiting.insert(walk->waiting.end(), found.begin(), found.end());
    --walk->busy;
    if (walk->waiting.empty() && walk->busy == 0) walk->ended = true;
    if (!found.empty() || walk->ended) DosPostEventSem(walk->work);
    DosReleaseMutexSem(walk->lock);
}

void Work(Walk* walk) {
    // Whole entries: aligned, and room for a batch of the longest names.
    std::vector<FILEFINDBUFID> entries(ListingBatch);
    char* buffer = reinterpret_cast<char*>(entries.data());
    while (Directory* directory = Take(walk)) {
        std::vector<Directory*> found = EmptyDirectory(walk, directory, buffer);
        if (found.empty()) Finish(walk, directory);
        Done(walk, found);
    }
}

void Helper(PVOID arg) {
    auto* walk = static_cast<Walk*>(arg);
    Work(walk);
    DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
    if (--walk->helpers == 0) DosPostEventSem(walk->helpersGone);
    DosReleaseMutexSem(walk->lock);
}

void StartHelpers(Walk* walk) {
    for (int i = 1; i < Workers; ++i) {
        DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
        ++walk->helpers;
        DosReleaseMutexSem(walk->lock);
        TID tid;
        if (DosCreateThread(&tid, Helper, walk, CREATE_READY, 0) == NO_ERROR) continue;
        DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
        --walk->helpers;
        DosReleaseMutexSem(walk->lock);
        return; // the walk goes on with the threads it has
    }
}

void WaitForHelpers(Walk* walk) {
    DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
    while (walk->helpers != 0) {
        DosResetEventSem(walk->helpersGone, nullptr);
        DosReleaseMutexSem(walk->lock);
        DosWaitEventSem(walk->helpersGone, SEM_INDEFINITE_WAIT);
        DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
    }
    DosReleaseMutexSem(walk->lock);
}

} // namespace

void DeleteTreeContents(PCSZ directory, TreeDeleteFailures* failures) {
    *failures = TreeDeleteFailures{};
    Walk walk;
    walk.failures = failures;
    if (DosCreateMutexSem(nullptr, &walk.lock, 0, FALSE) != NO_ERROR) {
        failures->count = 1;
        failures->firstCode = ERROR_NOT_ENOUGH_MEMORY;
        return;
    }
    DosCreateEventSem(nullptr, &walk.work, 0, FALSE);
    DosCreateEventSem(nullptr, &walk.helpersGone, 0, FALSE);
    Directory top{directory, nullptr, ""};
    walk.waiting.push_back(&top);
    StartHelpers(&walk);
    Work(&walk);
    WaitForHelpers(&walk);
    Close(&top);
    DosCloseEventSem(walk.helpersGone);
    DosCloseEventSem(walk.work);
    DosCloseMutexSem(walk.lock);
}
