/*
 * Runs the Append Files dialog on a snapshot of records, from filling the list to bringing the
 * panes up to date. The dialog procedure finds its AppendDialog through the window pointer; a
 * double click turns a listed file into the target, and the Append button starts AppendPressed.
 * That checks the target, the drives and every source before the first write, then appends,
 * reports failed deletions and updates the panes. The steps share the done flags of the snapshot
 * entries: set once a source is appended, they decide which records lose their selection or leave
 * the pane.
 */
#include "fileops/AppendDialog.h"

#include "app/AppState.h"
#include "fileops/AppendWriter.h"
#include "fileops/FileDialog.h"
#include "fileops/ReportError.h"
#include "panels/CursorMemory.h"
#include "panels/FileList.h"
#include "panels/PathText.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/dosidentity.h"
#include "platform/pmbutton.h"
#include "platform/pmdlg.h"
#include "platform/pmentry.h"
#include "platform/pmlistbox.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char DefaultTarget[] = "DVappend.txt";

// Lives on the stack of ShowAppendDialogOf, which frees the snapshot once the dialog has closed.
struct AppendDialog {
    SelectionSnapshot* snapshot;
};

// Sources appended but not deleted: how many, the first and why.
struct DeleteFailures {
    ULONG count;
    APIRET firstCode;
    char firstPath[PathSize];
};

// Handed to ListSnapshotEntries to make each item's text: the name alone, without its path.
void EntryText(const SnapshotEntry* entry, char* out, size_t size) { CopyText(out, size, entry->name); }

// Drive numbers count from 1 for A, so drive 3 gives 0x43, "C:", in front of the entry's path.
void SourcePath(const AppendDialog* d, const SnapshotEntry* entry, char* out) {
    const char drive[3] = {char(d->snapshot->sourceDrive + 0x40), ':', '\0'};
    CopyText(out, PathSize, drive);
    AppendText(out, PathSize, entry->fullPath);
}

// A name in the destination directory as the target.
void SetTarget(HWND dialog, const char* name) {
    char target[PathSize];
    JoinPath(target, AppState.destinationPath, name);
    WinSetDlgItemText(dialog, DID_APPENDTARGET, target);
}

// The part of the target after the destination directory: the name the
// cursor goes to when the list shows the destination.
void CursorName(const char* target, char* out) {
    // A root such as "C:\" already ends in the separator, so 3 characters are skipped; for
    // "C:\DOCS" it is 7 and one for the backslash, and "C:\DOCS\a.txt" gives "a.txt". The
    // destination path must not be empty, as its last character is read; a target shorter than the
    // skipped part gives an empty name.
    const size_t directory = strlen(AppState.destinationPath);
    const size_t skip = AppState.destinationPath[directory - 1] == '\\' ? directory : directory + 1;
    CopyText(out, PathSize, strlen(target) >= skip ? target + skip : "");
}

// The drive of a path from its first character, as the copy engine takes it.
ULONG DriveOfText(const char* path) {
    // Both cases of a letter give the same number: 'd' and 'D' are 4.
    const char c = path[0];
    return c >= 'a' && c <= 'z' ? ULONG(c - 'a' + 1) : ULONG(c - 'A' + 1);
}

void Refuse(HWND dialog, const char* path, const char* why) {
    char text[PathSize + 160];
    snprintf(text, sizeof text, "\"%s\"\n%s\nNothing was appended.", path, why);
    WinMessageBox(HWND_DESKTOP, dialog, text, "ERROR!", ID_MESSAGEBOX, MB_CANCEL | MB_ERROR);
}

// Every source must be a file other than the target; the first that is
// not is refused before anything is written.
bool SourcesFit(HWND dialog, const AppendDialog* d, HWND list, LONG items, const char* target) {
    for (LONG i = 0; i < items; ++i) {
        const SnapshotEntry* entry = ListedEntry(list, i);
        if (!entry) return false;
        char source[PathSize];
        SourcePath(d, entry, source);
        if ((entry->attributes & FILE_DIRECTORY) && !(entry->attributes & FILE_LINK)) {
            Refuse(dialog, source, "is a directory; only files can be appended.");
            return false;
        }
        // The return code is not looked at, so same starts as FALSE: a query that sets nothing
        // counts as a different file.
        BOOL same = FALSE;
        DosQuerySameObject(source, target, &same);
        if (same) {
            Refuse(dialog, source, "is the target file itself; a file cannot be appended to itself.");
            return false;
        }
    }
    return true;
}

