/*
 * Takes a drop from its acceptance to the operation the user chose. HandOn posts the drop to the
 * main window, where RunConfirmedDrop shows the dialog, carries out the choice, frees the drop and
 * lets the next one in. One flag, set by BeginDrop and cleared by EndDrop, keeps a second drop out
 * meanwhile, so each successful BeginDrop needs its EndDrop. The drop owns its records until a
 * copy, move or append takes them over and leaves null behind; FreeDrop releases what is left.
 * DesktopRecords builds such records from the items of another program's drag.
 */
#include "panels/DropWork.h"

#include "archive/UnzipOrTest.h"
#include "archive/ZipNameDialog.h"
#include "fileops/AppendDialog.h"
#include "fileops/CopyMoveEngine.h"
#include "fileops/FileDialog.h"
#include "fileops/ReportError.h"
#include "fileops/SelectionSnapshot.h"
#include "fileops/TaskThread.h"
#include "panels/ChooseDestination.h"
#include "panels/PathText.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/dosdrive.h"
#include "platform/pmdrag.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Atomic because BeginDrop tests and sets it in one step, so two drops cannot both find it clear.
std::atomic<bool> confirming{false};

void DefaultDriveBack() { DosSetDefaultDisk(AppState.sourceDrive); }

// A render request asked for this work: the copy that received the drop
// shows the result once it is there.
void TellOtherCopy(const Drop* drop) {
    const DropRequest& r = drop->request;
    if ((r.flags & DropFromOtherInstance) && r.notifyWindow)
        WinPostMsg(r.notifyWindow, RefreshAfterDrop, nullptr, nullptr);
}

void StartCopyOrMove(Drop* drop, USHORT operation) {
    const DropRequest& r = drop->request;
    CopyMoveRequest request{};
    request.code = TaskCopyMove;
    // The rename pattern counts for a copy only; a move gets an empty one.
    request.renamePattern = operation == OperationCopy ? r.pattern : "";
    request.destination = r.target;
    request.destinationLength = r.targetLength;
    request.copyOption = r.flags & DropReplace;
    request.operation = operation;
    // Read while the drop still has its records; the pointer is cleared below.
    request.sourceContainer = drop->records->container;
    request.snapshot = drop->records;
    request.notifyWindow = (r.flags & DropFromOtherInstance) ? r.notifyWindow : 0;
    // The request carries the records from here on, so FreeDrop must not free them as well.
    drop->records = nullptr;
    if (APIRET rc = StartTask(&request)) ReportError(AppState.frameWindow, rc);
    WinSetFocus(HWND_DESKTOP, AppState.activePane);
}

// The zip and the unzip tell another copy that asked for them through the
// pending drop's bits, as their commands do: the drop lends its own for the
// run, and the zip, which the dialog waits for, takes them back at once;
// the unzip's end (ChildEnded) clears them once it has told the other copy.
void LendOtherCopy(const Drop* drop) {
    // Cleared first, so that a drop of this copy's own does not notify a window left over from an
    // earlier request.
    DropRequest& pending = AppState.dropRequest;
    pending.flags &= USHORT(~DropFromOtherInstance);
    pending.notifyWindow = 0;
    if (!(drop->request.flags & DropFromOtherInstance)) return;
    pending.flags |= DropFromOtherInstance;
    pending.notifyWindow = drop->request.notifyWindow;
}

void TakeBackOtherCopy() {
    AppState.dropRequest.flags &= USHORT(~DropFromOtherInstance);
    AppState.dropRequest.notifyWindow = 0;
}

// The records stay the drop's here and in Unzip, and are freed with it.
void Zip(HWND owner, Drop* drop) {
    LendOtherCopy(drop);
    ZipFiles(owner, ZipRequest{drop->request.target, drop->records, false});
    TakeBackOtherCopy();
}

void Unzip(HWND owner, Drop* drop) {
    LendOtherCopy(drop);
    UnzipTo(drop->request.target, drop->records, owner);
}

void Append(HWND owner, Drop* drop) {
    // Set before the dialog is shown, while SetDestination follows once it has returned.
    CopyText(AppState.destinationPath, PathSize, drop->request.target);
    ShowAppendDialogOf(owner, drop->records);
    drop->records = nullptr;
    SetDestination(drop->targetDrive, drop->request.target);
    TellOtherCopy(drop);
}

