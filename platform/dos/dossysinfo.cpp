/*
 * Answers one query, the milliseconds of the monotonic clock, which setting the wall clock does
 * not shift.
 */
#include "platform/dossysinfo.h"

#include "platform/bseerr.h"

#include <ctime>

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
    if (iStart != QSV_MS_COUNT || iLast != QSV_MS_COUNT || !pBuf) return ERROR_INVALID_PARAMETER;
    if (cbBuf < sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying, so the product is not computed in time_t.
    const unsigned long long ms = (unsigned long long)now.tv_sec * 1000 + (unsigned long long)now.tv_nsec / 1000000;
    *static_cast<ULONG*>(pBuf) = (ULONG)ms;
    return NO_ERROR;
}
