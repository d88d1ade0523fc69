/*
 * Blocks the constructor until a second thread owns the lock; that same thread releases it,
 * because a mutex semaphore belongs to the thread that requested it.
 */
#include "tests/support/busycopy.h"

#include "app/AppState.h"
#include "platform/dossem.h"
#include "platform/dosthread.h"

BusyCopy::BusyCopy() {
    thread_ = std::thread([this] {
        DosRequestMutexSem(AppState.operationLock, SEM_INDEFINITE_WAIT);
        owned_ = true;
        while (!release_) DosSleep(5);
        DosReleaseMutexSem(AppState.operationLock);
    });
    while (!owned_) DosSleep(1);
}

BusyCopy::~BusyCopy() {
    release_ = true;
    thread_.join();
}
