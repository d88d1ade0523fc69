/*
 * Reads the file list by asking its container for records through messages, from the first one on,
 * each query passing the record before it, until none comes back. PumpUntil runs the main thread's
 * messages so that a test can wait for the list to reach a state before it looks.
 */
#include "tests/support/filelistprobe.h"

#include "app/AppState.h"
#include "platform/dosthread.h"
#include "platform/pmcnr.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/wait.h"

#include <cstring>

bool PumpUntil(const std::function<bool()>& cond) {
    // Work already queued is done before the first check, so cond doesn't judge an outdated state.
    PumpMessages();
    return WaitUntil(cond, [] {
        DosSleep(10);
        PumpMessages();
    });
}

// The match is exact, case included. The result is the container's own record, not a copy, so
// don't keep it once the list may have changed.
FileRecord* FileListRecord(const char* name) {
    HWND c = AppState.fileContainer;
    for (auto* r = (FileRecord*)WinSendMsg(c, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r;
         r = (FileRecord*)WinSendMsg(c, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        if (strcmp(r->name, name) == 0) return r;
    return nullptr;
}

std::vector<std::string> FileListNames() {
    std::vector<std::string> names;
    HWND c = AppState.fileContainer;
    for (auto* r = (FileRecord*)WinSendMsg(c, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r;
         r = (FileRecord*)WinSendMsg(c, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        names.push_back(r->name);
    return names;
}

std::string CursoredFileName() {
    auto* r = (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                      MPFROMSHORT(CRA_CURSORED));
    return r ? r->name : "";
}
