// The watches of the shown directories and the updates they bring.
#include "panels/DirectoryWatch.h"

#include "app/AppState.h"
#include "fileops/TaskThread.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/ListUpdate.h"
#include "panels/PathText.h"
#include "panels/StatusArea.h"
#include "panels/TreeLevelUpdate.h"
#include "platform/pmcnr.h"
#include "resources/dvIDs.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// How long an update that has to wait waits before it is tried again.
constexpr ULONG RetryMilliseconds = 200;
// Room for the names of one notice; more make it a whole update.
constexpr ULONG NamesSize = 16384;

enum class Shows { List, TreeLevel };

// One directory on display and its watch. The drive is a number (1 = A). Shows, drive and path
// together identify an entry, so one directory can stand here twice, as List and as TreeLevel,
// each with a watch of its own.
struct ShownDirectory {
    Shows shows;
    ULONG drive;
    char path[PathSize]; // from the root without drive: "" or "\DIR\SUB"
    HDIRWATCH watch;     // 0 where the file system is not watched
    bool pending;        // a notice waits for the list to be free
};

// Holds the entries of the last WatchShownDirectories, those without a watch too. Pointers into
// it, such as the one Find returns, hold only until an entry is added or erased.
std::vector<ShownDirectory> watched;
// True while the retry timer runs, so that one timer serves all waiting directories.
bool retrying = false;

// Leaves out watch and pending: an entry fresh from ShownNow has neither and must still match the
// one already kept.
bool Same(const ShownDirectory& a, const ShownDirectory& b) {
    return a.shows == b.shows && a.drive == b.drive && strcmp(a.path, b.path) == 0;
}

ShownDirectory Shown(Shows shows, ULONG drive, const char* path) {
    ShownDirectory d{shows, drive, {}, 0, false};
    CopyText(d.path, sizeof d.path, path);
    return d;
}

// The tree's open levels: the first level and every expanded directory.
void AddTreeLevels(std::vector<ShownDirectory>* shown) {
    DirectoryTree* tree = AppState.directoryTree;
    // The first level has no record to be found by, so it goes in by its empty path whatever is
    // expanded.
    shown->push_back(Shown(Shows::TreeLevel, tree->drive, ""));
    HWND c = tree->container;
    char path[PathSize];
    for (auto* r = static_cast<DirRecord*>(
             WinSendMsg(c, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST), MPFROMSHORT(CRA_EXPANDED)));
         r; r = static_cast<DirRecord*>(WinSendMsg(c, CM_QUERYRECORDEMPHASIS, r, MPFROMSHORT(CRA_EXPANDED))))
        if (!(r->core.flRecordAttr & CRA_INUSE) && RecordPath(r, path, sizeof path))
            shown->push_back(Shown(Shows::TreeLevel, tree->drive, path));
}

std::vector<ShownDirectory> ShownNow() {
    std::vector<ShownDirectory> shown;
    if (AppState.fileList) shown.push_back(Shown(Shows::List, AppState.fileList->drive, AppState.fileList->directory));
    if (AppState.directoryTree) AddTreeLevels(&shown);
    return shown;
}

// A watch where the kernel reports the changes; none elsewhere.
HDIRWATCH StartWatch(const ShownDirectory& d) {
    // Drive 3 becomes "C:"; with the path "" the result is "C:\", with "\DIR\SUB" it is
    // "C:\DIR\SUB".
    char path[PathSize] = {char(d.drive + 0x40), ':', '\0'};
    AppendText(path, sizeof path, d.path[0] ? d.path : "\\");
    HDIRWATCH watch = 0;
    if (WinStartDirWatch(AppState.clientWindow, DirectoryChanged, path, &watch) != 0) return 0;
    return watch;
}

// Null means that the watch belongs to no shown directory any more; its notice is then dropped.
ShownDirectory* Find(HDIRWATCH watch) {
    for (ShownDirectory& d : watched)
        if (d.watch == watch) return &d;
    return nullptr;
}

// The expanded tree record of a path, or null for the first level (and
// for a level that is not open any more).
DirRecord* LevelRecord(const char* path, bool* open) {
    *open = path[0] == '\0';
    // The flag tells the two null answers apart: null with open true is the first level, null with
    // open false a level that is closed or gone.
    if (*open) return nullptr;
    HWND c = AppState.treeContainer;
    char recordPath[PathSize];
    for (auto* r = static_cast<DirRecord*>(
             WinSendMsg(c, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST), MPFROMSHORT(CRA_EXPANDED)));
         r; r = static_cast<DirRecord*>(WinSendMsg(c, CM_QUERYRECORDEMPHASIS, r, MPFROMSHORT(CRA_EXPANDED))))
        if (RecordPath(r, recordPath, sizeof recordPath) && strcmp(recordPath, path) == 0) {
            *open = true;
            return r;
        }
    return nullptr;
}

