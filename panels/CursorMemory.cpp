#include "panels/CursorMemory.h"

#include "fileops/TaskThread.h"
#include "panels/FileList.h"
#include "platform/pmcnr.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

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

FileRecord* CursoredFileRecord() {
    return (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                   MPFROMSHORT(CRA_CURSORED));
}

void RememberCursoredName() {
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
