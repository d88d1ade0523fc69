// The directory tree: listing levels of a drive's directories into a tree
// container, and the expansion along one path.
#include "panels/DirectoryTree.h"

#include "panels/PathText.h"
#include "panels/RecordBatch.h"
#include "panels/SortViews.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/dosdrive.h"
#include "resources/dvIDs.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Records removed in one CM_REMOVERECORD.
constexpr ULONG RemoveGroupSize = 100;
// The height of a row as ShowPath counts rows of the viewport.
constexpr LONG ShowPathRowHeight = 32;

DirRecord* Query(HWND container, DirRecord* from, USHORT command) {
    return static_cast<DirRecord*>(WinSendMsg(container, CM_QUERYRECORD, from, MPFROM2SHORT(command, CMA_ITEMORDER)));
}

void SendKey(HWND container, USHORT key) {
    WinSendMsg(container, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, key));
}

void Invalidate(HWND container, DirRecord* record) {
    PRECORDCORE records[1] = {&record->core};
    WinSendMsg(container, CM_INVALIDATERECORD, records, MPFROM2SHORT(1, CMA_NOREPOSITION));
}

void SetCursor(HWND container, DirRecord* record) {
    WinSendMsg(container, CM_SETRECORDEMPHASIS, record, MPFROM2SHORT(TRUE, CRA_CURSORED));
}

// The record with the cursor, looked for from r onward: its next siblings,
// then the first child of the last one reached, and so on.
DirRecord* CursoredFrom(HWND container, DirRecord* r) {
    while (r && !(r->core.flRecordAttr & CRA_CURSORED)) {
        DirRecord* next = Query(container, r, CMA_NEXT);
        r = next ? next : Query(container, r, CMA_FIRSTCHILD);
    }
    return r;
}

// The record of a level named name, ignoring case: the records of a level
// share their directory, so the name tells them apart.
DirRecord* FindOnLevel(HWND container, DirRecord* parent, const char* name) {
    DirRecord* r = parent ? Query(container, parent, CMA_FIRSTCHILD) : Query(container, nullptr, CMA_FIRST);
    for (; r; r = Query(container, r, CMA_NEXT))
        if (CompareNamesFolded(r->name, name) == 0) return r;
    return nullptr;
}

// Collapses the expanded siblings of r in one direction.
void CollapseSiblings(HWND container, DirRecord* r, USHORT direction) {
    for (DirRecord* s = Query(container, r, direction); s; s = Query(container, s, direction))
        if (s->core.flRecordAttr & CRA_EXPANDED) WinSendMsg(container, CM_COLLAPSETREE, s, nullptr);
}

} // namespace

DirectoryTree::DirectoryTree(HWND container, ULONG drive)
    : container(container), drive(drive), cnrInfo{}, parent(nullptr), directory{}, pattern{}, collapsedIcon(0),
      expandedIcon(0), treeItem{}, firstListing(true), levelDirectory(nullptr), searchBuffer(new char[FindBufferSize]),
      recordExtraSize(USHORT(sizeof(DirRecord) - sizeof(RECORDCORE))) {
    DosSetDefaultDisk(drive);
    collapsedIcon = WinLoadPointer(HWND_DESKTOP, 0, IDP_TREECOLLAPSED);
    expandedIcon = WinLoadPointer(HWND_DESKTOP, 0, IDP_TREEEXPANDED);
    treeItem.hptrExpanded = expandedIcon;
    treeItem.hptrCollapsed = collapsedIcon;

    cnrInfo.cb = sizeof cnrInfo;
    cnrInfo.flWindowAttr = CV_TREE | CV_NAME | CA_TREELINE | CA_DRAWICON;
    cnrInfo.cyLineSpacing = 0;
    cnrInfo.cxTreeIndent = 20;
    cnrInfo.cxTreeLine = 1;
    cnrInfo.slBitmapOrIcon = {18, 12};
    cnrInfo.slTreeBitmapOrIcon = {18, 12};
    WinSendMsg(container, CM_SETCNRINFO, &cnrInfo,
               MPFROMLONG(CMA_FLWINDOWATTR | CMA_LINESPACING | CMA_SLBITMAPORICON | CMA_TREEICON | CMA_CXTREEINDENT |
                          CMA_CXTREELINE | CMA_SLTREEBITMAPORICON));
}

DirectoryTree::~DirectoryTree() { delete[] searchBuffer; }

void DirectoryTree::ResetForDrive(ULONG newDrive) {
    drive = newDrive;
    DosSetDefaultDisk(drive);
    firstListing = true;
    pattern[0] = '\0';
    directory[0] = '\0';
    parent = nullptr;
    WinSendMsg(container, CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE));
    // No record points into the names any more.
    names.Clear();
    levelDirectory = nullptr;
    WinSendMsg(container, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION));
}

