/*
 * Carries the records of a selection snapshot to a destination directory, by copying or moving
 * them, and then brings the panes up to date. RunCopyMove checks both drives, prepares the texts
 * and plans the totals before it touches a record. TakeEntry then builds the source and target
 * paths of one record at a time and passes them to the routine for a file, a tree copy or a
 * directory move. These routines share one CopyMoveRun: they set its flags, the loop ends on
 * stopped, and EndOfOperation reads the others to choose what to redraw.
 */
#include "fileops/CopyMoveEngine.h"

#include "fileops/CopyProgress.h"
#include "fileops/CopyTree.h"
#include "fileops/OperationFailures.h"
#include "fileops/ReportError.h"
#include "fileops/SelectionSnapshot.h"
#include "fileops/TaskThread.h"
#include "fileops/TreePlan.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/PathText.h"
#include "panels/SortViews.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/doscopy.h"
#include "platform/dosdrive.h"
#include "platform/dosedit.h"
#include "platform/dosfile.h"
#include "platform/dosidentity.h"
#include "platform/pmcnr.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The state of one run of the engine.
struct CopyMoveRun {
    CopyMoveRequest* request;
    SelectionSnapshot* snapshot;
    char pattern[CCHMAXPATH + 1];
    char destination[CCHMAXPATH + 1]; // without a trailing backslash, except a root's
    // Set when a directory was made or moved, and before a tree copy starts, since even a partial
    // copy changes the tree.
    bool treeChanged;
    // The file list must be filled again after a copy; a move refills it without asking this flag.
    bool sameDirectory;
    // Cleared when the loop takes its first record, so it stays true for an empty snapshot or a
    // cancellation before that.
    bool nothingDone;
    // Ends the loop after the current record; the records not reached keep done unset and so stay
    // selected.
    bool stopped;
    OperationFailures failures;
    CopyProgress progress;
    std::vector<TreePlan> plans; // one per entry, for the directories a copy takes whole
};

bool Copying(const CopyMoveRun& run) { return run.request->operation == OperationCopy; }

void ShowPointer(LONG pointer) { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, pointer, FALSE)); }

ULONG Ask(const char* text, ULONG style) {
    return WinMessageBox(HWND_DESKTOP, AppState.frameWindow, text, "WARNING!", ID_MESSAGEBOX, style);
}

void Refuse(const char* name, const char* why) {
    char text[PathSize + 80];
    snprintf(text, sizeof text, "\"%s\"\n%s", name, why);
    WinMessageBox(HWND_DESKTOP, AppState.frameWindow, text, "ERROR!", ID_MESSAGEBOX, MB_CANCEL | MB_ERROR);
}

// ---- Drives and texts -----------------------------------------------------------------------

// A destination's drive from its first character: a lower-case letter
// counts from 'a', anything else from 'A'.
ULONG DriveOf(char first) {
    if (first >= 'a' && first <= 'z') return (ULONG)(first - 'a' + 1);
    // Both 'c' and 'C' give 3. A character below 'A' wraps to a huge number ('\0' gives -64 as a
    // ULONG), which DriveState turns away as above 26.
    return (ULONG)((unsigned char)first - 'A' + 1);
}

// 0 when the drive answers; otherwise why not (an unknown drive, a folder
// that is missing).
APIRET DriveState(ULONG drive) {
    if (drive < 1 || drive > 26) return ERROR_INVALID_DRIVE;
    // Only the return code matters; the figures are dropped.
    FSALLOCATE allocation;
    return DosQueryFSInfo(drive, FSIL_ALLOC, &allocation, sizeof allocation);
}

APIRET CheckDrives(const CopyMoveRun& run) {
    const char* destination = run.request->destination;
    // Read from the request because run.destination is not filled yet. A null or empty destination
    // becomes '\0' and fails as an invalid drive, so PrepareTexts can rely on a non-empty text.
    const char first = run.request->destinationLength && destination ? destination[0] : '\0';
    if (APIRET rc = DriveState(DriveOf(first))) return rc;
    return DriveState(run.snapshot->sourceDrive);
}

