/*
 * Scrolls the file list one record at a time during a sweep, carrying the selection along.
 * ScrollForSweep paces the requests with a mutex and hands each one to a task, and RunScroll moves
 * the cursor through container messages.
 */
#include "panels/SweepScroll.h"

#include "app/AppState.h"
#include "fileops/TaskThread.h"
#include "platform/bseerr.h"
#include "platform/dossem.h"
#include "platform/pmcnr.h"

void ScrollForSweep(bool down) {
    PID pid = 0;
    TID tid = 0;
    ULONG count = 0;
    DosQueryMutexSem(AppState.scrollLock, &pid, &tid, &count);
    // A held lock is only released here, so the call after a started scroll starts none.
    if (count) {
        DosReleaseMutexSem(AppState.scrollLock);
        return;
    }
    if (DosRequestMutexSem(AppState.scrollLock, SEM_IMMEDIATE_RETURN) != NO_ERROR) return;
    AppState.ScrollActive = 1;
    AppState.scrollRequest.code = down ? TaskScrollDown : TaskScrollUp;
    StartTask(&AppState.scrollRequest);
}

void RunScroll(bool down) {
    HWND container = AppState.fileContainer;
    auto* cursored =
        (PRECORDCORE)WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST), MPFROMSHORT(CRA_CURSORED));
    if (cursored) {
        bool selected = cursored->flRecordAttr & CRA_SELECTED;
        // Fetched before the key below moves the cursor.
        auto* neighbour = (PRECORDCORE)WinSendMsg(container, CM_QUERYRECORD, cursored,
                                                  MPFROM2SHORT(down ? CMA_NEXT : CMA_PREV, CMA_ITEMORDER));
        if (neighbour) {
            WinSendMsg(container, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, down ? VK_DOWN : VK_UP));
            // Sent after the key, so the neighbour ends with the selection state the cursored
            // record had.
            WinSendMsg(container, CM_SETRECORDEMPHASIS, neighbour, MPFROM2SHORT(selected, CRA_SELECTED));
        }
    }
    // The lock belongs to the main thread; this release is refused, which
    // keeps the pacing with the main thread.
    DosReleaseMutexSem(AppState.scrollLock);
    AppState.ScrollActive = 0;
}