void CarryOut(HWND owner, Drop* drop) {
    const USHORT flags = drop->request.flags;
    if (flags & DropCancelled) return;
    // Drops may be made without records; this is where that is reported, after the user's choice
    // and before anything is started.
    if (!drop->records) {
        ReportError(owner, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    // Comes before the SetDestination below because Append sets the destination itself, after its
    // dialog.
    if (flags & DropAppend) return Append(owner, drop);
    SetDestination(drop->targetDrive, drop->request.target);
    // The first bit that is set decides, in this order; with none of them set just the destination
    // changes.
    if (flags & DropCopy) return StartCopyOrMove(drop, OperationCopy);
    if (flags & DropMove) return StartCopyOrMove(drop, OperationMove);
    if (flags & DropZip) return Zip(owner, drop);
    if (flags & DropUnzip) return Unzip(owner, drop);
}

} // namespace

bool BeginDrop() {
    // The exchange returns the old value: false means that this caller now holds the flag, true
    // that another drop does.
    if (!confirming.exchange(true)) return true;
    DosBeep(200, 100);
    return false;
}

void EndDrop() { confirming = false; }

// Takes over the records in any case: when there is no memory for the drop they are freed here,
// and the caller must not use them again.
Drop* NewDrop(ULONG targetDrive, SelectionSnapshot* records) {
    // Zeroed memory gives the request empty texts and no flags. It comes from calloc, so FreeDrop
    // returns it with free.
    auto* drop = static_cast<Drop*>(calloc(1, sizeof(Drop)));
    if (!drop) {
        FreeSelectionSnapshot(records);
        return nullptr;
    }
    drop->request.length = sizeof drop->request;
    drop->targetDrive = targetDrive;
    drop->records = records;
    return drop;
}

void FreeDrop(Drop* drop) {
    if (!drop) return;
    FreeSelectionSnapshot(drop->records);
    free(drop);
}

// The default drive is set back after a cancelled or failed choice too.
void CarryOutChoice(HWND owner, Drop* drop) {
    CarryOut(owner, drop);
    DefaultDriveBack();
}

void ConfirmAndCarryOut(HWND owner, Drop* drop) {
    ChooseDestination(owner, drop);
    CarryOutChoice(owner, drop);
}

void HandOn(Drop* drop) {
    // Once posted, the drop belongs to RunConfirmedDrop and must not be touched here, and the flag
    // stays set until that is done.
    if (drop && WinPostMsg(AppState.clientWindow, ConfirmDrop, drop, nullptr)) return;
    FreeDrop(drop);
    EndDrop();
}

void RunConfirmedDrop(MPARAM mp1) {
    auto* drop = (Drop*)mp1;
    ShowArrowPointer();
    ConfirmAndCarryOut(AppState.frameWindow, drop);
    // Frees the drop with any records that no operation took over, and only then lets the next
    // drop come.
    FreeDrop(drop);
    EndDrop();
}

SelectionSnapshot* DesktopRecords(PDRAGINFO info) {
    std::vector<std::string> paths;
    char drive = 0;
    ULONG elsewhere = 0;
    for (ULONG i = 0; i < DrgQueryDragitemCount(info); ++i) {
        PDRAGITEM item = DrgQueryDragitemPtr(info, i);
        char folder[PathSize] = "", name[PathSize] = "";
        // A folder or name too long for a drive path is left out and
        // counted, never cut into another path.
        const bool fits = DrgQueryStrNameLen(item->hstrContainerName) < sizeof folder &&
                          DrgQueryStrNameLen(item->hstrSourceName) < sizeof name;
        if (fits) {
            DrgQueryStrName(item->hstrContainerName, sizeof folder, folder);
            DrgQueryStrName(item->hstrSourceName, sizeof name, name);
        }
        // A usable folder has at least a drive and a backslash, as "C:\". A network name such as
        // "\\SERVER\DATA\" has no colon in second place and is counted as left out.
        if (!fits || strlen(folder) < 3 || folder[1] != ':') {
            ++elsewhere;
            continue;
        }
        // The first usable item decides the drive, because a snapshot is taken for one drive.
        if (!drive) drive = folder[0];
        if (folder[0] != drive) {
            ++elsewhere;
            continue;
        }
        // The drive is cut off: the folder "C:\WORK\" and the name "A.TXT" give "\WORK\A.TXT".
        paths.push_back(std::string(folder + 2) + name);
    }
    std::vector<const char*> list;
    // These pointers reach into the strings of paths, which must not change until the snapshot is
    // taken.
    for (const std::string& p : paths) list.push_back(p.c_str());
    ULONG missing = 0;
    // The drive letter becomes a number, "D" giving 4. Without any usable item no snapshot is
    // made.
    SelectionSnapshot* records =
        drive ? TakePathSnapshot(ULONG(drive - 0x40), list.data(), ULONG(list.size()), &missing) : nullptr;
    // Both kinds are told in one box: two files on another drive and one that is gone make 3.
    if (elsewhere + missing) {
        char text[200];
        snprintf(text, sizeof text,
                 "%lu of the dropped files %s left out: they are outside Dovrel's drives, on another drive than the "
                 "first, or no longer there.",
                 (unsigned long)(elsewhere + missing), elsewhere + missing == 1 ? "is" : "are");
        WinMessageBox(HWND_DESKTOP, AppState.frameWindow, text, "Notice!", ID_MESSAGEBOX, MB_OK | MB_WARNING);
    }
    // An empty snapshot is freed and answered as null, so callers have one case to check for
    // nothing left.
    if (records && records->count == 0) {
        FreeSelectionSnapshot(records);
        return nullptr;
    }
    return records;
}