// The level's directory as a text of names, kept once for all its records.
PCSZ DirectoryTree::LevelDirectory() {
    if (!levelDirectory || std::strcmp(levelDirectory, directory) != 0)
        levelDirectory = names.Keep(directory, std::strlen(directory));
    return levelDirectory;
}

void DirectoryTree::ListLevel() {
    HDIR handle = HDIR_CREATE;
    ULONG count = FindBatchSize;
    APIRET rc;
    // The tree's own drive: the main tree and a dialog's tree of another
    // drive share the process's default drive.
    const char letter[3] = {char(drive + 0x40), ':', '\0'};
    CopyText(pattern, sizeof pattern, letter);
    AppendText(pattern, sizeof pattern, directory);
    if (!AppendText(pattern, sizeof pattern, "\\*.*"))
        rc = ERROR_FILENAME_EXCED_RANGE;
    else
        rc = DosFindFirst(pattern, &handle, MUST_HAVE_DIRECTORY | FILE_DIRECTORY | FILE_HIDDEN, searchBuffer,
                          FindBufferSize, &count, FIL_STANDARD);
    pattern[0] = '\0';
    const bool searching = rc == NO_ERROR;
    while (rc == NO_ERROR) {
        InsertBatch(reinterpret_cast<PFILEFINDBUF3>(searchBuffer), count);
        if (count == FindBatchSize)
            rc = DosFindNext(handle, searchBuffer, FindBufferSize, &count);
        else
            rc = 1;
    }
    // Every handle found is closed, also when the last batch was full.
    if (searching) DosFindClose(handle);
    WinSendMsg(container, CM_SORTRECORD, reinterpret_cast<MPARAM>(CompareTreeNames), nullptr);
    // The first level of a drive starts at the top. Sent, not posted: a
    // posted scroll arrived after ShowPath had brought its record into view
    // and took the record out of sight again.
    if (firstListing) {
        SendKey(container, VK_HOME);
        WinSendMsg(container, CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(-66000));
        firstListing = false;
    }
}

void DirectoryTree::InsertBatch(PFILEFINDBUF3 entries, ULONG count) {
    RECORDINSERT insert{};
    insert.cb = sizeof insert;
    insert.pRecordOrder = reinterpret_cast<PRECORDCORE>(uintptr_t(CMA_END));
    insert.pRecordParent = parent ? &parent->core : nullptr;
    insert.fInvalidateRecord = TRUE;
    insert.zOrder = CMO_TOP;
    InsertSearchBatch(container, recordExtraSize, entries, count, &insert,
                      [this](DirRecord* r, const FILEFINDBUF3* e) { return FillRecord(r, e); });
}

bool DirectoryTree::FillRecord(DirRecord* r, const FILEFINDBUF3* entry) {
    const char* entryName = entry->achName;
    const bool parentEntry = std::strcmp(entryName, "..") == 0;
    // "." never; ".." only on the first level (a root listing that has one).
    if (std::strcmp(entryName, ".") == 0 || (parentEntry && parent)) return false;
    if (!EntryPathFits(directory, entryName)) return false;
    r->directory = LevelDirectory();
    r->name = names.Keep(entryName, std::strlen(entryName));
    if (!r->directory || !r->name) return false;
    r->core.flRecordAttr = CRA_RECORDREADONLY | CRA_COLLAPSED;
    r->core.hptrIcon = collapsedIcon;
    r->core.pTreeItemDesc = &treeItem;
    if (parentEntry) {
        r->core.hptrIcon = expandedIcon;
        r->core.flRecordAttr |= CRA_INUSE;
    }
    r->day = UCHAR(entry->fdateLastWrite.day);
    r->month = UCHAR(entry->fdateLastWrite.month);
    r->year = USHORT(entry->fdateLastWrite.year);
    r->hour = UCHAR(entry->ftimeLastWrite.hours);
    r->minute = UCHAR(entry->ftimeLastWrite.minutes);
    r->twoSeconds = UCHAR(entry->ftimeLastWrite.twosecs);
    r->size = entry->cbFile;
    r->attributes = entry->attrFile;
    r->detailTextPtr = nullptr;
    r->core.pszText = r->core.pszName = r->core.pszTree = r->name;
    return true;
}

void DirectoryTree::PrepareChildLevel(DirRecord* record) {
    pattern[0] = '\0';
    RecordPath(record, directory, sizeof directory);
    parent = record;
}

void DirectoryTree::RemoveChildren(DirRecord* record) {
    DirRecord* child = Query(container, record, CMA_FIRSTCHILD);
    while (child) {
        PRECORDCORE group[RemoveGroupSize];
        USHORT n = 0;
        for (; child && n < RemoveGroupSize; child = Query(container, child, CMA_NEXT)) group[n++] = &child->core;
        WinSendMsg(container, CM_REMOVERECORD, group, MPFROM2SHORT(n, CMA_FREE));
    }
    WinSendMsg(container, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION));
}

