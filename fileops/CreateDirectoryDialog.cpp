/*
 * Runs the dialog that makes one directory below the source directory. Create reads the name,
 * joins it to the source path and makes the directory; a failure up to there returns with the
 * dialog still open. After a success it stores the name for the cursor, rebuilds the tree and the
 * file list, and only then starts the cursor's return and closes.
 */
#include "fileops/CreateDirectoryDialog.h"

#include "fileops/FileDialog.h"
#include "fileops/ReportError.h"
#include "panels/CursorMemory.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/PathText.h"
#include "panels/StatusArea.h"
#include "platform/dosfile.h"
#include "platform/pmdlg.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

MRESULT Init(HWND dialog) {
    SetEntryText(dialog, DID_CREATEDIRNAME, "");
    FocusControl(dialog, DID_CREATEDIRNAME);
    // TRUE tells the system that the focus was set here, so it does not move it to the default
    // control.
    return MRFROMLONG(TRUE);
}

void Create(HWND dialog) {
    char name[PathSize], path[CCHMAXPATH + 1];
    if (!QueryPathField(dialog, DID_CREATEDIRNAME, name, sizeof name, nullptr)) return;
    APIRET rc = JoinPath(path, AppState.sourcePath, name);
    if (!rc) rc = DosCreateDir(path, nullptr);
    if (rc) {
        ReportError(dialog, rc);
        return;
    }
    CopyText(AppState.restoreCursorRequest.name, PathSize, name);
    // Directory names in the file list end in a backslash, so the name to find needs one too.
    AppendText(AppState.restoreCursorRequest.name, PathSize, "\\");
    ShowPath(AppState.sourceDrive, 1, AppState.treeContainer, AppState.directoryTree, nullptr);
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    ShowSourceFreeSpace(AppState.sourceDrive);
    StartRestoreCursor();
    WinDismissDlg(dialog, DID_OK);
}

MRESULT Command(HWND dialog, USHORT id) {
    switch (id) {
    case DID_CREATEDIRGO: Create(dialog); break;
    // Only moves the focus to the button; nothing is made yet.
    case DID_CREATEDIRACCEPT: FocusControl(dialog, DID_CREATEDIRGO); break;
    case DID_CREATEDIRCANCEL: // Escape and the close button send DID_CANCEL
    case DID_CANCEL: WinDismissDlg(dialog, DID_CANCEL); break;
    }
    return nullptr;
}

MRESULT CreateDirectoryDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (FileDialogFrame(dialog, msg, mp1, PANEL_CREATEDIR)) return nullptr;
    switch (msg) {
    case WM_INITDLG: return Init(dialog);
    case WM_COMMAND: return Command(dialog, SHORT1FROMMP(mp1));
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace

void ShowCreateDirectoryDialog(HWND owner) { RunFileDialog(owner, CreateDirectoryDialogProc, DLG_CREATEDIR); }
