// Mutex semaphores (DosCreateMutexSem and friends).
//
// A mutex is owned by one thread at a time and counts nested requests of its
// owner, as on OS/2: it is free again after as many releases as requests.
// - DosRequestMutexSem waits up to timeout ms (SEM_INDEFINITE_WAIT: no
//   limit); when the mutex stays owned by another thread it returns
//   ERROR_TIMEOUT, at once for SEM_IMMEDIATE_RETURN.
// - DosReleaseMutexSem from a thread that does not own it is refused with
//   ERROR_NOT_OWNER and changes nothing.
// - DosQueryMutexSem gives the owner's PID and TID (see dosthread.h) and the
//   request count; all three are 0 when the mutex is free.
// - DosCloseMutexSem refuses an owned mutex with ERROR_SEM_BUSY.
// - A named mutex ("\SEM32\NAME", case ignored) also tells running copies
//   apart: its creation takes an exclusive lock on a file in the user's
//   runtime folder ($XDG_RUNTIME_DIR/dovrel, else /tmp/dovrel-UID), held
//   until the mutex is closed or the process ends (a kill included; the lock
//   is not inherited by started programs). While another process holds the
//   name, or this process created it already, creation returns
//   ERROR_DUPLICATE_NAME. Ownership itself is not shared between processes.
//   A name without the \SEM32\ prefix gives ERROR_INVALID_NAME; a runtime
//   folder that cannot be used safely gives ERROR_ACCESS_DENIED.
// Bad handles give ERROR_INVALID_HANDLE. Every call is safe from any thread.
#pragma once

#include "platform/os2def.h"

typedef HMTX* PHMTX;
typedef PID* PPID;
typedef TID* PTID;

#define DC_SEM_SHARED 0x01
#define SEM_INDEFINITE_WAIT ((ULONG)-1)
#define SEM_IMMEDIATE_RETURN 0

// name: NULL for a private mutex. owned: TRUE makes the caller its owner.
APIRET DosCreateMutexSem(PCSZ name, PHMTX phmtx, ULONG attributes, BOOL32 owned);
APIRET DosRequestMutexSem(HMTX hmtx, ULONG timeout);
APIRET DosReleaseMutexSem(HMTX hmtx);
APIRET DosQueryMutexSem(HMTX hmtx, PPID ppid, PTID ptid, PULONG pcount);
APIRET DosCloseMutexSem(HMTX hmtx);
