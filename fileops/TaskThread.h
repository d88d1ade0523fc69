// Background task threads and the OperationLock; the task codes.
#pragma once

#include "app/AppState.h"

// Task codes.
constexpr ULONG TaskRefreshList = 1;
constexpr ULONG TaskStartup = 3;
constexpr ULONG TaskCopyMove = 4;
constexpr ULONG TaskScrollDown = 5;
constexpr ULONG TaskScrollUp = 6;
constexpr ULONG TaskRestoreCursor = 7;

// The work of the start-up task belongs to the start-up (app/), which the
// task threads do not know: start-up names it here before it starts the
// task. A TaskStartup request before that ends its thread at once.
void SetStartupWork(void (*work)(TaskRequest* request));
// Starts a task thread on a request block (its code says which work).
// Returns 0, or the return code when the thread could not be started.
APIRET StartTask(TaskRequest* request);
APIRET StartTask(CopyMoveRequest* request);
APIRET StartTask(RestoreCursorRequest* request);
// Takes the snapshot of what the operation works on (the drag's single
// record in single-record mode, which ends here, else the selected records
// of sourceContainer), then StartCopyMoveOf.
void StartCopyMove(const char* renamePattern, const char* destination, USHORT copyOption, USHORT destinationLength,
                   USHORT operation, HWND sourceContainer);
// Fills the copy/move request with a snapshot taken earlier (a dialog takes
// it when it opens; the task owns it from here), starts the task and gives
// the focus back to the active pane's container. The request also notes
// the other copy of the program to tell at the end, when a render request
// asked for the work. A task that cannot start is reported.
void StartCopyMoveOf(SelectionSnapshot* snapshot, const char* renamePattern, const char* destination, USHORT copyOption,
                     USHORT destinationLength, USHORT operation);
// True while a copy or move owns the OperationLock.
bool OperationBusy();
// The "Please Wait!" box; while one is up, no second one.
void ShowOperationBusy();
