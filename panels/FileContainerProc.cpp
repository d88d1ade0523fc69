#include "panels/FileContainerProc.h"

#include "app/AppState.h"
#include "fileops/ReportError.h"
#include "panels/ChooseDestination.h"
#include "panels/DragStart.h"
#include "panels/DropWork.h"
#include "panels/PathText.h"
#include "panels/SweepScroll.h"
#include "platform/bseerr.h"
#include "platform/pmdrag.h"

#include <cstring>

namespace {

PFNWP containerProcedure = nullptr;

// The band along each edge where a sweep scrolls.
constexpr LONG SweepBand = 12;

void MouseMove(HWND hwnd, MPARAM mp1) {
    if (WinQueryCapture(HWND_DESKTOP) != hwnd) return;
    SWP place;
    WinQueryWindowPos(hwnd, &place);
    LONG y = SHORT(SHORT2FROMMP(mp1));
    if (y < place.y + SweepBand)
        ScrollForSweep(true);
    else if (y > place.cy - SweepBand)
        ScrollForSweep(false);
}

// The render request's target: its directory after the drive letter and
// colon ("" for a root), and the drive. A name too long for the request,
// or a directory whose drive path passes the path limit, is refused whole:
// cut short it would end in another directory.
APIRET ReadRenderTo(const DRAGTRANSFER* x, Drop* drop) {
    char renderTo[2 * PathSize + 4] = ""; // a target directory and an item name, as a drop asks
    if (DrgQueryStrNameLen(x->hstrRenderToName) >= sizeof renderTo) return ERROR_FILENAME_EXCED_RANGE;
    DrgQueryStrName(x->hstrRenderToName, sizeof renderTo, renderTo);
    if (renderTo[0] < 'A' || renderTo[0] > 'Z' || renderTo[1] != ':') return ERROR_INVALID_DRIVE;
    char* cut = strrchr(renderTo, '\\');
    if (cut) *cut = '\0';
    DropRequest& r = drop->request;
    if (strlen(renderTo) > CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
    drop->targetDrive = ULONG(renderTo[0] - 64);
    CopyText(r.target, sizeof r.target, renderTo + 2);
    r.targetLength = USHORT(strlen(r.target));
    r.pattern[0] = '\0';
    return NO_ERROR;
}

// The other copy's object window: the user word of the frame that holds
// the window that received the drop.
ULONG NotifyWindowOf(const DRAGTRANSFER* x) {
    return WinQueryWindowULong(WinQueryWindow(WinQueryWindow(x->hwndClient, QW_PARENT), QW_PARENT), QWL_USER);
}

void Render(const DRAGTRANSFER* x) {
    if (!x || !BeginDrop()) return;
    Drop* drop = NewDrop(0, TakeDraggedRecords());
    APIRET rc = drop ? ReadRenderTo(x, drop) : ERROR_NOT_ENOUGH_MEMORY;
    if (rc) ReportError(AppState.frameWindow, rc);
    if (drop && !rc) {
        AppState.dropTargetDrive = drop->targetDrive;
        drop->request.notifyWindow = NotifyWindowOf(x);
        drop->request.flags = x->usOperation == DO_COPY ? DropCopy : x->usOperation == DO_MOVE ? DropMove : 0;
        ChooseDestination(AppState.frameWindow, drop);
        drop->request.flags |= DropFromOtherInstance;
        CarryOutChoice(AppState.frameWindow, drop);
    }
    FreeDrop(drop);
    EndDrop();
}

} // namespace

void SubclassFileContainer() { containerProcedure = WinSubclassWindow(AppState.fileContainer, FileContainerProc); }

MRESULT FileContainerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_MOUSEMOVE: MouseMove(hwnd, mp1); break;
    case DM_RENDER: Render((const DRAGTRANSFER*)mp1); break;
    }
    return containerProcedure ? containerProcedure(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}