void NoteDeleteFailure(DeleteFailures* failures, const char* source, APIRET rc) {
    // Only the call that finds the count at 0 stores its code and path; later ones just raise the
    // count.
    if (failures->count++ == 0) {
        failures->firstCode = rc;
        CopyText(failures->firstPath, sizeof failures->firstPath, source);
    }
}

void ReportDeleteFailures(HWND dialog, const DeleteFailures& failures) {
    if (failures.count == 0) return;
    char reason[160];
    ErrorMessageText(failures.firstCode, reason, sizeof reason);
    char text[PathSize + 256];
    if (failures.count == 1)
        snprintf(text, sizeof text, "\"%s\"\nwas appended but could not be deleted:\n%s", failures.firstPath, reason);
    else
        snprintf(text, sizeof text, "%lu source files were appended but could not be deleted, the first:\n%s\n%s",
                 (unsigned long)failures.count, failures.firstPath, reason);
    WinMessageBox(HWND_DESKTOP, dialog, text, "ERROR!", ID_MESSAGEBOX, MB_CANCEL | MB_ERROR);
}

// Appends the listed sources in list order, stopping at the first failure.
// Entries appended are done; kept marks those whose source stayed.
void AppendSources(HWND dialog, AppendDialog* d, HWND list, LONG items, const char* target, bool deleteSources,
                   std::vector<bool>* kept, DeleteFailures* failures) {
    for (LONG i = 0; i < items; ++i) {
        SnapshotEntry* entry = ListedEntry(list, i);
        if (!entry) return;
        char source[PathSize];
        SourcePath(d, entry, source);
        if (APIRET rc = AppendWithSeparator(target, source, entry->name)) {
            ReportError(dialog, rc);
            return;
        }
        // Set before the deletion is tried, so a source that cannot be deleted still counts as
        // appended. Entries after a failed append never get here and stay undone.
        entry->done = TRUE;
        if (!deleteSources) continue;
        // A failed deletion does not stop the loop. The flag's index is the entry's place in the
        // snapshot, which need not be its place in the list.
        if (APIRET rc = DosDelete(source)) {
            NoteDeleteFailure(failures, source, rc);
            (*kept)[entry - d->snapshot->entries] = true;
        }
    }
}

// The records of deleted sources leave the pane; the others lose their
// selection.
void ShowAppended(AppendDialog* d, bool deleteSources, const std::vector<bool>& kept) {
    // Must come before the done flags of kept sources are taken back, or those would keep their
    // selection. With a, b and c appended and b not deletable, all three are deselected, then b is
    // marked undone and only the records of a and c are removed.
    ClearDoneSelections(d->snapshot);
    if (!deleteSources) return;
    for (ULONG i = 0; i < d->snapshot->count; ++i)
        if (kept[i]) d->snapshot->entries[i].done = FALSE;
    RemoveDoneRecords(d->snapshot);
    ShowSourceFreeSpace(AppState.sourceDrive);
    SetDestination(AppState.destinationDrive, AppState.destinationPath);
}

// A bad target field or an unfit source leaves the dialog open for another try; an empty list or a
// drive that is not ready closes it. Once the wait pointer is shown, every way out has to bring
// the arrow back.
void AppendPressed(HWND dialog, AppendDialog* d) {
    HWND list = WinWindowFromID(dialog, DID_APPENDLIST);
    const LONG items = ListedCount(list);
    if (items == 0) {
        DismissWithBeep(dialog, DID_APPENDGO);
        return;
    }
    char target[PathSize], cursorName[PathSize];
    if (!QueryPathField(dialog, DID_APPENDTARGET, target, sizeof target, nullptr)) return;
    ShowWaitPointer();
    CursorName(target, cursorName);
    // Both drives are asked before SourcesFit and the writer touch any file on them.
    if (!DriveReady(DriveOfText(target)) || !DriveReady(d->snapshot->sourceDrive)) {
        ShowArrowPointer();
        DismissWithBeep(dialog, DID_APPENDGO);
        return;
    }
    const bool deleteSources = WinSendMsg(WinWindowFromID(dialog, DID_APPENDDELETE), BM_QUERYCHECK, nullptr, nullptr);
    if (!SourcesFit(dialog, d, list, items, target)) {
        ShowArrowPointer();
        return;
    }
    // One flag for each snapshot entry rather than each list item, since files taken off the list
    // still have their place in the snapshot.
    std::vector<bool> kept(d->snapshot->count, false);
    DeleteFailures failures{};
    AppendSources(dialog, d, list, items, target, deleteSources, &kept, &failures);
    ReportDeleteFailures(dialog, failures);
    ShowAppended(d, deleteSources, kept);
    // The name must be in the request before StartRestoreCursor is called; it puts the cursor on
    // the target in the refreshed list.
    if (RefreshIfSameAsDestination()) {
        CopyText(AppState.restoreCursorRequest.name, sizeof AppState.restoreCursorRequest.name, cursorName);
        StartRestoreCursor();
    }
    ShowArrowPointer();
    // Reached after a failed append too: AppendSources has reported it by then, and the dialog
    // closes all the same.
    WinDismissDlg(dialog, DID_APPENDGO);
}

