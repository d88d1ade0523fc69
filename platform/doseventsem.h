// Event semaphores (DosCreateEventSem and friends): a flag that threads
// wait for until another thread posts it.
//
// Private semaphores only, as the program uses them (a name gives
// ERROR_INVALID_NAME). Posting sets the semaphore and wakes every waiter;
// it stays posted, letting every later wait through at once, until it is
// reset. Each post is counted, and the reset answers the count.
// - DosPostEventSem on a posted semaphore counts the post and answers
//   ERROR_ALREADY_POSTED.
// - DosResetEventSem on a reset one answers ERROR_ALREADY_RESET.
// - DosWaitEventSem waits up to timeout ms (SEM_INDEFINITE_WAIT: no limit,
//   SEM_IMMEDIATE_RETURN: not at all) and answers ERROR_TIMEOUT when the
//   semaphore stays reset.
// - DosCloseEventSem refuses a semaphore that a thread waits for with
//   ERROR_SEM_BUSY.
// Bad handles give ERROR_INVALID_HANDLE. Every call is safe from any thread.
#pragma once

#include "platform/dossem.h"

typedef HEV* PHEV;

// posted: TRUE makes the semaphore posted from the start.
APIRET DosCreateEventSem(PCSZ name, PHEV phev, ULONG attributes, BOOL32 posted);
APIRET DosPostEventSem(HEV hev);
APIRET DosResetEventSem(HEV hev, PULONG pulPostCt);
APIRET DosWaitEventSem(HEV hev, ULONG timeout);
APIRET DosCloseEventSem(HEV hev);
