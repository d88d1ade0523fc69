// Background task threads, the OperationLock and the ScrollLock.
#pragma once

#include "app/AppState.h"

// Task codes.
constexpr ULONG TaskRefreshList = 1;
constexpr ULONG TaskStartup = 3;
constexpr ULONG TaskCopyMove = 4;
constexpr ULONG TaskScrollDown = 5;
constexpr ULONG TaskScrollUp = 6;
constexpr ULONG TaskRestoreCursor = 7;

// Starts a task thread on a request block (its code says which work).
// Returns 0, or the return code when the thread could not be started.
APIRET StartTask(TaskRequest* request);
APIRET StartTask(CopyMoveRequest* request);
APIRET StartTask(RestoreCursorRequest* request);
// Fills the copy/move request, starts the task, gives the focus back to the
// active pane's container.
void StartCopyMove(const char* renamePattern, const char* destination, USHORT copyOption,
                   USHORT destinationLength, USHORT operation, HWND sourceContainer);
// One mouse movement of a selection sweep near the file list's lower
// (down) or upper edge: starts a scroll task on every second such movement,
// paced by the ScrollLock, which only the main thread owns.
void ScrollForSweep(bool down);
// True while a copy or move owns the OperationLock.
bool OperationBusy();
// The "Please Wait!" box.
void ShowOperationBusy();
