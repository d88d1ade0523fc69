#include "panels/PaneDrop.h"

#include "fileops/FileDialog.h"
#include "fileops/SelectionSnapshot.h"
#include "panels/DragStart.h"
#include "panels/DropRules.h"
#include "panels/DropWork.h"
#include "panels/FileList.h"
#include "panels/PathText.h"
#include "panels/StatusArea.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

// What the object window gets: the drop as the pane received it.
struct PaneDropNotice {
    USHORT pane;
    ULONG drive; // the target drive: the source drive, as for every pane
    PDRAGINFO info;
    bool onRecord;
    char name[PathSize];
    char fullPath[PathSize];
    ULONG attributes;
    SelectionSnapshot* records; // this copy's drag: its records
};

bool AcceptedSource(HWND source) {
    return IsOwnContainer(source) || IsOtherCopysFileList(source) || IsDesktopDrag(source);
}

// The target: the record's directory (a file in the list means its
// directory), the root for empty space in the tree, the source directory
// for empty space in the list.
void SetTarget(const PaneDropNotice* n, DropRequest* r) {
    if (n->onRecord) {
        CopyText(r->pattern, sizeof r->pattern, n->name);
        CopyText(r->target, sizeof r->target, n->fullPath);
        if (n->pane == ID_FILECONTAINER && !(n->attributes & FILE_DIRECTORY)) {
            char* cut = strrchr(r->target, '\\');
            if (cut) *cut = '\0';
        }
    } else {
        r->pattern[0] = '\0';
        const char* source = AppState.sourcePath + 2;
        CopyText(r->target, sizeof r->target, n->pane == ID_FILECONTAINER && strlen(source) > 1 ? source : "");
    }
    r->targetLength = USHORT(strlen(r->target));
}

// The flags of the operation; false when the drop ends here.
bool SetOperation(PDRAGINFO info, DropRequest* r) {
    r->flags = 0;
    switch (info->usOperation) {
    case DO_COPY: r->flags = DropCopy; return true;
    case DO_MOVE: r->flags = DropMove; return true;
    case DO_DEFAULT: {
        PDRAGITEM item = DrgQueryDragitemPtr(info, 0);
        if (!item || !DrgQueryStrNameLen(item->hstrContainerName)) return false;
        r->flags = DropMove;
        return true;
    }
    default: return false;
    }
}

// The other copy renders into this copy's target; it answers at once.
void AskOtherCopy(const PaneDropNotice* n, const DropRequest& r) {
    PDRAGINFO info = n->info;
    PDRAGITEM item = DrgQueryDragitemPtr(info, 0);
    PDRAGTRANSFER transfer = DrgAllocDragtransfer(1);
    if (!item || !transfer) return;
    char name[PathSize] = "", renderTo[2 * PathSize + 4];
    DrgQueryStrName(item->hstrTargetName, sizeof name, name);
    snprintf(renderTo, sizeof renderTo, "%c:%s\\%s", char(AppState.sourceDrive + 0x40), r.target, name);
    transfer->hwndClient = n->pane == ID_FILECONTAINER ? AppState.fileContainer : AppState.treeContainer;
    transfer->pditem = item;
    transfer->hstrSelectedRMF = item->hstrRMF;
    transfer->hstrRenderToName = DrgAddStrHandle(renderTo);
    transfer->usOperation = r.flags & DropCopy ? DO_COPY : DO_MOVE;
    BOOL taken = LONGFROMMR(DrgSendTransferMsg(info->hwndSource, DM_RENDER, transfer, nullptr));
    DrgDeleteStrHandle(transfer->hstrRenderToName);
    DrgFreeDragtransfer(transfer);
    if (!taken)
        WinMessageBox(HWND_DESKTOP, AppState.frameWindow,
                      "The other running copy of Dovrel did not take the drop: it has ended, it is not yours, or "
                      "none of its drives holds this directory.",
                      "Notice!", ID_MESSAGEBOX, MB_OK | MB_WARNING);
}

// The drop as a Drop of its own, for the main thread to confirm and carry
// out (it shows the dialog, changes the destination and starts the
// engine); null when it ends here.
Drop* OwnDrop(PaneDropNotice* n, const DropRequest& request) {
    SelectionSnapshot* records = nullptr;
    if (IsDesktopDrag(n->info->hwndSource)) {
        records = DesktopRecords(n->info);
    } else if (IsOwnContainer(n->info->hwndSource)) {
        records = n->records;
        n->records = nullptr;
    }
    Drop* drop = records ? NewDrop(n->drive, records) : nullptr;
    if (drop) drop->request = request;
    return drop;
}

// The render request to another copy is made here, on the object window's
// thread, and is answered at once; anything else goes to the main thread,
// which alone touches the panes, the destination and the dialogs. Answers
// whether the drop went there.
bool Carry(PaneDropNotice* n) {
    DropRequest request{};
    request.length = sizeof request;
    if (!SetOperation(n->info, &request)) return false;
    SetTarget(n, &request);
    if (IsOtherCopysFileList(n->info->hwndSource)) {
        AskOtherCopy(n, request);
        return false;
    }
    Drop* drop = OwnDrop(n, request);
    if (!drop) return false;
    HandOn(drop);
    return true;
}

} // namespace

MRESULT PaneDragOver(const CNRDRAGINFO* info) {
    PDRAGINFO d = info ? info->pDragInfo : nullptr;
    if (!DrgAccessDraginfo(d)) return MRFROM2SHORT(DOR_NODROPOP, 0);
    if (!AcceptedSource(d->hwndSource)) {
        DrgFreeDraginfo(d);
        return MRFROM2SHORT(DOR_NODROPOP, 0);
    }
    USHORT operation = DropOperation(d->usOperation);
    MRESULT answer = operation ? ItemsAnswer(d, operation) : MRFROM2SHORT(DOR_NODROPOP, 0);
    DrgFreeDraginfo(d);
    return answer;
}

MRESULT PaneDrop(USHORT paneId, const CNRDRAGINFO* info) {
    PDRAGINFO d = info ? info->pDragInfo : nullptr;
    if (!d || !DriveReady(AppState.sourceDrive) || !BeginDrop()) return nullptr;
    auto* n = new PaneDropNotice{paneId, AppState.dropTargetDrive, d, info->pRecord != nullptr, "", "", 0, nullptr};
    if (auto* r = (FileRecord*)info->pRecord) {
        CopyText(n->name, sizeof n->name, r->name);
        RecordPath(r, n->fullPath, sizeof n->fullPath);
        n->attributes = r->attributes;
    }
    if (IsOwnContainer(d->hwndSource)) n->records = TakeDraggedRecords();
    // The object window's access lasts until it is done with the drop.
    DrgAccessDraginfo(d);
    if (!WinPostMsg(AppState.objectWindow, DropOnPane, MPFROMSHORT(paneId), n)) {
        DrgFreeDraginfo(d);
        FreeSelectionSnapshot(n->records);
        delete n;
        EndDrop();
    }
    return nullptr;
}

void RunDropOnPane(MPARAM, MPARAM mp2) {
    auto* n = (PaneDropNotice*)mp2;
    if (!n) return;
    ShowWaitPointer();
    bool handedOn = Carry(n);
    DrgDeleteDraginfoStrHandles(n->info);
    DrgFreeDraginfo(n->info);
    FreeSelectionSnapshot(n->records);
    delete n;
    if (handedOn) return;
    EndDrop();
    ShowArrowPointer();
}
