/*
 * Starts detached threads and gives each a small number of its own, kept in thread-local storage,
 * which other services can use to tell threads apart. The creator draws the number and hands it
 * over in a heap block that the new thread frees.
 */
#include "platform/dosthread.h"

#include "platform/bseerr.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const size_t kMinimumStack = 1 << 20;

// Starts at 2 because 1 is the main thread's.
std::atomic<TID> nextTid{2};
thread_local TID currentTid = 0;

struct Start {
    PFNTHREAD pfn;
    PVOID arg;
    TID tid;
};

void* RunThread(void* raw) {
    Start start = *static_cast<Start*>(raw);
    delete static_cast<Start*>(raw);
    currentTid = start.tid;
    start.pfn(start.arg);
    return nullptr;
}

} // namespace

namespace platform {

TID CurrentThreadId() {
    // On the main thread the kernel's thread id equals the process id. A thread not started here
    // draws its number on first asking.
    if (currentTid == 0) currentTid = syscall(SYS_gettid) == getpid() ? 1 : nextTid++;
    return currentTid;
}

} // namespace platform

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, PVOID arg, ULONG flags, ULONG stackSize) {
    if (!ptid || !pfn || flags != CREATE_READY) return ERROR_INVALID_PARAMETER;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return ERROR_NOT_ENOUGH_MEMORY;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, std::max<size_t>(stackSize, kMinimumStack));
    TID tid = nextTid++;
    Start* start = new Start{pfn, arg, tid};
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, RunThread, start);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete start;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *ptid = tid;
    return NO_ERROR;
}

APIRET DosSleep(ULONG milliseconds) {
    timespec wait{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // An interrupted nanosleep writes the remaining time back into wait, so signals do not restart
    // the full sleep.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
    return NO_ERROR;
}
