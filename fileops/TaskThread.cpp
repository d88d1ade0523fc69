// TaskThread: the one thread procedure of every background task, with the
// request kinds it serves and the OperationLock of copies and moves. The
// work of each kind lives with its owner: the file list's tasks in panels/,
// the copy/move engine here, the start-up task in app/.
//
// Each started task works on its own copy of the request block, so a copy or
// move waiting for the OperationLock keeps its own parameters even when a
// later request of the same kind overwrites the block.
#include "fileops/TaskThread.h"

#include "fileops/CopyMoveEngine.h"
#include "fileops/ReportError.h"
#include "fileops/SelectionSnapshot.h"
#include "panels/CursorMemory.h"
#include "panels/FileList.h"
#include "panels/SweepScroll.h"
#include "platform/bseerr.h"
#include "platform/dossem.h"
#include "platform/dosthread.h"
#include "platform/pmmsgbox.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

void (*startupWork)(TaskRequest* request) = nullptr;

template <typename Request>
Request* CopyOf(const Request* request) {
    auto* copy = static_cast<Request*>(malloc(sizeof(Request)));
    if (copy) memcpy(copy, request, sizeof(Request));
    return copy;
}

// The copy/move request owns copies of its texts too, and takes over the
// snapshot from the block.
CopyMoveRequest* CopyOfCopyMove(CopyMoveRequest* request) {
    CopyMoveRequest* copy = CopyOf(request);
    if (!copy) {
        FreeSelectionSnapshot(request->snapshot);
        request->snapshot = nullptr;
        return nullptr;
    }
    copy->renamePattern = request->renamePattern ? strdup(request->renamePattern) : nullptr;
    copy->destination = request->destination ? strdup(request->destination) : nullptr;
    request->snapshot = nullptr;
    return copy;
}

void FreeRequest(TaskRequest* request) {
    if (request->code == TaskCopyMove) {
        auto* cm = reinterpret_cast<CopyMoveRequest*>(request);
        free(const_cast<char*>(cm->renamePattern));
        free(const_cast<char*>(cm->destination));
        FreeSelectionSnapshot(cm->snapshot);
    }
    free(request);
}

void RunCopyMoveTask(CopyMoveRequest* request) {
    DosRequestMutexSem(AppState.operationLock, SEM_INDEFINITE_WAIT);
    RunCopyMove(request);
    DosReleaseMutexSem(AppState.operationLock);
}

void Work(TaskRequest* request) {
    switch (request->code) {
    case TaskRefreshList: RunRefreshList(); break;
    case TaskStartup:
        if (startupWork) startupWork(request);
        break;
    case TaskCopyMove: RunCopyMoveTask(reinterpret_cast<CopyMoveRequest*>(request)); break;
    case TaskScrollDown: RunScroll(true); break;
    case TaskScrollUp: RunScroll(false); break;
    case TaskRestoreCursor: RunRestoreCursor(reinterpret_cast<RestoreCursorRequest*>(request)); break;
    }
}

bool KnownCode(ULONG code) { return code == TaskRefreshList || (code >= TaskStartup && code <= TaskRestoreCursor); }

void TaskThreadProc(PVOID arg) {
    auto* request = static_cast<TaskRequest*>(arg);
    if (KnownCode(request->code)) {
        request->anchorBlock = WinInitialize(0);
        request->messageQueue = WinCreateMsgQueue(request->anchorBlock, 0);
        Work(request);
        WinDestroyMsgQueue(request->messageQueue);
        WinTerminate(request->anchorBlock);
    }
    FreeRequest(request);
}

APIRET Start(TaskRequest* copy) {
    if (!copy) return ERROR_NOT_ENOUGH_MEMORY;
    ULONG code = copy->code;
    // The list counts as being filled from the moment its refill is asked
    // for, not only once the new thread runs: the directory was emptied
    // already, and an update in place meanwhile would add records that
    // the refill adds again.
    if (code == TaskRefreshList) AppState.stateFlags &= ~FileListReady;
    TID tid;
    APIRET rc = DosCreateThread(&tid, TaskThreadProc, copy, CREATE_READY, 8192);
    if (rc != NO_ERROR) {
        // A scroll task that never runs must not leave the refresh blocked,
        // nor a refill that never runs the list.
        if (code == TaskScrollDown || code == TaskScrollUp) AppState.ScrollActive = 0;
        if (code == TaskRefreshList) AppState.stateFlags |= FileListReady;
        FreeRequest(copy);
    }
    return rc;
}

} // namespace

void SetStartupWork(void (*work)(TaskRequest* request)) { startupWork = work; }

APIRET StartTask(TaskRequest* request) {
    // The copy/move and restore-cursor kinds carry more than the header; they
    // come through their own overloads.
    if (request->code == TaskCopyMove || request->code == TaskRestoreCursor) return ERROR_INVALID_PARAMETER;
    return Start(CopyOf(request));
}

APIRET StartTask(CopyMoveRequest* request) { return Start(reinterpret_cast<TaskRequest*>(CopyOfCopyMove(request))); }

APIRET StartTask(RestoreCursorRequest* request) { return Start(reinterpret_cast<TaskRequest*>(CopyOf(request))); }

void StartCopyMove(const char* renamePattern, const char* destination, USHORT copyOption, USHORT destinationLength,
                   USHORT operation, HWND sourceContainer) {
    DropRequest& drop = AppState.dropRequest;
    auto* single = drop.singleRecord ? static_cast<const FileRecord*>(drop.record) : nullptr;
    SelectionSnapshot* snapshot = TakeSelectionSnapshot(sourceContainer, single);
    drop.singleRecord = 0;
    StartCopyMoveOf(snapshot, renamePattern, destination, copyOption, destinationLength, operation);
}

void StartCopyMoveOf(SelectionSnapshot* snapshot, const char* renamePattern, const char* destination, USHORT copyOption,
                     USHORT destinationLength, USHORT operation) {
    if (!snapshot) {
        ReportError(AppState.frameWindow, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    const DropRequest& drop = AppState.dropRequest;
    CopyMoveRequest& r = AppState.copyMoveRequest;
    r.code = TaskCopyMove;
    r.anchorBlock = 0;
    r.messageQueue = 0;
    r.renamePattern = renamePattern;
    r.destination = destination;
    r.copyOption = copyOption;
    r.destinationLength = destinationLength;
    r.operation = operation;
    r.sourceContainer = snapshot->container;
    r.snapshot = snapshot;
    r.notifyWindow = (drop.flags & DropFromOtherInstance) ? drop.notifyWindow : 0;
    if (APIRET rc = StartTask(&r)) ReportError(AppState.frameWindow, rc);
    WinSetFocus(HWND_DESKTOP, AppState.activePane);
}

bool OperationBusy() {
    PID pid = 0;
    TID tid = 0;
    ULONG count = 0;
    if (DosQueryMutexSem(AppState.operationLock, &pid, &tid, &count) != NO_ERROR) return false;
    return count != 0;
}

void ShowOperationBusy() {
    // The box runs a message loop of its own, in which the directory timer
    // goes on ticking: while it is up, a further refusal adds no second box.
    static std::atomic<bool> shown{false};
    if (shown.exchange(true)) return;
    WinMessageBox(HWND_DESKTOP, AppState.frameWindow, "Copy/Move Operation currently in progress!\n", "Please Wait!", 0,
                  MB_OK | MB_ERROR);
    shown = false;
}
