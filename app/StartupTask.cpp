#include "fileops/Tasks.h"

#include "app/ObjectWindow.h"
#include "app/Settings.h"
#include "panels/DriveBar.h"
#include "panels/FileList.h"
#include "panels/StatusArea.h"
#include "platform/dosdrive.h"
#include "platform/dossem.h"
#include "platform/pmcnr.h"
#include "platform/pmmenu.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr ULONG DirectoryRefreshTimer = 22222;
constexpr ULONG DriveListRefreshTimer = 22223;

void Unmark(USHORT item) {
    WinSendMsg(AppState.menuBar, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE), MPFROM2SHORT(MIA_CHECKED, 0));
}

void StartRefreshTimers() {
    if (AppState.dirRefreshSeconds)
        WinStartTimer(AppState.anchorBlock, AppState.clientWindow, DirectoryRefreshTimer,
                      AppState.dirRefreshSeconds * 1000);
    if (AppState.driveRefreshSeconds)
        WinStartTimer(AppState.anchorBlock, AppState.clientWindow, DriveListRefreshTimer,
                      AppState.driveRefreshSeconds * 1000);
}

void MakeObjectWindow(HAB hab) {
    WinRegisterClass(hab, "DVObject", ObjectWindowProc, 0, 0);
    HWND object = WinCreateWindow(HWND_OBJECT, "DVObject", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 50, nullptr, nullptr);
    AppState.objectWindow = object;
    WinSetWindowULong(AppState.frameWindow, QWL_USER, object);
}

// Whether name begins with prefix, letters compared without case.
bool StartsWithIgnoringCase(const char* name, const char* prefix) {
    for (; *prefix; ++name, ++prefix)
        if (toupper((unsigned char)*name) != toupper((unsigned char)*prefix)) return false;
    return true;
}

PRECORDCORE QueryRecord(HWND container, PRECORDCORE from, USHORT command) {
    return (PRECORDCORE)WinSendMsg(container, CM_QUERYRECORD, from, MPFROM2SHORT(command, CMA_ITEMORDER));
}

// Brings the record into view the way the container's own keys would.
void BringIntoView(HWND container, FileRecord* match, ULONG viewAttributes) {
    RECTL viewport, item;
    if (!WinSendMsg(container, CM_QUERYVIEWPORTRECT, &viewport, MPFROM2SHORT(2, FALSE))) return;
    QUERYRECORDRECT q{};
    q.cb = sizeof q;
    q.pRecord = &match->core;
    q.fRightSplitWindow = FALSE;
    q.fsExtent = CMA_ICON | CMA_TEXT;
    if (!WinSendMsg(container, CM_QUERYRECORDRECT, &item, &q)) return;
    if (viewAttributes & (CV_FLOW | CV_TEXT)) {
        WinPostMsg(container, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_DOWN));
        WinPostMsg(container, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_UP));
        WinPostMsg(container, CM_SETRECORDEMPHASIS, match, MPFROM2SHORT(TRUE, CRA_CURSORED));
    } else if ((viewAttributes & CV_DETAIL) && item.yBottom < 32) {
        LONG half = (viewport.yTop - viewport.yBottom) / 2;
        const LONG amounts[] = {1, (LONG)labs(item.yBottom), -1, half};
        for (LONG amount : amounts)
            WinPostMsg(container, CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(amount));
    }
}

} // namespace

void RunRefreshList() {
    AppState.stateFlags &= ~FileListReady;
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    AppState.stateFlags |= FileListReady;
}

void RunStartup(TaskRequest* request) {
    DosSetDefaultDisk(AppState.startupDrive);
    DosSetCurrentDir(AppState.startupPath);
    if (!(AppState.attributeFilter & 0x02)) Unmark(4211);
    if (!(AppState.attributeFilter & 0x04)) Unmark(4210);
    if (AppState.toolBarPos & 0x02) Unmark(4402);
    LoadSettings();
    StartRefreshTimers();
    RefreshVolumeLabels(3, false);
    MakeObjectWindow(request->anchorBlock);
    QMSG q;
    while (WinGetMsg(request->anchorBlock, &q, 0, 0, 0)) WinDispatchMsg(request->anchorBlock, &q);
}

void RunScroll(bool down) {
    HWND container = AppState.fileContainer;
    auto* cursored = (PRECORDCORE)WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                             MPFROMSHORT(CRA_CURSORED));
    if (cursored) {
        bool selected = cursored->flRecordAttr & CRA_SELECTED;
        PRECORDCORE neighbour = QueryRecord(container, cursored, down ? CMA_NEXT : CMA_PREV);
        if (neighbour) {
            WinSendMsg(container, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, down ? VK_DOWN : VK_UP));
            WinSendMsg(container, CM_SETRECORDEMPHASIS, neighbour, MPFROM2SHORT(selected, CRA_SELECTED));
        }
    }
    // The lock belongs to the main thread; this release is refused, which
    // keeps the pacing with the main thread.
    DosReleaseMutexSem(AppState.scrollLock);
    AppState.ScrollActive = 0;
}

void RunRestoreCursor(const RestoreCursorRequest* request) {
    HWND container = request->container;
    CNRINFO info{};
    WinSendMsg(container, CM_QUERYCNRINFO, &info, MPFROMSHORT(sizeof info));
    FileRecord* match = nullptr;
    for (auto* r = (FileRecord*)QueryRecord(container, nullptr, CMA_FIRST); r;
         r = (FileRecord*)QueryRecord(container, &r->core, CMA_NEXT))
        if (StartsWithIgnoringCase(r->name, request->name)) {
            match = r;
            break;
        }
    if (match) {
        WinSendMsg(container, CM_SETRECORDEMPHASIS, match, MPFROM2SHORT(TRUE, CRA_CURSORED));
        BringIntoView(container, match, info.flWindowAttr);
    }
    WinSetWindowPos(container, HWND_TOP, 0, 0, 0, 0, SWP_SHOW);
}
