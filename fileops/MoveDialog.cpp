/*
 * Runs the Move dialog: it lists the selection of the source pane, lets entries be taken off and
 * starts the move of the rest. ShowMoveDialog sets source before the dialog runs, because Init
 * takes the snapshot from it. The snapshot belongs to the dialog until Start hands it to
 * StartCopyMoveOf; after a cancel, ShowMoveDialog frees it.
 */
#include "fileops/MoveDialog.h"

#include "fileops/CopyMoveEngine.h"
#include "fileops/FileDialog.h"
#include "fileops/SelectionSnapshot.h"
#include "fileops/TaskThread.h"
#include "platform/pmbutton.h"
#include "platform/pmdlg.h"
#include "platform/pmlistbox.h"
#include "resources/dvIDs.h"

#include <cstdio>

namespace {

// Static, so the text passed to StartCopyMoveOf outlives Start and the dialog.
char destination[PathSize];
char noPattern[1] = "";
// The records to move, taken when the dialog opened.
SelectionSnapshot* snapshot = nullptr;
// The pane whose selection the dialog takes.
HWND source = 0;

void ListedName(const SnapshotEntry* entry, char* out, size_t size) { snprintf(out, size, "%s", entry->name); }

MRESULT Init(HWND dialog) {
    AppState.dropRequest.singleRecord = 0;
    // Without a snapshot the list stays empty, and Start then only beeps and closes.
    snapshot = TakeSelectionSnapshot(source, nullptr);
    SetEntryText(dialog, DID_MOVEDESTINATION, AppState.destinationPath);
    if (snapshot) ListSnapshotEntries(WinWindowFromID(dialog, DID_MOVELIST), snapshot, ListedName);
    return MRFROMLONG(FALSE);
}

// An entry taken off the list is marked done: nothing is left to do for it.
void TakeOffList(HWND dialog) {
    if (SnapshotEntry* entry = TakeSelectedItemOff(WinWindowFromID(dialog, DID_MOVELIST), snapshot)) entry->done = TRUE;
}

// Only the entries still on the list go to the move.
void DropTakenOff(SelectionSnapshot* s) {
    // Entries close up in their order: with done flags 0, 1, 0 the third moves to slot 1 and count
    // becomes 2.
    ULONG kept = 0;
    for (ULONG i = 0; i < s->count; ++i)
        if (!s->entries[i].done) s->entries[kept++] = s->entries[i];
    s->count = kept;
}

void Start(HWND dialog) {
    if (!snapshot || ListedCount(WinWindowFromID(dialog, DID_MOVELIST)) == 0) {
        DismissWithBeep(dialog, DID_CANCEL);
        return;
    }
    ULONG length = 0;
    if (!QueryPathField(dialog, DID_MOVEDESTINATION, destination, sizeof destination, &length)) return;
    const USHORT replace = SHORT1FROMMR(WinSendDlgItemMsg(dialog, DID_MOVEREPLACE, BM_QUERYCHECK, nullptr, nullptr));
    // Runs only once the path is accepted: it shifts the entries the list items point to, so the
    // dialog must not stay open afterwards.
    DropTakenOff(snapshot);
    StartCopyMoveOf(snapshot, noPattern, destination, replace == 1 ? 1 : 0, (USHORT)length, OperationMove);
    // Keeps ShowMoveDialog from freeing the entries just handed over.
    snapshot = nullptr;
    WinDismissDlg(dialog, DID_OK);
}

MRESULT Command(HWND dialog, USHORT id) {
    switch (id) {
    case DID_MOVEGO: Start(dialog); break;
    case DID_MOVECANCEL: // Escape and the close button send DID_CANCEL
    case DID_CANCEL: WinDismissDlg(dialog, DID_CANCEL); break;
    }
    return nullptr;
}

MRESULT MoveDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (FileDialogFrame(dialog, msg, mp1, PANEL_MOVE)) return nullptr;
    switch (msg) {
    case WM_INITDLG: return Init(dialog);
    // Commands never reach WinDefDlgProc, which would dismiss the dialog even when Start had
    // refused the path.
    case WM_COMMAND: return Command(dialog, SHORT1FROMMP(mp1));
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == DID_MOVELIST && SHORT2FROMMP(mp1) == LN_ENTER) TakeOffList(dialog);
        return nullptr;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace

void ShowMoveDialog(HWND owner, HWND container) {
    source = container;
    RunFileDialog(owner, MoveDialogProc, DLG_MOVE);
    FreeSelectionSnapshot(snapshot);
    snapshot = nullptr;
}
