#include "fileops/CopyDialog.h"

#include "fileops/CopyMoveEngine.h"
#include "fileops/FileDialog.h"
#include "fileops/SelectionSnapshot.h"
#include "fileops/TaskThread.h"
#include "platform/pmbutton.h"
#include "platform/pmdlg.h"
#include "resources/dvIDs.h"

namespace {

// The texts stay valid after the dialog closed, as the request reads them.
char pattern[PathSize];
char destination[PathSize];
// The records to copy, taken when the dialog opened; the task takes it over.
SelectionSnapshot* snapshot = nullptr;
// The pane whose selection the dialog takes.
HWND source = 0;

MRESULT Init(HWND dialog) {
    // A copy chosen from the menu works on the selection, whatever a
    // cancelled drag left behind.
    AppState.dropRequest.singleRecord = 0;
    snapshot = TakeSelectionSnapshot(source, nullptr);
    SetEntryText(dialog, DID_COPYDESTINATION, AppState.destinationPath);
    SetEntryText(dialog, DID_COPYPATTERN, "*");
    FocusControl(dialog, DID_COPYPATTERN);
    return MRFROMLONG(TRUE);
}

void Start(HWND dialog) {
    ULONG length = 0;
    if (!QueryPathField(dialog, DID_COPYPATTERN, pattern, sizeof pattern, nullptr) ||
        !QueryPathField(dialog, DID_COPYDESTINATION, destination, sizeof destination, &length))
        return;
    const USHORT replace = SHORT1FROMMR(WinSendDlgItemMsg(dialog, DID_COPYREPLACE, BM_QUERYCHECK, nullptr, nullptr));
    WinDismissDlg(dialog, DID_OK);
    StartCopyMoveOf(snapshot, pattern, destination, replace == 1 ? 1 : 0, (USHORT)length, OperationCopy);
    snapshot = nullptr;
}

MRESULT Command(HWND dialog, USHORT id) {
    switch (id) {
    case DID_COPYOK: Start(dialog); break;
    case DID_COPYCANCEL: // Escape and the close button send DID_CANCEL
    case DID_CANCEL: WinDismissDlg(dialog, DID_CANCEL); break;
    case DID_COPYACCEPT: FocusControl(dialog, DID_COPYOK); break;
    case DID_COPYHELP: ShowHelpPanel(PANEL_COPY); break;
    }
    return nullptr;
}

MRESULT CopyDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (FileDialogFrame(dialog, msg, mp1, PANEL_COPY)) return nullptr;
    switch (msg) {
    case WM_INITDLG: return Init(dialog);
    case WM_COMMAND: return Command(dialog, SHORT1FROMMP(mp1));
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace

void ShowCopyDialog(HWND owner, HWND container) {
    source = container;
    RunFileDialog(owner, CopyDialogProc, DLG_COPY);
    FreeSelectionSnapshot(snapshot);
    snapshot = nullptr;
}
