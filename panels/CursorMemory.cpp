/*
 * Carries the file list's cursor over a refill by name, so that no record pointer has to outlive
 * the refill. RememberCursoredName has to run while the old records are still there;
 * StartRestoreCursor then completes the same AppState request and starts the task, in which
 * RunRestoreCursor looks the name up and moves the cursor.
 */
#include "panels/CursorMemory.h"

#include "fileops/TaskThread.h"
#include "panels/FileList.h"
#include "platform/pmcnr.h"

#include <cstdlib>
#include <cstring>

namespace {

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
        // Down and Up lead back to the record except at the end of the list, where Down stays and
        // Up goes one back. The emphasis message, posted behind the keys, then returns the cursor
        // to the record.
        WinPostMsg(container, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_DOWN));
        WinPostMsg(container, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_UP));
        WinPostMsg(container, CM_SETRECORDEMPHASIS, match, MPFROM2SHORT(TRUE, CRA_CURSORED));
    } else if ((viewAttributes & CV_DETAIL) && item.yBottom < 32) {
        LONG half = (viewport.yTop - viewport.yBottom) / 2;
        // 1 and -1 cancel out. With a viewport from 0 to 400 and yBottom at -500 the steps add up
        // to 700 downwards, which leaves the record at 200, mid-height.
        const LONG amounts[] = {1, (LONG)labs(item.yBottom), -1, half};
        for (LONG amount : amounts)
            WinPostMsg(container, CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(amount));
    }
}

} // namespace

FileRecord* CursoredFileRecord() {
    return (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                   MPFROMSHORT(CRA_CURSORED));
}

void RememberCursoredName() {
    // Without a cursored record the name remembered earlier stays.
    if (FileRecord* r = CursoredFileRecord()) strcpy(AppState.restoreCursorRequest.name, r->name);
}

void StartRestoreCursor() {
    AppState.restoreCursorRequest.code = TaskRestoreCursor;
    AppState.restoreCursorRequest.container = AppState.fileContainer;
    StartTask(&AppState.restoreCursorRequest);
}

void RunRestoreCursor(const RestoreCursorRequest* request) {
    HWND container = request->container;
    CNRINFO info{};
    WinSendMsg(container, CM_QUERYCNRINFO, &info, MPFROMSHORT(sizeof info));
    // One query however long the list: the records' name text (pszText) is
    // searched in item order for the first that begins with the name.
    SEARCHSTRING search{sizeof(SEARCHSTRING), const_cast<PSZ>(request->name), TRUE, FALSE, CV_TEXT};
    auto* match = (FileRecord*)WinSendMsg(container, CM_SEARCHSTRING, &search, MPFROMLONG(CMA_FIRST));
    if (match) {
        WinSendMsg(container, CM_SETRECORDEMPHASIS, match, MPFROM2SHORT(TRUE, CRA_CURSORED));
        BringIntoView(container, match, info.flWindowAttr);
    }
    // Done without a match too. With SWP_SHOW alone the zero position and size are ignored.
    WinSetWindowPos(container, HWND_TOP, 0, 0, 0, 0, SWP_SHOW);
}
