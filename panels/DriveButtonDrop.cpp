/*
 * Puts a procedure of its own in front of each drive button, which answers drags and takes drops
 * and passes other messages on to the button's previous procedure. The button's label yields the
 * drive, and the functions of DropRules decide the answer to a drag. A drop claims the single drop
 * turn, ends the conversation with the source, and packs the records kept since the drag began
 * into a Drop. That Drop is posted to the client window, so the confirmation runs after the drag
 * and drop message has been answered.
 */
#include "panels/DriveButtonDrop.h"

#include "fileops/FileDialog.h"
#include "panels/DragStart.h"
#include "panels/DropRules.h"
#include "panels/DropWork.h"
#include "panels/StatusArea.h"
#include "platform/pmdrag.h"
#include "resources/dvIDs.h"

namespace {

MRESULT PassOn(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ULONG index = WinQueryWindowULong(hwnd, QWL_USER);
    PFNWP previous = index < ULONG(AppState.driveButtonCount) && AppState.driveButtonProcedures
                         ? AppState.driveButtonProcedures[index]
                         : nullptr;
    return previous ? previous(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The drive of the button's label ("C:"); 0 for "*".
ULONG ButtonDrive(HWND button) {
    char label[8] = "";
    WinQueryWindowText(button, sizeof label, label);
    return label[0] >= 'A' && label[0] <= 'Z' && label[1] == ':' ? ULONG(label[0] - 'A' + 1) : 0;
}

// A border inverted inside the button: drawing it again takes it away.
void DrawEmphasis(HWND button) {
    HPS hps = DrgGetPS(button);
    RECTL r;
    WinQueryWindowRect(button, &r);
    WinDrawBorder(hps, &r, 4, 4, 0, 0, DB_STANDARD | DB_DESTINVERT);
    DrgReleasePS(hps);
}

// DM_DRAGOVER comes again and again while the pointer is over the button, and a second inverted
// border would wipe out the first, so drawing happens only when the state changes. The buttons
// share this one flag.
void SetEmphasis(HWND button, bool on) {
    if (bool(AppState.dropEmphasis) == on) return;
    AppState.dropEmphasis = on;
    DrawEmphasis(button);
}

MRESULT DragOver(HWND button, PDRAGINFO d) {
    if (!ButtonDrive(button)) return MRFROM2SHORT(DOR_NEVERDROP, 0);
    SetEmphasis(button, true);
    if (!DrgAccessDraginfo(d)) return MRFROM2SHORT(DOR_NODROPOP, 0);
    MRESULT answer = MRFROM2SHORT(DOR_NEVERDROP, 0);
    if (IsOwnContainer(d->hwndSource)) {
        USHORT operation = DropOperation(d->usOperation);
        answer = operation ? ItemsAnswer(d, operation) : MRFROM2SHORT(DOR_NODROPOP, 0);
    }
    DrgFreeDraginfo(d);
    return answer;
}

// The flags the drop starts with; false when the drop ends here.
bool Preset(PDRAGINFO d, USHORT* flags) {
    *flags = 0;
    switch (d->usOperation) {
    case DO_COPY: *flags = DropCopy; return true;
    case DO_MOVE: *flags = DropMove; return true;
    case DO_DEFAULT: {
        PDRAGITEM item = DrgQueryDragitemPtr(d, 0);
        *flags = DropMove;
        // A default drop starts as a move, but goes on only when the first item names its
        // container.
        return item && DrgQueryStrNameLen(item->hstrContainerName);
    }
    case DO_UNKNOWN: return false;
    default: return true;
    }
}

void EndConversation(PDRAGINFO d) {
    for (ULONG i = 0; i < DrgQueryDragitemCount(d); ++i)
        WinSendMsg(d->hwndSource, DM_ENDCONVERSATION, MPFROMLONG(DrgQueryDragitemPtr(d, i)->ulItemID),
                   MPFROMLONG(DMFL_TARGETSUCCESSFUL));
}

MRESULT TakeDrop(HWND button, PDRAGINFO d) {
    ULONG drive = ButtonDrive(button);
    AppState.dropTargetDrive = drive;
    SetEmphasis(button, false);
    if (!drive) return MRFROM2SHORT(DOR_NEVERDROP, 0);
    if (!DriveReady(AppState.sourceDrive) || !DriveReady(drive)) return MRFROM2SHORT(DOR_NODROPOP, 0);
    if (!DrgAccessDraginfo(d)) return MRFROM2SHORT(DOR_NODROPOP, 0);
    USHORT flags = 0;
    bool own = IsOwnContainer(d->hwndSource);
    // BeginDrop stands last because it claims the turn: a drop that Preset turns down must not
    // hold it. Once goes is true the code has to reach HandOn, or the turn would stay taken and
    // later drops would only beep.
    bool goes = own && Preset(d, &flags) && BeginDrop();
    if (goes) EndConversation(d);
    // StartDrag leaves the string handles to the window that took the drop, so they are deleted
    // here, after Preset has read the container name.
    DrgDeleteDraginfoStrHandles(d);
    DrgFreeDraginfo(d);
    ShowArrowPointer();
    if (!own) return MRFROM2SHORT(DOR_NEVERDROP, 0);
    if (!goes) return nullptr;
    Drop* drop = NewDrop(drive, TakeDraggedRecords());
    if (drop) drop->request.flags = flags;
    HandOn(drop);
    return nullptr;
}

} // namespace

void SubclassDriveButtons() {
    delete[] AppState.driveButtonProcedures;
    AppState.driveButtonProcedures = new PFNWP[AppState.driveButtonCount]();
    for (SHORT i = 0; i < AppState.driveButtonCount; ++i) {
        // Window ids follow the label order from ID_DRIVEBAR + 1: on a bar with A: and C: the C:
        // button has index 1 and id ID_DRIVEBAR + 2.
        HWND button = WinWindowFromID(AppState.driveBarWindow, ULONG(ID_DRIVEBAR + 1 + i));
        AppState.driveButtonProcedures[i] = WinSubclassWindow(button, DriveButtonProc);
        WinSetWindowULong(button, QWL_USER, ULONG(i));
    }
}

MRESULT DriveButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case DM_DRAGOVER: return DragOver(hwnd, (PDRAGINFO)mp1);
    case DM_DRAGLEAVE: SetEmphasis(hwnd, false); return nullptr;
    case DM_DROP: return TakeDrop(hwnd, (PDRAGINFO)mp1);
    }
    return PassOn(hwnd, msg, mp1, mp2);
}
