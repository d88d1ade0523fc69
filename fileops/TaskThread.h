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
// Fills the copy/move request, starts the task, gives the focus back to the
// active pane's container.
void StartCopyMove(const char* renamePattern, const char* destination, USHORT copyOption, USHORT destinationLength,
                   USHORT operation, HWND sourceContainer);
// True while a copy or move owns the OperationLock.
bool OperationBusy();
// The "Please Wait!" box; while one is up, no second one.
void ShowOperationBusy();
