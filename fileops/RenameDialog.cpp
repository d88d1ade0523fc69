#include "fileops/RenameDialog.h"

#include "fileops/FileDialog.h"
#include "fileops/ReportError.h"
#include "fileops/SelectionSnapshot.h"
#include "panels/CursorMemory.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/PathText.h"
#include "panels/StatusArea.h"
#include "panels/TitledPane.h"
#include "platform/bseerr.h"
#include "platform/dosedit.h"
#include "platform/dosfile.h"
#include "platform/pmdlg.h"
#include "resources/dvIDs.h"

#include <cstdio>
#include <cstring>

namespace {

// The record the dialog was opened for, from its opening until the user
// confirms; null or empty when nothing was selected.
SelectionSnapshot* snapshot = nullptr;
// The pane whose selection the dialog takes.
HWND source = 0;

const SnapshotEntry* Kept() { return snapshot && snapshot->count ? &snapshot->entries[0] : nullptr; }

bool IsDirectory(const SnapshotEntry& e) { return (e.attributes & FILE_DIRECTORY) && !(e.attributes & FILE_LINK); }

MRESULT Init(HWND dialog) {
    snapshot = TakeSelectionSnapshot(source, nullptr);
    SetEntryText(dialog, DID_RENAMECURRENT, "");
    SetEntryText(dialog, DID_RENAMENEW, "");
    if (const SnapshotEntry* e = Kept()) {
        char name[PathSize];
        CopyText(name, sizeof name, e->name);
        const size_t n = strlen(name);
        if (n > 1 && name[n - 1] == '\\') name[n - 1] = '\0';
        SetEntryText(dialog, DID_RENAMECURRENT, name);
        SetEntryText(dialog, DID_RENAMENEW, name);
    }
    FocusControl(dialog, DID_RENAMENEW);
    return MRFROMLONG(TRUE);
}

void RefillFileList() {
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
}

// A path that lay inside the renamed directory follows the new name: moved
// gets the new text. False when it lay elsewhere, or when the new text would
// pass the path limit (which is reported and leaves the path as it was).
bool Follows(HWND dialog, const char* path, const char* oldPath, const char* newPath, char* moved) {
    if (!PathLiesUnder(path, oldPath)) return false;
    if (APIRET rc = ReplacePathDirectory(moved, path, oldPath, newPath)) {
        ReportError(dialog, rc);
        return false;
    }
    return true;
}

void FollowDestination(HWND dialog, const char* oldPath, const char* newPath) {
    char moved[CCHMAXPATH + 1];
    if (Follows(dialog, AppState.destinationPath, oldPath, newPath, moved))
        SetDestination(AppState.destinationDrive, moved);
}

// The listed directory lay inside a directory renamed from the tree.
void FollowSource(HWND dialog, const char* oldPath, const char* newPath) {
    char moved[CCHMAXPATH + 1];
    if (!Follows(dialog, AppState.sourcePath, oldPath, newPath, moved)) return;
    strcpy(AppState.sourcePath, moved);
    AppState.fileList->SetDirectory(moved[3] ? moved + 2 : nullptr, AppState.sourceDrive);
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    AppState.filesPane->SetTitleText(AppState.sourcePath);
}

void AfterDirectoryRenamed(HWND dialog, const char* oldPath, const char* newPath) {
    FollowDestination(dialog, oldPath, newPath);
    if (snapshot->container == AppState.fileContainer)
        RefillFileList();
    else
        FollowSource(dialog, oldPath, newPath);
    ShowPath(AppState.sourceDrive, 1, AppState.treeContainer, AppState.directoryTree, nullptr);
}

// The path of a directory's entry named name: its parent's path and name.
APIRET Sibling(char* out, const char* path, const char* name) {
    char parent[CCHMAXPATH + 1];
    strcpy(parent, path);
    char* cut = strrchr(parent, '\\');
    if (!cut) return ERROR_INVALID_NAME;
    cut[cut == parent + 2 ? 1 : 0] = '\0';
    return JoinPath(out, parent, name);
}

void Rename(HWND dialog) {
    const SnapshotEntry* e = Kept();
    if (!e) {
        WinDismissDlg(dialog, DID_CANCEL);
        return;
    }
    char typed[PathSize], current[PathSize], target[PathSize];
    if (!QueryPathField(dialog, DID_RENAMENEW, typed, sizeof typed, nullptr) ||
        !QueryPathField(dialog, DID_RENAMECURRENT, current, sizeof current, nullptr))
        return;
    char oldPath[CCHMAXPATH + 3], newPath[CCHMAXPATH + 1];
    snprintf(oldPath, sizeof oldPath, "%c:%s", (char)(snapshot->sourceDrive + 0x40), e->fullPath);
    APIRET rc = DosEditName(1, current, typed[0] ? typed : "*", (PBYTE)target, sizeof target);
    if (!rc) rc = target[0] ? Sibling(newPath, oldPath, target) : ERROR_INVALID_NAME;
    if (!rc && strcmp(oldPath, newPath) == 0) {
        WinDismissDlg(dialog, DID_OK); // the name stays as it is
        return;
    }
    if (!rc) rc = DosMove(oldPath, newPath);
    if (rc) {
        ReportError(dialog, rc);
        return;
    }
    if (IsDirectory(*e)) {
        AfterDirectoryRenamed(dialog, oldPath, newPath);
        AppendText(target, sizeof target, "\\");
    } else {
        RefillFileList();
    }
    strcpy(AppState.restoreCursorRequest.name, target);
    StartRestoreCursor();
    WinDismissDlg(dialog, DID_OK);
}

MRESULT Command(HWND dialog, USHORT id) {
    switch (id) {
    case DID_RENAMEOK: Rename(dialog); break;
    case DID_RENAMEACCEPT: FocusControl(dialog, DID_RENAMEOK); break;
    case DID_RENAMECANCEL: // Escape and the close button send DID_CANCEL
    case DID_CANCEL: WinDismissDlg(dialog, DID_CANCEL); break;
    }
    return nullptr;
}

MRESULT RenameDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (FileDialogFrame(dialog, msg, mp1, PANEL_RENAME)) return nullptr;
    switch (msg) {
    case WM_INITDLG: return Init(dialog);
    case WM_COMMAND: return Command(dialog, SHORT1FROMMP(mp1));
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace

void ShowRenameDialog(HWND owner, HWND container) {
    source = container;
    RunFileDialog(owner, RenameDialogProc, DLG_RENAME);
    FreeSelectionSnapshot(snapshot);
    snapshot = nullptr;
}
