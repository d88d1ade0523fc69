/*
 * Copies records, or files named by path, into one heap block of entries plus one block of texts,
 * so that an operation no longer depends on the container's records. Both ways in collect into a
 * Gathered and end in Build, which turns the collected offsets into pointers. The operation then
 * marks entries done, and the later helpers carry that back to the container: they gather the
 * paths of the done or undone entries and compare them with the path of each record the container
 * holds at that moment. No record pointer is kept in the snapshot.
 */
#include "fileops/SelectionSnapshot.h"

#include "app/AppState.h"
#include "panels/FileList.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/pmcnr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The record's path, by which the entries find their records again.
std::string PathOf(const FileRecord* r) {
    // A record whose path cannot be formed yields an empty string instead of a cut-off path.
    char path[PathSize];
    return RecordPath(r, path, sizeof path) ? path : "";
}

FileRecord* NextSelected(HWND container, const FileRecord* after) {
    // CMA_FIRST starts the search; passing the record found last continues it behind that one,
    // until null ends the loop.
    MPARAM from = after ? (MPARAM)after : MPFROMP(CMA_FIRST);
    return (FileRecord*)WinSendMsg(container, CM_QUERYRECORDEMPHASIS, from, MPFROMSHORT(CRA_SELECTED));
}

// The entries are gathered with their texts as offsets into one growing
// pool; the pointers are set once the pool no longer moves.
struct Gathered {
    // Appending to texts may move its buffer, so pointers taken while gathering would dangle.
    // nameAt and pathAt run parallel to entries: for "A.TXT" and "\WORK\A.TXT" as the first entry
    // the offsets are 0 and 6, the terminating zero included.
    std::vector<SnapshotEntry> entries;
    std::vector<size_t> nameAt, pathAt;
    std::string texts;

    void Add(const FileRecord* r) {
        if (!IsParentEntry(r)) Add(r->name, PathOf(r).c_str(), r->attributes, r->size);
    }
    void Add(const std::string& name, const char* fullPath, ULONG attributes, ULONGLONG size) {
        nameAt.push_back(texts.size());
        texts.append(name).push_back('\0');
        pathAt.push_back(texts.size());
        texts.append(fullPath).push_back('\0');
        entries.push_back(SnapshotEntry{nullptr, nullptr, attributes, size, FALSE});
    }
};

SelectionSnapshot* Build(HWND container, Gathered& g, ULONG drive, const char* sourcePath) {
    auto* s = (SelectionSnapshot*)calloc(1, sizeof(SelectionSnapshot));
    if (!s) return nullptr;
    // The extra element keeps the request above zero bytes for an empty selection; calloc may
    // answer null for zero, which would pass for memory running out.
    s->entries = (SnapshotEntry*)calloc(g.entries.size() + 1, sizeof(SnapshotEntry));
    s->texts = (char*)malloc(g.texts.size() + 1);
    if (!s->entries || !s->texts) {
        // The zeroed structure makes this work after either allocation failed, since free ignores
        // null.
        FreeSelectionSnapshot(s);
        return nullptr;
    }
    std::memcpy(s->texts, g.texts.data(), g.texts.size());
    for (size_t i = 0; i < g.entries.size(); ++i) {
        s->entries[i] = g.entries[i];
        s->entries[i].name = s->texts + g.nameAt[i];
        s->entries[i].fullPath = s->texts + g.pathAt[i];
    }
    s->count = (ULONG)g.entries.size();
    s->container = container;
    s->sourceDrive = drive;
    std::strcpy(s->sourcePath, sourcePath);
    return s;
}

// Copies the paths into a set, so matching a container of many records costs one lookup per record
// instead of a scan of all entries.
std::unordered_set<std::string> PathsOf(const SelectionSnapshot* s, BOOL done) {
    std::unordered_set<std::string> paths;
    for (ULONG i = 0; i < s->count; ++i)
        if (s->entries[i].done == done) paths.insert(s->entries[i].fullPath);
    return paths;
}

FileRecord* Query(HWND container, const FileRecord* from, USHORT command) {
    return (FileRecord*)WinSendMsg(container, CM_QUERYRECORD, (MPARAM)from, MPFROM2SHORT(command, CMA_ITEMORDER));
}

// Every record of the container, children after their parent.
std::vector<FileRecord*> AllRecords(HWND container) {
    // levels is a stack of records whose children are still to be asked for. A record enters the
    // result before its children are pushed, which gives the parent-first order; siblings come out
    // last to first.
    std::vector<FileRecord*> all, levels;
    for (FileRecord* r = Query(container, nullptr, CMA_FIRST); r; r = Query(container, r, CMA_NEXT))
        levels.push_back(r);
    while (!levels.empty()) {
        FileRecord* r = levels.back();
        levels.pop_back();
        all.push_back(r);
        for (FileRecord* c = Query(container, r, CMA_FIRSTCHILD); c; c = Query(container, c, CMA_NEXT))
            levels.push_back(c);
    }
    return all;
}

} // namespace

