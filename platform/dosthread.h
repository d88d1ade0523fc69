// Threads (DosCreateThread, DosSleep) and thread identifiers.
//
// DosCreateThread starts pfn(arg) on a new thread and returns at once; the
// thread ends when pfn returns and nobody waits for it. The stack is at
// least 1 MiB whatever the caller asks for: host libraries need far more
// than an OS/2 thread did. Returns NO_ERROR and the thread's TID, or
// ERROR_NOT_ENOUGH_MEMORY when the host cannot start another thread (then
// pfn never runs), or ERROR_INVALID_PARAMETER for flags other than
// CREATE_READY.
//
// TIDs are small numbers as on OS/2: the process's main thread is 1, every
// other thread gets the next free number the first time it is asked for
// (a thread made by DosCreateThread at its start). They are never reused.
#pragma once

#include "platform/os2def.h"

typedef void (*PFNTHREAD)(PVOID arg);
typedef TID* PTID;

#define CREATE_READY 0

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, PVOID arg, ULONG flags, ULONG stackSize);
APIRET DosSleep(ULONG milliseconds);

namespace platform {

// The calling thread's TID (what DosQueryMutexSem reports as owner).
TID CurrentThreadId();

} // namespace platform