// The pattern (an empty one keeps every name) and the destination without
// a trailing backslash, unless it is a drive root.
APIRET PrepareTexts(CopyMoveRun& run) {
    const char* pattern = run.request->renamePattern;
    CopyText(run.pattern, sizeof run.pattern, pattern && *pattern ? pattern : "*");
    size_t p = strlen(run.pattern);
    if (p > 1 && run.pattern[p - 1] == '\\') run.pattern[p - 1] = '\0';
    const size_t length = run.request->destinationLength;
    // The longest text allowed still leaves one byte of run.destination for the terminator.
    if (length > CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
    memcpy(run.destination, run.request->destination, length);
    run.destination[length] = '\0';
    // "C:\" has length 3 and keeps its backslash; "C:\A\" has length 5 and becomes "C:\A".
    if (length > 3 && run.destination[length - 1] == '\\') run.destination[length - 1] = '\0';
    return NO_ERROR;
}

// Whether the file list may show what the operation writes.
bool DestinationIsListed(const CopyMoveRun& run) {
    // Needs the prepared run.destination. From the file list the destination must be the source
    // directory itself; from another container the source path must lie under the destination. The
    // text is compared first, and the host is asked only when that finds no match, as two
    // different texts can name one directory.
    const char* source = run.snapshot->sourcePath;
    BOOL answer = FALSE;
    if (run.snapshot->container == AppState.fileContainer) {
        if (SameNamesFolded(source, run.destination)) return true;
        DosQuerySameObject(source, run.destination, &answer);
        return answer;
    }
    if (PathLiesUnder(source, run.destination)) return true;
    DosQueryPathInside(source, run.destination, &answer);
    return answer;
}

// ---- One record -------------------------------------------------------------------------------

// A move whose copy is complete: only now the source goes. A source that
// stays is named at the end, and *sourceKept keeps its record selected.
APIRET CopyThenDelete(CopyMoveRun& run, const char* source, const char* target, ULONG option, bool* sourceKept) {
    // A failed copy returns here, before the delete can be reached.
    if (APIRET rc = DosCopy(source, target, option)) return rc;
    if (APIRET rc = DosDelete(source)) {
        char reason[160], text[240];
        ErrorMessageText(rc, reason, sizeof reason);
        // Line breaks in the system's message become spaces, so that the reason fits inside the
        // one sentence built below.
        for (char* c = reason; *c; ++c)
            if (*c == '\n') *c = ' ';
        snprintf(text, sizeof text, "copied, but the original could not be deleted (%s)", reason);
        NoteFailure(&run.failures, source, text);
        *sourceKept = true;
    }
    // A source that could not be deleted is no error to the caller: the walk goes on and the file
    // counts as transferred.
    return NO_ERROR;
}

// Copies, or moves (by a rename where the host can), one file.
APIRET TransferFile(CopyMoveRun& run, const char* source, const char* target, ULONG option, bool* sourceKept) {
    if (Copying(run)) return DosCopy(source, target, option);
    APIRET rc = DosMove(source, target);
    // A rename refused because of an existing target is retried as a copy only when overwriting is
    // allowed. Without DCPY_EXISTING the ERROR_ACCESS_DENIED goes back to TakeFile, which asks the
    // user and calls again with the flag.
    if (rc == ERROR_NOT_SAME_DEVICE || (rc == ERROR_ACCESS_DENIED && (option & DCPY_EXISTING)))
        rc = CopyThenDelete(run, source, target, option, sourceKept);
    return rc;
}

enum class Offer { Done, Declined, Failed };

// The destination directory is missing: made when the user agrees. A
// failure to make it is reported here; both other answers stop the walk.
Offer OfferToCreateDestination(CopyMoveRun& run) {
    if (Ask("Path not found!\nCreate Target Directory?", MB_OKCANCEL | MB_QUERY) != MBID_OK) {
        run.stopped = true;
        return Offer::Declined;
    }
    if (APIRET rc = DosCreateDir(run.destination, nullptr)) {
        ReportError(AppState.frameWindow, rc);
        run.stopped = true;
        return Offer::Failed;
    }
    run.treeChanged = true;
    // The new directory may be one the file list should show, which DestinationIsListed could not
    // find out while it was missing.
    if (Copying(run) && DriveOf(run.destination[0]) == AppState.sourceDrive) run.sameDirectory = true;
    return Offer::Done;
}

// Whether an existing target may be overwritten after asking: a plain
// file, not read-only, hidden, system or a directory.
bool PlainFile(const char* target) {
    FILESTATUS3 status;
    // Any attribute bit other than archived or link, or a failed query, answers false; the caller
    // then reports the original error instead of asking.
    return DosQueryPathInfo(target, FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
           (status.attrFile & ~(ULONG)(FILE_ARCHIVED | FILE_LINK)) == 0;
}

bool AskToOverwrite(const char* name) {
    char text[PathSize + 80];
    snprintf(text, sizeof text, "\"%s\"\nThis File already exists.\n\nDo you wish to overwrite it?", name);
    return Ask(text, MB_OKCANCEL | MB_WARNING | MB_DEFBUTTON2) == MBID_OK;
}

void TakeFile(CopyMoveRun& run, SnapshotEntry& entry, const char* name, const char* source, const char* target) {
    BOOL same = FALSE;
    DosQuerySameObject(source, target, &same);
    // Tested before anything is written. A refusal leaves the record undone but does not set
    // stopped, so the next record is still taken.
    if (same) {
        Refuse(name, Copying(run) ? "A file cannot be copied onto itself." : "A file cannot be moved onto itself.");
        return;
    }
    ProgressBeforeFile(&run.progress, entry.size);
    bool sourceKept = false;
    const ULONG option = run.request->copyOption;
    APIRET rc = TransferFile(run, source, target, option, &sourceKept);
    if (rc == ERROR_PATH_NOT_FOUND) {
        Offer made = OfferToCreateDestination(run);
        // Failed has been reported already. Declined goes on with rc still ERROR_PATH_NOT_FOUND,
        // which is reported below.
        if (made == Offer::Failed) return;
        if (made == Offer::Done) rc = TransferFile(run, source, target, option, &sourceKept);
    }
    if (rc == ERROR_ACCESS_DENIED && PlainFile(target)) {
        if (!AskToOverwrite(name)) {
            run.stopped = true;
            return;
        }
        ShowPointer(SPTR_WAIT);
        // DCPY_EXISTING also lets a move fall back to copy and delete, should the rename be
        // refused again.
        rc = TransferFile(run, source, target, DCPY_EXISTING, &sourceKept);
    }
    if (rc != NO_ERROR) {
        ReportError(AppState.frameWindow, rc);
        run.stopped = true;
        return;
    }
    ProgressDone(&run.progress, 1, entry.size);
    // A move whose source stayed is counted in the progress, yet its record is left undone and so
    // selected.
    entry.done = !sourceKept;
}

bool IntoItself(const char* source, const char* target) {
    BOOL inside = FALSE;
    DosQueryPathInside(target, source, &inside);
    return inside;
}

void CopyDirectory(CopyMoveRun& run, SnapshotEntry& entry, const TreePlan& plan, const char* name, const char* source,
                   const char* target) {
    char text[PathSize + 200];
    snprintf(text, sizeof text,
             "\"%s\"\nThis Directory may contain Files\n and/or other Directories which may also contain "
             "Files.\n\nDo you wish to recreate this directory and all of it's contents?",
             name);
    // Declining ends the whole walk, while the refusal below skips only this directory.
    if (Ask(text, MB_OKCANCEL | MB_WARNING) != MBID_OK) {
        run.stopped = true;
        return;
    }
    if (IntoItself(source, target)) {
        Refuse(name, "A directory cannot be copied into itself.");
        return;
    }
    ShowPointer(SPTR_WAIT);
    // The failure list spans the whole run, so only its growth tells about this tree: with 2
    // failures before, 2 afterwards means complete and 3 means that something is missing.
    const ULONG failuresBefore = run.failures.count;
    run.treeChanged = true;
    // An error here means the target directory itself could not be made. It is reported and the
    // walk goes on, unlike after a failed file.
    if (APIRET rc = CopyTree(&plan, target, &run.failures, &run.progress)) {
        ReportError(AppState.frameWindow, rc);
        return;
    }
    entry.done = run.failures.count == failuresBefore && !CopyMoveCancelled();
}

// A directory moves whole by a rename; across file systems it cannot.
void MoveDirectory(CopyMoveRun& run, SnapshotEntry& entry, const char* name, const char* source, const char* target) {
    if (IntoItself(source, target)) {
        Refuse(name, "A directory cannot be moved into itself.");
        return;
    }
    APIRET rc = DosMove(source, target);
    if (rc == ERROR_PATH_NOT_FOUND) {
        Offer made = OfferToCreateDestination(run);
        if (made == Offer::Failed) return;
        if (made == Offer::Done) rc = DosMove(source, target);
    }
    if (rc == NO_ERROR) {
        run.treeChanged = true;
        ProgressDone(&run.progress, 1, 0);
        entry.done = TRUE;
        return;
    }
    // Every failed rename ends the walk, a declined offer to create the destination included.
    run.stopped = true;
    if (rc == ERROR_NOT_SAME_DEVICE)
        WinMessageBox(HWND_DESKTOP, AppState.frameWindow,
                      "The MOVE operation is not available for directory trees.\nTo Move directory tree "
                      "structures, first Copy the tree and then delete the original.",
                      "Notice!", ID_MESSAGEBOX, MB_OK | MB_WARNING | MB_DEFBUTTON2);
    else
        ReportError(AppState.frameWindow, rc);
}

// A link to a directory counts as a file, so it is transferred as a link and never walked.
bool IsTree(const SnapshotEntry& e) { return (e.attributes & FILE_DIRECTORY) && !(e.attributes & FILE_LINK); }

void TakeEntry(CopyMoveRun& run, SnapshotEntry& entry, const TreePlan& plan) {
    char name[PathSize];
    CopyText(name, sizeof name, entry.name);
    const size_t n = strlen(name);
    // A directory's name may end in a backslash, which must go before the name is edited or joined
    // to a path.
    if (n > 1 && name[n - 1] == '\\') name[n - 1] = '\0';
    char targetName[CCHMAXPATH + 1];
    // The pattern applies to copies only; a moved record keeps its name.
    if (!Copying(run))
        strcpy(targetName, name);
    else if (APIRET rc = DosEditName(1, name, run.pattern, (PBYTE)targetName, sizeof targetName))
        targetName[0] = '\0', ReportError(AppState.frameWindow, rc);
    // An empty name marks a failed edit, and also catches a pattern that leaves nothing of the
    // name.
    if (!targetName[0]) {
        run.stopped = true;
        return;
    }
    char source[CCHMAXPATH + 3], target[CCHMAXPATH + 1];
    // Drive 3 plus 0x40 is 'C', which gives "C:" followed by fullPath. The buffer has two bytes
    // more than a longest path with its terminator needs.
    snprintf(source, sizeof source, "%c:%s", (char)(run.snapshot->sourceDrive + 0x40), entry.fullPath);
    const bool directory = IsTree(entry);
    if (APIRET rc = JoinPath(target, run.destination, targetName)) {
        ReportError(AppState.frameWindow, rc);
        // A target path that cannot be built stops the walk for a file, but only skips a
        // directory.
        if (!directory) run.stopped = true;
        return;
    }
    if (!directory)
        TakeFile(run, entry, name, source, target);
    else if (Copying(run))
        CopyDirectory(run, entry, plan, name, source, target);
    else
        MoveDirectory(run, entry, name, source, target);
}

// The planned totals, before the first record: a file as itself, a
// directory of a copy by its plan, a directory of a move (one rename) as
// one.
void PlanOperation(CopyMoveRun& run) {
    const SelectionSnapshot* s = run.snapshot;
    // One plan per entry keeps plans[i] in step with entries[i]; entries that need no plan leave
    // theirs empty.
    run.plans.resize(s->count);
    ULONG files = 0;
    ULONGLONG bytes = 0;
    for (ULONG i = 0; i < s->count; ++i) {
        const SnapshotEntry& e = s->entries[i];
        // Two files and a tree of ten files count as 12 for a copy, but as 3 for a move.
        if (!IsTree(e) || !Copying(run)) {
            ++files;
            bytes += e.size;
            continue;
        }
        char path[CCHMAXPATH + 3];
        snprintf(path, sizeof path, "%c:%s", (char)(s->sourceDrive + 0x40), e.fullPath);
        PlanTree(path, &run.plans[i]);
        files += run.plans[i].fileCount;
        bytes += run.plans[i].bytes;
    }
    // Also resets the cancellation, so it has to come before the loop that tests it.
    StartProgress(&run.progress, Copying(run) ? "Copying" : "Moving", files, bytes);
}

// ---- The end ---------------------------------------------------------------------------------

// Status line 2 shows the selection totals again, in place of the progress.
void ShowSelectionTotals() {
    const ListingTotals& selected = AppState.fileList->selected;
    ShowSourceTotals(selected.count, selected.bytes);
}

void RefillFileList(CopyMoveRun& run) {
    HWND container = run.snapshot->container;
    auto* cursored =
        (FileRecord*)WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST), MPFROMSHORT(CRA_CURSORED));
    // The name is copied before Clear empties the list that the record belongs to.
    if (cursored) CopyText(AppState.restoreCursorRequest.name, PathSize, cursored->name);
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    if (container == AppState.fileContainer) {
        // Refilling loses the selection, so the undone records are selected again, but only when
        // the operation began in the file list.
        SelectUndoneRecords(run.snapshot);
        ShowSelectionTotals();
    }
    // The request is completed before StartTask hands it over, and the task starts only once the
    // list is filled.
    AppState.restoreCursorRequest.code = TaskRestoreCursor;
    AppState.restoreCursorRequest.container = container;
    StartTask(&AppState.restoreCursorRequest);
}

