#include "fileops/TreeSize.h"

#include "app/AppState.h"
#include "fileops/DirectoryListing.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/doseventsem.h"
#include "platform/dosthread.h"
#include "platform/pmmsgbox.h"
#include "platform/pmwin.h"
#include "resources/dvIDs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Walkers listing directories at once, the calling thread one of them. The
// walk is system calls, most of them waiting on the file system: four keep
// a few processors (or a disk's queue) busy without crowding a small machine.
constexpr ULONG Walkers = 4;

// A directory still to list: its name in the directory above, which stays
// open until the last of its subdirectories has been opened; the measured
// directory itself by its path.
struct Pending {
    SharedDirectory parent;
    std::string name;
};

APIRET Open(const Pending& directory, SharedDirectory* held) {
    if (!directory.parent) return HoldDirectory(directory.name.c_str(), held);
    return HoldSubdirectory(directory.parent, directory.name.c_str(), held);
}

// Opens and lists one directory whole into the tally and answers its
// subdirectories, last to first of the order the file system gave them, so
// that the first is taken next. A directory that cannot be opened, or whose
// listing fails at its start or on the way, counts as not read.
std::vector<Pending> TallyDirectory(const Pending& next, char* buffer, TreeTally* tally) {
    std::vector<Pending> found;
    SharedDirectory directory;
    if (Open(next, &directory)) {
        TallyUnreadable(tally);
        return found;
    }
    APIRET rc = ListDirectory(directory->handle, buffer, [&](const FILEFINDBUFID& e) {
        if (TallyEntry(tally, &e)) found.push_back(Pending{directory, e.achName});
        return true;
    });
    if (rc) TallyUnreadable(tally);
    std::reverse(found.begin(), found.end());
    return found;
}

// The walk the walkers share: the directories still to list, each taken by
// one walker, which puts back the subdirectories it finds. The walk is over
// when none is left and no walker is listing one.
struct SharedWalk {
    HMTX lock;
    HEV work;     // posted when directories were put back, or the walk is over
    HEV handedIn; // posted when a walker has added its tally to the total
    std::vector<Pending> pending;
    ULONG busy = 0;
    ULONG gone = 0; // walkers that have handed in their tally
    bool over = false;
    TreeTally total;
};

// One walker: takes directories until the walk is over, then hands in its
// tally.
void Walk(SharedWalk* walk) {
    std::unique_ptr<char[]> buffer(new char[ListingBufferSize]);
    TreeTally tally;
    DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
    while (!walk->over) {
        if (walk->pending.empty()) {
            DosResetEventSem(walk->work, nullptr);
            DosReleaseMutexSem(walk->lock);
            DosWaitEventSem(walk->work, SEM_INDEFINITE_WAIT);
            DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
            continue;
        }
        Pending next = std::move(walk->pending.back());
        walk->pending.pop_back();
        ++walk->busy;
        DosReleaseMutexSem(walk->lock);
        std::vector<Pending> subdirectories = TallyDirectory(next, buffer.get(), &tally);
        // Let go of the directory above outside the lock: the last to let
        // go closes it.
        next.parent.reset();
        DosRequestMutexSem(walk->lock, SEM_INDEFINITE_WAIT);
        --walk->busy;
        walk->pending.insert(walk->pending.end(), std::make_move_iterator(subdirectories.begin()),
                             std::make_move_iterator(subdirectories.end()));
        walk->over = walk->pending.empty() && walk->busy == 0;
        if (!subdirectories.empty() || walk->over) DosPostEventSem(walk->work);
    }
    MergeTally(&walk->total, tally);
    ++walk->gone;
    DosPostEventSem(walk->handedIn);
    DosReleaseMutexSem(walk->lock);
}

void WalkerThread(PVOID walk) { Walk(static_cast<SharedWalk*>(walk)); }

} // namespace

void MeasureTree(PCSZ fullPath, TreeTally* tally) {
    SharedWalk walk;
    DosCreateMutexSem(nullptr, &walk.lock, 0, FALSE);
    DosCreateEventSem(nullptr, &walk.work, 0, FALSE);
    DosCreateEventSem(nullptr, &walk.handedIn, 0, FALSE);
    walk.pending.push_back(Pending{nullptr, fullPath});
    // A walker that cannot be started leaves the walk to the others.
    ULONG walkers = 1;
    for (ULONG i = 1; i < Walkers; ++i) {
        TID tid;
        if (DosCreateThread(&tid, WalkerThread, &walk, CREATE_READY, 65536) == NO_ERROR) ++walkers;
    }
    Walk(&walk);
    DosRequestMutexSem(walk.lock, SEM_INDEFINITE_WAIT);
    while (walk.gone < walkers) {
        DosResetEventSem(walk.handedIn, nullptr);
        DosReleaseMutexSem(walk.lock);
        DosWaitEventSem(walk.handedIn, SEM_INDEFINITE_WAIT);
        DosRequestMutexSem(walk.lock, SEM_INDEFINITE_WAIT);
    }
    DosReleaseMutexSem(walk.lock);
    DosCloseEventSem(walk.handedIn);
    DosCloseEventSem(walk.work);
    DosCloseMutexSem(walk.lock);
    MergeTally(tally, walk.total);
}

void FormatTreeSizeText(PCSZ fullPath, const TreeTally& tally, char* out, size_t size) {
    char number[ThousandsSize];
    if (tally.bytes == 0)
        strcpy(number, "0");
    else
        FormatThousands(tally.bytes, number);
    int used = snprintf(out, size, "\"%s\"\nThis Directory structure contains\n %s bytes.", fullPath, number);
    if (tally.unreadableDirectories == 0 || used < 0 || size_t(used) >= size) return;
    snprintf(out + used, size - size_t(used), "\n%lu %s could not be read", (unsigned long)tally.unreadableDirectories,
             tally.unreadableDirectories == 1 ? "directory" : "directories");
}

void ShowTreeSize(PCSZ path) {
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    char full[CCHMAXPATH + 1];
    snprintf(full, sizeof full, "%c:%s", (char)(AppState.sourceDrive + 0x40), path[0] ? path : "\\");
    TreeTally tally;
    MeasureTree(full, &tally);
    char text[CCHMAXPATH + 128];
    FormatTreeSizeText(full, tally, text, sizeof text);
    WinMessageBox(HWND_DESKTOP, AppState.frameWindow, text, "Tree Size", ID_MESSAGEBOX, MB_OK);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}