// Neither a refill on a task thread, nor a sweep, nor a copy or move walks
// the records now.
bool ListIsFree() {
    return (AppState.stateFlags & FileListReady) && (AppState.stateFlags & TreeReady) && !AppState.ScrollActive &&
           !OperationBusy();
}

void UpdateList(const char* names, ULONG count, ULONG flags) {
    FileList* list = AppState.fileList;
    // The names are used only when neither flag is set; otherwise the list is compared as a whole.
    ListUpdateCounts n = flags & (DWC_ALL | DWC_GONE)
                             ? UpdateWholeList(list, AppState.attributeFilter)
                             : UpdateNamedEntries(list, AppState.attributeFilter, names, count);
    // A notice that changed no entry leaves the totals and the free space as they are.
    if (n.removed + n.added + n.changed == 0) return;
    KeepSourceTotals(list->selected.count, list->selected.bytes);
    ShowSourceFreeSpace(AppState.sourceDrive);
}

void UpdateTree(const char* path) {
    bool open = false;
    DirRecord* record = LevelRecord(path, &open);
    // The flag must be checked before the record is used, since a null record stands for the first
    // level here.
    if (open) UpdateTreeLevel(AppState.directoryTree, record);
}

void Update(ShownDirectory& d) {
    // Cleared before the changes are fetched, so a failing query does not leave the entry waiting.
    d.pending = false;
    // Static to keep 16 KB off the stack; this relies on all updates running on the main thread.
    static char names[NamesSize];
    ULONG count = 0, flags = 0;
    if (WinQueryDirWatchChanges(d.watch, names, sizeof names, &count, &flags) != 0) return;
    if (d.shows == Shows::List)
        UpdateList(names, count, flags);
    else
        UpdateTree(d.path);
}

void WaitForTheList(ShownDirectory& d) {
    // Set even when the timer already runs: RetryDirectoryUpdates goes by this mark to find the
    // directories to bring up to date.
    d.pending = true;
    if (retrying) return;
    retrying = true;
    WinStartTimer(AppState.anchorBlock, AppState.clientWindow, ID_WATCHRETRYTIMER, RetryMilliseconds);
}

} // namespace

void WatchShownDirectories() {
    std::vector<ShownDirectory> shown = ShownNow();
    // Entries no longer shown go first. Those still shown stay untouched and so keep their running
    // watch and a waiting update.
    for (auto it = watched.begin(); it != watched.end();) {
        bool still = false;
        for (const ShownDirectory& s : shown) still = still || Same(*it, s);
        if (still) {
            ++it;
            continue;
        }
        if (it->watch) WinStopDirWatch(it->watch);
        it = watched.erase(it);
    }
    // What is left to add are the directories without an entry. An entry is kept even if its watch
    // could not be started (watch 0), so the start is not tried again on every call while the
    // directory stays shown.
    for (ShownDirectory& s : shown) {
        bool known = false;
        for (const ShownDirectory& w : watched) known = known || Same(w, s);
        if (known) continue;
        s.watch = StartWatch(s);
        watched.push_back(s);
    }
}

void DirectoryChangedNotice(HDIRWATCH watch) {
    ShownDirectory* d = Find(watch);
    if (!d) return;
    if (!ListIsFree())
        WaitForTheList(*d);
    else
        Update(*d);
}

void RetryDirectoryUpdates() {
    // The timer keeps running, so the next tick asks again.
    if (!ListIsFree()) return;
    // Reset together with the timer, so that a later notice that has to wait can start it again.
    retrying = false;
    WinStopTimer(AppState.anchorBlock, AppState.clientWindow, ID_WATCHRETRYTIMER);
    for (size_t i = 0; i < watched.size(); ++i)
        if (watched[i].pending) Update(watched[i]);
}

void DirectoryRefreshWay(char* out, size_t size) {
    ULONG kind = 0;
    char type[32] = "";
    const char drive[3] = {AppState.sourcePath[0], ':', '\0'};
    if (WinQueryDirWatchKind(AppState.sourcePath, &kind, type, sizeof type) != 0) {
        snprintf(out, size, "Drive %s is not ready.", drive);
        return;
    }
    char system[40] = "";
    // With the type "HPFS" the line begins "Drive C: (HPFS)"; without a type the brackets are left
    // out too.
    if (type[0]) snprintf(system, sizeof system, " (%s)", type);
    bool listWatched = false;
    // Only a file list entry with a running watch counts. A watched tree level does not make the
    // list's changes show at once.
    for (const ShownDirectory& d : watched) listWatched = listWatched || (d.shows == Shows::List && d.watch);
    if (kind == DWK_KERNEL && !listWatched)
        snprintf(out, size, "Drive %s%s could not be watched: only the timers refresh it.", drive, system);
    else if (kind == DWK_KERNEL)
        snprintf(out, size, "Drive %s%s is watched: changes made by other programs show at once.", drive, system);
    else
        snprintf(out, size, "Drive %s%s is a network or FUSE drive: changes made elsewhere show only with the timers.",
                 drive, system);
}