void EndOfOperation(CopyMoveRun& run) {
    if (run.nothingDone) ReportError(AppState.frameWindow, ErrorNoFilesSelected);
    ShowFailures(&run.failures, Copying(run) ? "copied" : "moved");
    if (run.treeChanged && DriveOf(run.destination[0]) == AppState.sourceDrive)
        ShowPath(AppState.sourceDrive, 1, AppState.treeContainer, AppState.directoryTree, nullptr);
    // A move takes records out of the list, so it always refills. A copy to somewhere else leaves
    // the list as it is and only deselects the records that are done.
    if (run.sameDirectory || !Copying(run)) {
        RefillFileList(run);
    } else {
        ClearDoneSelections(run.snapshot);
        ShowSelectionTotals();
        SetDestination(AppState.destinationDrive, AppState.destinationPath);
    }
    ShowSourceFreeSpace(AppState.sourceDrive);
    ShowPointer(SPTR_ARROW);
    // Posted rather than sent, so this thread does not wait for the other window.
    if (run.request->notifyWindow) WinPostMsg(run.request->notifyWindow, RefreshAfterDrop, nullptr, nullptr);
}

} // namespace

ULONG RunCopyMove(CopyMoveRequest* request) {
    CopyMoveRun run{};
    run.request = request;
    run.snapshot = request->snapshot;
    APIRET rc = CheckDrives(run);
    if (!rc) rc = PrepareTexts(run);
    if (rc) {
        ReportError(AppState.frameWindow, rc);
        return 1;
    }
    run.sameDirectory = DestinationIsListed(run);
    run.nothingDone = true;
    PlanOperation(run);
    // However the loop ends, EndOfOperation follows and the answer is 0, even after a stop or a
    // cancellation.
    for (ULONG i = 0; i < run.snapshot->count && !run.stopped && !CopyMoveCancelled(); ++i) {
        // Set again for each record, since a message box may have come in between, and only while
        // this program's window is active.
        if (WinQueryActiveWindow(HWND_DESKTOP) == AppState.frameWindow) ShowPointer(SPTR_WAIT);
        run.nothingDone = false;
        TakeEntry(run, run.snapshot->entries[i], run.plans[i]);
    }
    EndOfOperation(run);
    return 0;
}
