// Updating a level of the directory tree in place.
#include "panels/TreeLevelUpdate.h"

#include "panels/PathText.h"
#include "platform/bseerr.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The subdirectories of the level's directory, as ListLevel finds them,
// by name; false when the directory cannot be read.
bool ReadLevel(const DirectoryTree* tree, const char* directory, std::map<std::string, FILEFINDBUF3>* found) {
    // Drive 1 gives 0x41, 'A'. With an empty directory the pattern becomes "A:\*.*", the root.
    char pattern[PathSize] = {char(tree->drive + 0x40), ':', '\0'};
    AppendText(pattern, sizeof pattern, directory);
    if (!AppendText(pattern, sizeof pattern, "\\*.*")) return false;
    std::unique_ptr<char[]> buffer(new char[FindBufferSize]);
    HDIR handle = HDIR_CREATE;
    ULONG count = FindBatchSize;
    // MUST_HAVE_DIRECTORY limits the search to directories, and FILE_HIDDEN lets hidden ones in
    // too.
    APIRET rc = DosFindFirst(pattern, &handle, MUST_HAVE_DIRECTORY | FILE_DIRECTORY | FILE_HIDDEN, buffer.get(),
                             FindBufferSize, &count, FIL_STANDARD);
    // Remembered now because rc is overwritten in the loop, while the handle must be closed
    // whenever the first call opened it.
    const bool searching = rc == NO_ERROR;
    while (rc == NO_ERROR) {
        auto* f = reinterpret_cast<FILEFINDBUF3*>(buffer.get());
        for (ULONG i = 0; i < count; ++i) {
            (*found)[f->achName] = *f;
            // The offset counts bytes from the start of this entry, since entries vary in length
            // with their names.
            f = reinterpret_cast<FILEFINDBUF3*>(reinterpret_cast<char*>(f) + f->oNextEntryOffset);
        }
        // The next call overwrites the buffer, which is why the entries were copied into the map.
        // Only a full batch leads to another call, so count still holds FindBatchSize as the
        // number asked for.
        rc = count == FindBatchSize ? DosFindNext(handle, buffer.get(), FindBufferSize, &count) : ERROR_NO_MORE_FILES;
    }
    if (searching) DosFindClose(handle);
    return rc == ERROR_NO_MORE_FILES;
}

DirRecord* Query(HWND container, DirRecord* from, USHORT command) {
    return static_cast<DirRecord*>(WinSendMsg(container, CM_QUERYRECORD, from, MPFROM2SHORT(command, CMA_ITEMORDER)));
}

// The children that went leave the container (their own children with
// them); the names that stay are taken out of found.
ULONG RemoveGone(DirectoryTree* tree, DirRecord* record, std::map<std::string, FILEFINDBUF3>* found) {
    // Collected first and removed together after the walk, because CMA_NEXT needs the current
    // child still in the container.
    std::vector<PRECORDCORE> gone;
    DirRecord* child =
        record ? Query(tree->container, record, CMA_FIRSTCHILD) : Query(tree->container, nullptr, CMA_FIRST);
    for (; child; child = Query(tree->container, child, CMA_NEXT)) {
        // A child in use stays whatever the directory holds, and ".." leaves found so that no
        // record is added for it.
        if (child->core.flRecordAttr & CRA_INUSE) {
            found->erase("..");
            continue;
        }
        // With A and B in the tree and B and C on disk, A is gone, B is taken out of found, and C
        // remains for InsertCome.
        if (found->erase(child->name) == 0) gone.push_back(&child->core);
    }
    if (!gone.empty())
        WinSendMsg(tree->container, CM_REMOVERECORD, gone.data(), MPFROM2SHORT(gone.size(), CMA_FREE | CMA_INVALIDATE));
    // CMA_FREE released the records, so the pointers in gone are dead by now and only their number
    // is used.
    return ULONG(gone.size());
}

// Records for the names that came, under record, then the tree sorted
// again (expanded records stay expanded).
ULONG InsertCome(DirectoryTree* tree, DirRecord* record, const std::map<std::string, FILEFINDBUF3>& found) {
    // The tree's parent and directory describe the level being filled only while the loop runs,
    // and both are put back after it.
    DirRecord* savedParent = tree->parent;
    char savedDirectory[PathSize];
    CopyText(savedDirectory, sizeof savedDirectory, tree->directory);
    tree->parent = record;
    tree->directory[0] = '\0';
    if (record) RecordPath(record, tree->directory, sizeof tree->directory);
    const USHORT extra = USHORT(sizeof(DirRecord) - sizeof(RECORDCORE));
    ULONG added = 0;
    for (const auto& [name, entry] : found) {
        auto* r =
            static_cast<DirRecord*>(WinSendMsg(tree->container, CM_ALLOCRECORD, MPFROMSHORT(extra), MPFROMSHORT(1)));
        // Leaves the loop but not the function, so the saved state is still restored and the
        // records already inserted are sorted.
        if (!r) break;
        if (!tree->FillRecord(r, &entry)) {
            // A record not inserted does not belong to the container's tree and must be freed
            // here. The message takes an array of pointers, hence the address of a single one.
            PRECORDCORE one = &r->core;
            WinSendMsg(tree->container, CM_FREERECORD, &one, MPFROMSHORT(1));
            continue;
        }
        RECORDINSERT insert{};
        insert.cb = sizeof insert;
        // The place at the end is provisional; one sort after the loop settles the order.
        insert.pRecordOrder = reinterpret_cast<PRECORDCORE>(uintptr_t(CMA_END));
        insert.pRecordParent = record ? &record->core : nullptr;
        insert.fInvalidateRecord = TRUE;
        insert.zOrder = CMO_TOP;
        insert.cRecordsInsert = 1;
        WinSendMsg(tree->container, CM_INSERTRECORD, r, &insert);
        ++added;
    }
    tree->parent = savedParent;
    CopyText(tree->directory, sizeof tree->directory, savedDirectory);
    if (added) WinSendMsg(tree->container, CM_SORTRECORD, reinterpret_cast<MPARAM>(CompareTreeNames), nullptr);
    return added;
}

} // namespace

ULONG UpdateTreeLevel(DirectoryTree* tree, DirRecord* record) {
    std::map<std::string, FILEFINDBUF3> found;
    char path[PathSize] = "";
    if (record) RecordPath(record, path, sizeof path);
    ReadLevel(tree, path, &found);
    found.erase(".");
    // Below a record ".." is no child; at the top level it stays in found until RemoveGone meets a
    // child in use.
    if (record) found.erase("..");
    // Must run before InsertCome, because it reduces found to the names that have no record yet.
    // The sum returned is 0 when the level did not change.
    ULONG removed = RemoveGone(tree, record, &found);
    return removed + InsertCome(tree, record, found);
}