SHORT CompareTreeNames(PRECORDCORE first, PRECORDCORE second, PVOID) {
    return SHORT(
        CompareNamesFolded(reinterpret_cast<DirRecord*>(first)->name, reinterpret_cast<DirRecord*>(second)->name));
}

void ShowPath(ULONG drive, ULONG pathChoice, HWND treeContainer, DirectoryTree* tree, PCSZ path) {
    if (!path) path = (pathChoice ? AppState.sourcePath : AppState.destinationPath) + 2;
    char working[PathSize];
    CopyText(working, sizeof working, path);

    WinShowWindow(treeContainer, FALSE);
    tree->ResetForDrive(drive);
    tree->ListLevel();

    // Each component of the path, looked for under the directory matched
    // last and expanded when found; below a directory that is not there
    // nothing more can be.
    DirRecord* lastMatch = nullptr;
    DirRecord* found = nullptr;
    const size_t length = std::strlen(working);
    size_t component = 1;
    for (size_t i = 1; i < length; ++i) {
        const bool last = i == length - 1;
        if (working[i] != '\\' && !last) continue;
        if (!last) working[i] = '\0';
        found = FindOnLevel(treeContainer, lastMatch, working + component);
        if (!found) break;
        component = i + 1;
        lastMatch = found;
        tree->PrepareChildLevel(found);
        tree->ListLevel();
        AppState.programmaticExpand = 1;
        WinSendMsg(treeContainer, CM_EXPANDTREE, found, nullptr);
        // The notice has been handled when the send returns. The main
        // window clears the flag itself; the dialog's tree does not.
        AppState.programmaticExpand = 0;
    }

    // The record moves towards the top: Down keys for a viewport of rows,
    // then the cursor back on it. Sent, not posted, so that no message
    // holds a record a later rebuild may free.
    DirRecord* shown = found ? found : lastMatch;
    if (shown) {
        SetCursor(treeContainer, shown);
        RECTL viewport{};
        WinSendMsg(treeContainer, CM_QUERYVIEWPORTRECT, &viewport, MPFROM2SHORT(CMA_WINDOW, FALSE));
        const LONG rows = (viewport.yTop - viewport.yBottom) / ShowPathRowHeight;
        for (LONG i = 0; i <= rows; ++i) SendKey(treeContainer, VK_DOWN);
        SetCursor(treeContainer, shown);
    }
    WinShowWindow(treeContainer, TRUE);
}

void TreeRecordChosen(HWND treeContainer, DirRecord* record, DirectoryTree* tree) {
    record = CursoredFrom(treeContainer, record);
    if (!record || (record->core.flRecordAttr & CRA_INUSE)) return;
    // ShowPath frees the record: keep its path.
    char path[PathSize];
    RecordPath(record, path, sizeof path);
    if (tree) {
        ShowPath(tree->drive, 1, treeContainer, tree, path);
        return;
    }
    const char drive[3] = {char(AppState.sourceDrive + 0x40), ':', '\0'};
    CopyText(AppState.sourcePath, sizeof AppState.sourcePath, drive);
    AppendText(AppState.sourcePath, sizeof AppState.sourcePath, path[0] ? path : "\\");
    ShowPath(AppState.sourceDrive, 1, treeContainer, AppState.directoryTree, nullptr);
    AppState.fileList->SetDirectory(AppState.sourcePath + 2, AppState.sourceDrive);
    AppState.fileList->Fill(AppState.attributeFilter);
    WinSetWindowText(AppState.filesTitle, AppState.sourcePath);
    ShowSourceTotals(0, 0);
    ReportListingError(SourceListingError());
}

void TreeRecordExpanded(DirRecord* record, HWND treeContainer) {
    if (!Query(treeContainer, record, CMA_FIRSTCHILD)) {
        record->core.hptrIcon = record->core.pTreeItemDesc->hptrExpanded;
        Invalidate(treeContainer, record);
    }
    CollapseSiblings(treeContainer, record, CMA_NEXT);
    CollapseSiblings(treeContainer, record, CMA_PREV);
}

void TreeRecordCollapsed(DirRecord* record, HWND treeContainer, DirectoryTree* tree) {
    tree->RemoveChildren(record);
    if (!Query(treeContainer, record, CMA_FIRSTCHILD) && !(record->core.flRecordAttr & CRA_INUSE)) {
        record->core.hptrIcon = record->core.pTreeItemDesc->hptrCollapsed;
        Invalidate(treeContainer, record);
    }
    SetCursor(treeContainer, record);
}
