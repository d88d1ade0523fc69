#include "panels/DragStart.h"

#include "app/AppState.h"
#include "fileops/SelectionSnapshot.h"
#include "panels/PathText.h"
#include "platform/pmcnr.h"
#include "platform/pmdrag.h"

#include <cstring>

namespace {

SelectionSnapshot* draggedRecords = nullptr;

void ResetDropRequest() {
    DropRequest& d = AppState.dropRequest;
    d.target[0] = d.pattern[0] = '\0';
    d.flags = 0;
    d.targetLength = 0;
    d.singleRecord = 0;
    d.notifyWindow = 0;
    AppState.dropEmphasis = 0;
}

FileRecord* NextSelected(HWND container, FileRecord* after) {
    MPARAM from = after ? (MPARAM)after : MPFROMP(CMA_FIRST);
    return (FileRecord*)WinSendMsg(container, CM_QUERYRECORDEMPHASIS, from, MPFROMSHORT(CRA_SELECTED));
}

// The parent entry names no file of its directory: it is never dragged,
// or another program would be offered the whole parent directory.
FileRecord* NextDraggable(HWND container, FileRecord* after) {
    FileRecord* r = NextSelected(container, after);
    while (r && IsParentEntry(r)) r = NextSelected(container, r);
    return r;
}

bool IsDirectoryInFileList(HWND container, const FileRecord* r) {
    return container == AppState.fileContainer && (r->attributes & FILE_DIRECTORY);
}

// The name the items carry: a file-list directory without its backslash.
void ItemName(HWND container, const FileRecord* r, char* out) {
    CopyText(out, PathSize, r->name);
    size_t n = strlen(out);
    if (IsDirectoryInFileList(container, r) && n > 1 && out[n - 1] == '\\') out[n - 1] = '\0';
}

// The directory holding the records: the drive, ":" and the directory they
// were listed in, with a backslash at the end ("C:\\WORK\\", "C:\\").
HSTR ContainerName(const FileRecord* last) {
    char text[PathSize + 2] = {char(AppState.sourceDrive + 0x40), ':', '\0'};
    AppendText(text, sizeof text, last->directory ? last->directory : "");
    AppendText(text, sizeof text, "\\");
    return DrgAddStrHandle(text);
}

// The drag's records: the selection when r is one of it, else r alone;
// 0 when that leaves nothing but the parent entry.
ULONG CountItems(HWND container, FileRecord* r, FileRecord** last) {
    ULONG count = 0;
    bool selected = false;
    for (FileRecord* s = NextSelected(container, nullptr); s; s = NextSelected(container, s)) {
        selected = selected || s == r;
        if (IsParentEntry(s)) continue;
        ++count;
        *last = s;
    }
    if (selected) return count;
    if (IsParentEntry(r)) return 0;
    AppState.dropRequest.singleRecord = 1;
    AppState.dropRequest.record = r;
    *last = r;
    return 1;
}

void SetItem(PDRAGINFO info, ULONG i, HWND container, FileRecord* r, HSTR type, HSTR rmf, HSTR folder) {
    char name[PathSize];
    ItemName(container, r, name);
    HSTR handle = DrgAddStrHandle(name);
    DRAGITEM item{container, i, type, rmf, folder, handle, handle, 0, 0, 0, DO_COPYABLE | DO_MOVEABLE};
    DrgSetDragitem(info, &item, sizeof item, i);
    WinSendMsg(container, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_SOURCE));
}

// Source emphasis ends with the drag.
void ClearSource(HWND container) {
    for (FileRecord* r =
             (FileRecord*)WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST), MPFROMSHORT(CRA_SOURCE));
         r; r = (FileRecord*)WinSendMsg(container, CM_QUERYRECORDEMPHASIS, r, MPFROMSHORT(CRA_SOURCE)))
        WinSendMsg(container, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(FALSE, CRA_SOURCE));
}

} // namespace

MRESULT StartDrag(HWND container, FileRecord* record) {
    if (!record) return nullptr;
    ResetDropRequest();
    FileRecord* last = nullptr;
    ULONG count = CountItems(container, record, &last);
    if (!count) return nullptr;
    bool single = AppState.dropRequest.singleRecord;
    FreeSelectionSnapshot(draggedRecords);
    draggedRecords = TakeSelectionSnapshot(container, single ? record : nullptr);

    PDRAGINFO info = DrgAllocDraginfo(count);
    if (!info) return nullptr;
    HSTR type = DrgAddStrHandle("Unknown");
    HSTR rmf = DrgAddStrHandle("<DRM_OS2FILE, DRF_UNKNOWN>");
    HSTR folder = ContainerName(last);
    FileRecord* r = single ? record : NextDraggable(container, nullptr);
    for (ULONG i = 0; i < count && r; ++i, r = single ? nullptr : NextDraggable(container, r))
        SetItem(info, i, container, r, type, rmf, folder);

    DRAGIMAGE image{sizeof(DRAGIMAGE),
                    0,
                    (LHANDLE)WinQuerySysPointer(HWND_DESKTOP, count == 1 ? SPTR_FILE : SPTR_MULTFILE, FALSE),
                    {0, 0},
                    DRG_ICON,
                    -14,
                    -14};
    HWND target = DrgDrag(container, info, &image, 1, VK_ENDDRAG, nullptr);
    // A drop on one of this copy's windows leaves the names to the window
    // that took it; elsewhere nobody else reads them.
    if (!target || target == HWND_DESKTOP) DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
    // The drag's records went with the drop: a later command works on the
    // selection again.
    AppState.dropRequest.singleRecord = 0;
    ClearSource(container);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    return MRFROMLONG(1);
}

SelectionSnapshot* TakeDraggedRecords() {
    SelectionSnapshot* records = draggedRecords;
    draggedRecords = nullptr;
    return records;
}