// A listed file becomes the target instead of a source.
void MakeItemTheTarget(HWND dialog, AppendDialog* d) {
    // With no entry answered the target field stays as it is.
    if (const SnapshotEntry* entry = TakeSelectedItemOff(WinWindowFromID(dialog, DID_APPENDLIST), d->snapshot))
        SetTarget(dialog, entry->name);
}

MRESULT InitDialog(HWND dialog, AppendDialog* d) {
    // Later messages get the AppendDialog back from this window pointer.
    WinSetWindowPtr(dialog, QWL_USER, d);
    HWND field = WinWindowFromID(dialog, DID_APPENDTARGET);
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH), nullptr);
    ListSnapshotEntries(WinWindowFromID(dialog, DID_APPENDLIST), d->snapshot, EntryText);
    SetTarget(dialog, DefaultTarget);
    WinSetFocus(HWND_DESKTOP, field);
    // TRUE tells the system that the focus was set here; otherwise it would move it to its own
    // choice of control.
    return MRFROMLONG(TRUE);
}

MRESULT Command(HWND dialog, AppendDialog* d, MPARAM mp1, MPARAM mp2) {
    switch (SHORT1FROMMP(mp1)) {
    case DID_APPENDGO: AppendPressed(dialog, d); return nullptr;
    case DID_APPENDHELP: ShowHelpPanel(PANEL_APPEND); return nullptr;
    }
    // Other commands, such as the DID_CANCEL sent by Escape, go to the default procedure, which
    // dismisses the dialog.
    return WinDefDlgProc(dialog, WM_COMMAND, mp1, mp2);
}

MRESULT Control(HWND dialog, AppendDialog* d, MPARAM mp1) {
    if (SHORT1FROMMP(mp1) == DID_APPENDLIST && SHORT2FROMMP(mp1) == LN_ENTER) MakeItemTheTarget(dialog, d);
    return nullptr;
}

MRESULT EXPENTRY AppendDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Null until InitDialog has stored it, which is why WM_INITDLG takes the pointer from mp2
    // instead.
    auto* d = (AppendDialog*)WinQueryWindowPtr(dialog, QWL_USER);
    if (FileDialogFrame(dialog, msg, mp1, PANEL_APPEND)) return nullptr;
    switch (msg) {
    case WM_INITDLG: return InitDialog(dialog, (AppendDialog*)mp2);
    case WM_COMMAND: return Command(dialog, d, mp1, mp2);
    case WM_CONTROL: return Control(dialog, d, mp1);
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace

// The single-record mode is read and then cleared before the dialog runs, so it holds for one call
// and cannot narrow the next one.
void ShowAppendDialog(HWND owner, HWND sourceContainer) {
    DropRequest& drop = AppState.dropRequest;
    const FileRecord* single = drop.singleRecord ? (const FileRecord*)drop.record : nullptr;
    drop.singleRecord = 0;
    ShowAppendDialogOf(owner, TakeSelectionSnapshot(sourceContainer, single));
}

// A null snapshot is reported as lack of memory and no dialog appears. WinDlgBox returns only
// after the dialog is dismissed, so the local d outlives every message that uses it, and the
// snapshot can be freed right after.
void ShowAppendDialogOf(HWND owner, SelectionSnapshot* records) {
    AppendDialog d{records};
    if (!d.snapshot) {
        ReportError(owner, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    WinDlgBox(HWND_DESKTOP, owner, AppendDialogProc, 0, DLG_APPEND, &d);
    FreeSelectionSnapshot(d.snapshot);
    GiveHelpBack();
}