SelectionSnapshot* TakeSelectionSnapshot(HWND container, const FileRecord* single) {
    Gathered g;
    if (single)
        g.Add(single);
    else
        for (FileRecord* r = NextSelected(container, nullptr); r; r = NextSelected(container, r)) g.Add(r);
    return Build(container, g, AppState.sourceDrive, AppState.sourcePath);
}

SelectionSnapshot* TakePathSnapshot(ULONG drive, const char* const* paths, ULONG count, ULONG* missing) {
    Gathered g;
    *missing = 0;
    // folder stays empty until the first file that is really there, so a missing first path does
    // not decide the source directory.
    char full[PathSize + 2], folder[PathSize + 2] = "";
    for (ULONG i = 0; i < count; ++i) {
        FILESTATUS3 status{};
        // Drive 1 is A: 3 + 0x40 gives 'C', and "\WORK\A.TXT" becomes "C:\WORK\A.TXT".
        snprintf(full, sizeof full, "%c:%s", char(drive + 0x40), paths[i]);
        const char* cut = strrchr(paths[i], '\\');
        // A path without any backslash has no name part to split off and counts as missing too.
        if (!cut || DosQueryPathInfo(full, FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
            ++*missing;
            continue;
        }
        std::string name = cut + 1;
        bool directory = status.attrFile & FILE_DIRECTORY;
        if (directory) name += '\\';
        // The cut falls before the last backslash, so "\WORK\A.TXT" gives "C:\WORK"; for "\A.TXT"
        // one character is kept, giving "C:\" and not a bare "C:".
        if (!folder[0])
            snprintf(folder, sizeof folder, "%c:%.*s", char(drive + 0x40), int(cut == paths[i] ? 1 : cut - paths[i]),
                     paths[i]);
        g.Add(name, paths[i], status.attrFile, directory ? 0 : status.cbFile);
    }
    return Build(0, g, drive, folder);
}

void FreeSelectionSnapshot(SelectionSnapshot* snapshot) {
    if (!snapshot) return;
    free(snapshot->entries);
    free(snapshot->texts);
    free(snapshot);
}

void ClearDoneSelections(const SelectionSnapshot* snapshot) {
    const std::unordered_set<std::string> done = PathsOf(snapshot, TRUE);
    if (done.empty()) return;
    HWND container = snapshot->container;
    for (FileRecord* r = NextSelected(container, nullptr); r; r = NextSelected(container, r))
        if (done.count(PathOf(r))) WinSendMsg(container, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(FALSE, CRA_SELECTED));
}

void SelectUndoneRecords(const SelectionSnapshot* snapshot) {
    const std::unordered_set<std::string> undone = PathsOf(snapshot, FALSE);
    if (undone.empty()) return;
    HWND container = snapshot->container;
    // Walks the top-level records whether selected or not, because a refill leaves new records
    // without the earlier selection.
    auto* r = (FileRecord*)WinSendMsg(container, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER));
    for (; r; r = (FileRecord*)WinSendMsg(container, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        if (undone.count(PathOf(r))) WinSendMsg(container, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_SELECTED));
}

void ClearEntrySelection(const SelectionSnapshot* snapshot, const SnapshotEntry* entry) {
    HWND container = snapshot->container;
    for (FileRecord* r = NextSelected(container, nullptr); r; r = NextSelected(container, r))
        if (PathOf(r) == entry->fullPath) {
            WinSendMsg(container, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(FALSE, CRA_SELECTED));
            return;
        }
}

void RemoveDoneRecords(const SelectionSnapshot* snapshot) {
    const std::unordered_set<std::string> done = PathsOf(snapshot, TRUE);
    if (done.empty()) return;
    // Matches are collected before anything is removed, so the walk never continues from a freed
    // record. The message takes an array of pointers to the core part of each record.
    std::vector<PRECORDCORE> gone;
    for (FileRecord* r : AllRecords(snapshot->container))
        if (done.count(PathOf(r))) gone.push_back(&r->core);
    // This check must stay: CM_REMOVERECORD with a count of 0 removes every record of the
    // container.
    if (gone.empty()) return;
    WinSendMsg(snapshot->container, CM_REMOVERECORD, gone.data(),
               MPFROM2SHORT((USHORT)gone.size(), CMA_FREE | CMA_INVALIDATE));
}
