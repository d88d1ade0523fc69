#include "fileops/DeleteDialog.h"

#include "app/AppState.h"
#include "fileops/DeleteTreeContents.h"
#include "fileops/FileDialog.h"
#include "fileops/ReportError.h"
#include "panels/CursorMemory.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/PathText.h"
#include "panels/StatusArea.h"
#include "panels/TitledPane.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/pmdlg.h"
#include "platform/pmlistbox.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <cstdio>
#include <cstring>

namespace {

struct DeleteDialog {
    SelectionSnapshot* snapshot;
    bool fileList; // the pane is the file list, whose directory names end in "\"
};

// What one press of Delete changed.
struct DeleteRun {
    bool treeChanged; // a directory went: the tree is rebuilt
    bool refreshList; // the listed directory may have lost an entry
    ULONG deleted;
};

const char TreeQuestion[] = "\nThis Directory contains Files\n and/or other Directories\nwhich may also contain "
                            "Files.\n\nDo you wish to delete this directory and all of it's contents?";

void EntryText(const SnapshotEntry* entry, char* out, size_t size) { CopyText(out, size, entry->name); }

bool IsDirectory(const SnapshotEntry* entry) {
    return (entry->attributes & FILE_DIRECTORY) && !(entry->attributes & FILE_LINK);
}

// The parent of a directory's full path: C:\A\B gives C:\A, and C:\A the
// drive's root C:\.
void ParentOf(const char* full, char* parent) {
    CopyText(parent, PathSize, full);
    char* cut = strrchr(parent, '\\');
    if (cut == parent + 2)
        cut[1] = '\0';
    else if (cut)
        *cut = '\0';
}

bool AskToDeleteTree(HWND dialog, const DeleteDialog* d, const SnapshotEntry* entry) {
    char name[PathSize];
    CopyText(name, sizeof name, entry->name);
    size_t length = strlen(name);
    if (d->fileList && length > 0 && name[length - 1] == '\\') name[length - 1] = '\0';
    char text[PathSize + sizeof TreeQuestion + 4];
    snprintf(text, sizeof text, "\"%s\"%s", name, TreeQuestion);
    return WinMessageBox(HWND_DESKTOP, dialog, text, "WARNING!", ID_MESSAGEBOX,
                         MB_OKCANCEL | MB_WARNING | MB_DEFBUTTON2) == MBID_OK;
}

// One box for a tree that could not be emptied: how much stayed, the first
// entry that did and why.
void ReportTreeFailures(HWND dialog, const char* full, const TreeDeleteFailures& failures) {
    char reason[160];
    ErrorMessageText(failures.firstCode, reason, sizeof reason);
    char text[2 * PathSize + 256];
    if (failures.count == 1)
        snprintf(text, sizeof text, "\"%s\"\n1 entry in this directory could not be deleted:\n%s\n%s", full,
                 failures.firstPath, reason);
    else
        snprintf(text, sizeof text, "\"%s\"\n%lu entries in this directory could not be deleted, the first:\n%s\n%s",
                 full, (unsigned long)failures.count, failures.firstPath, reason);
    WinMessageBox(HWND_DESKTOP, dialog, text, "ERROR!", ID_MESSAGEBOX, MB_CANCEL | MB_ERROR);
}

// The file list shows the parent of the deleted directory that held it.
void MoveSourceTo(const char* parent) {
    CopyText(AppState.sourcePath, sizeof AppState.sourcePath, parent);
    AppState.fileList->SetDirectory(parent[3] ? parent + 2 : nullptr, AppState.sourceDrive);
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    AppState.filesPane->SetTitleText(AppState.sourcePath);
}

// A deleted directory that held the destination or the source directory
// leaves them at its parent.
void FollowDeletedDirectory(const char* full, DeleteRun* run) {
    char parent[PathSize];
    ParentOf(full, parent);
    if (PathLiesUnder(AppState.destinationPath, full)) SetDestination(AppState.destinationDrive, parent);
    if (PathLiesUnder(AppState.sourcePath, full))
        MoveSourceTo(parent);
    else if (PathLiesUnder(AppState.sourcePath, parent))
        run->refreshList = true;
}

// The deepest directory that is left on the way from top, which is left,
// down to path, which lies under it.
void NearestDirectoryLeft(const char* path, const char* top, char* out) {
    CopyText(out, PathSize, path);
    const size_t topLength = strlen(top);
    FILESTATUS3 status;
    while (strlen(out) > topLength && (DosQueryPathInfo(out, FIL_STANDARD, &status, sizeof status) != NO_ERROR ||
                                       !(status.attrFile & FILE_DIRECTORY))) {
        char* cut = strrchr(out, '\\');
        if (!cut) break;
        *cut = '\0';
    }
}

// A directory that was emptied but stays (something in it could not be
// deleted) may have lost the directories that held the source or the
// destination: they move up to the nearest directory left, and a file list
// inside it is read again.
void FollowPartlyDeletedDirectory(const char* full, DeleteRun* run) {
    char left[PathSize];
    if (PathLiesUnder(AppState.destinationPath, full)) {
        NearestDirectoryLeft(AppState.destinationPath, full, left);
        if (strcmp(left, AppState.destinationPath) != 0) SetDestination(AppState.destinationDrive, left);
    }
    if (!PathLiesUnder(AppState.sourcePath, full)) return;
    NearestDirectoryLeft(AppState.sourcePath, full, left);
    if (strcmp(left, AppState.sourcePath) != 0)
        MoveSourceTo(left);
    else
        run->refreshList = true;
}

// A directory: removed at once when empty, else after the user agreed and
// its contents went. Answers false when the user declined or the tree was
// reported already; *rc is the last call's code.
bool DeleteDirectory(HWND dialog, const DeleteDialog* d, const SnapshotEntry* entry, const char* full, APIRET* rc,
                     DeleteRun* run) {
    *rc = DosDeleteDir(full);
    if (*rc != ERROR_ACCESS_DENIED) return true;
    if (!AskToDeleteTree(dialog, d, entry)) return false;
    ShowWaitPointer();
    TreeDeleteFailures failures;
    DeleteTreeContents(full, &failures);
    *rc = DosDeleteDir(full);
    if (*rc == NO_ERROR) return true;
    FollowPartlyDeletedDirectory(full, run);
    if (failures.count == 0) return true;
    ReportTreeFailures(dialog, full, failures);
    return false;
}

// Deletes one entry; false ends the loop.
bool DeleteEntry(HWND dialog, const DeleteDialog* d, SnapshotEntry* entry, DeleteRun* run) {
    char full[PathSize];
    const char drive[3] = {char(d->snapshot->sourceDrive + 0x40), ':', '\0'};
    CopyText(full, sizeof full, drive);
    if (!AppendText(full, sizeof full, entry->fullPath)) {
        ReportError(dialog, ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    APIRET rc;
    if (!IsDirectory(entry)) {
        rc = DosDelete(full);
    } else {
        run->treeChanged = true;
        if (!DeleteDirectory(dialog, d, entry, full, &rc, run)) return false;
        if (rc == NO_ERROR) FollowDeletedDirectory(full, run);
    }
    if (rc != NO_ERROR) {
        ReportError(dialog, rc);
        return false;
    }
    entry->done = TRUE;
    ++run->deleted;
    return true;
}

// The panes, the status lines and the file list after the deletions.
void ShowDeletions(const DeleteDialog* d, const DeleteRun& run) {
    if (run.deleted) RemoveDoneRecords(d->snapshot);
    if (run.treeChanged) ShowPath(AppState.sourceDrive, 1, AppState.treeContainer, AppState.directoryTree, nullptr);
    ShowSourceFreeSpace(AppState.sourceDrive);
    SetDestination(AppState.destinationDrive, AppState.destinationPath);
    if (run.refreshList) {
        RememberCursoredName();
        ShowWaitPointer();
        AppState.fileList->Clear();
        AppState.fileList->Fill(AppState.attributeFilter);
        ShowSourceTotals(0, 0);
        StartRestoreCursor();
    }
}

void DeletePressed(HWND dialog, DeleteDialog* d) {
    HWND list = WinWindowFromID(dialog, DID_DELETELIST);
    LONG items = ListedCount(list);
    if (items == 0) {
        DismissWithBeep(dialog, DID_DELETEGO);
        return;
    }
    ShowWaitPointer();
    DeleteRun run{};
    for (LONG i = 0; i < items; ++i) {
        SnapshotEntry* entry = ListedEntry(list, i);
        if (!entry || !DeleteEntry(dialog, d, entry, &run)) break;
    }
    ShowDeletions(d, run);
    ShowArrowPointer();
    WinDismissDlg(dialog, DID_DELETEGO);
}

MRESULT InitDialog(HWND dialog, DeleteDialog* d) {
    WinSetWindowPtr(dialog, QWL_USER, d);
    ListSnapshotEntries(WinWindowFromID(dialog, DID_DELETELIST), d->snapshot, EntryText);
    return MRFROMLONG(FALSE);
}

MRESULT Command(HWND dialog, DeleteDialog* d, MPARAM mp1, MPARAM mp2) {
    if (SHORT1FROMMP(mp1) != DID_DELETEGO) return WinDefDlgProc(dialog, WM_COMMAND, mp1, mp2);
    DeletePressed(dialog, d);
    return nullptr;
}

MRESULT Control(HWND dialog, DeleteDialog* d, MPARAM mp1) {
    if (SHORT1FROMMP(mp1) == DID_DELETELIST && SHORT2FROMMP(mp1) == LN_ENTER)
        TakeSelectedItemOff(WinWindowFromID(dialog, DID_DELETELIST), d->snapshot);
    return nullptr;
}

MRESULT EXPENTRY DeleteDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto* d = (DeleteDialog*)WinQueryWindowPtr(dialog, QWL_USER);
    if (FileDialogFrame(dialog, msg, mp1, PANEL_DELETE)) return nullptr;
    switch (msg) {
    case WM_INITDLG: return InitDialog(dialog, (DeleteDialog*)mp2);
    case WM_COMMAND: return Command(dialog, d, mp1, mp2);
    case WM_CONTROL: return Control(dialog, d, mp1);
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace

void ShowDeleteDialog(HWND owner, HWND pane) {
    DeleteDialog d{TakeSelectionSnapshot(pane, nullptr), pane == AppState.fileContainer};
    if (!d.snapshot) {
        ReportError(owner, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    WinDlgBox(HWND_DESKTOP, owner, DeleteDialogProc, 0, DLG_DELETE, &d);
    FreeSelectionSnapshot(d.snapshot);
    GiveHelpBack();
}
