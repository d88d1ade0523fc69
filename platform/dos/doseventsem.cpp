/*
 * Provides event semaphores that stay posted until they are reset. A registry maps handles to
 * shared Event objects; each call looks its event up under the registry's lock and then works
 * under the event's own lock. Waiting does not consume a post, so one post releases every current
 * waiter and lets later ones straight through.
 */
#include "platform/doseventsem.h"

#include "platform/bseerr.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct Event {
    std::mutex lock;
    std::condition_variable posted;
    ULONG posts = 0; // posts since the last reset; posted while non-zero
    int waiters = 0;
};

struct Registry {
    std::mutex lock;
    std::map<HEV, std::shared_ptr<Event>> events;
    HEV next = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The shared pointer keeps the event alive for the caller even if DosCloseEventSem erases it
// meanwhile. The registry's lock is released on return, before the caller takes the event's.
std::shared_ptr<Event> Find(HEV hev) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto found = registry.events.find(hev);
    return found == registry.events.end() ? nullptr : found->second;
}

} // namespace

APIRET DosCreateEventSem(PCSZ name, PHEV phev, ULONG, BOOL32 posted) {
    if (!phev) return ERROR_INVALID_PARAMETER;
    if (name) return ERROR_INVALID_NAME;
    auto event = std::make_shared<Event>();
    event->posts = posted ? 1 : 0;
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    HEV hev = registry.next++;
    registry.events[hev] = event;
    *phev = hev;
    return NO_ERROR;
}

APIRET DosPostEventSem(HEV hev) {
    std::shared_ptr<Event> event = Find(hev);
    if (!event) return ERROR_INVALID_HANDLE;
    std::lock_guard guard(event->lock);
    bool already = event->posts != 0;
    // Counted even when already posted, so that DosResetEventSem can report the number of posts.
    ++event->posts;
    event->posted.notify_all();
    return already ? ERROR_ALREADY_POSTED : NO_ERROR;
}

APIRET DosResetEventSem(HEV hev, PULONG pulPostCt) {
    std::shared_ptr<Event> event = Find(hev);
    if (!event) return ERROR_INVALID_HANDLE;
    std::lock_guard guard(event->lock);
    if (pulPostCt) *pulPostCt = event->posts;
    if (event->posts == 0) return ERROR_ALREADY_RESET;
    event->posts = 0;
    return NO_ERROR;
}

APIRET DosWaitEventSem(HEV hev, ULONG timeout) {
    std::shared_ptr<Event> event = Find(hev);
    if (!event) return ERROR_INVALID_HANDLE;
    std::unique_lock guard(event->lock);
    auto isPosted = [&] { return event->posts != 0; };
    // While this is non-zero, DosCloseEventSem answers ERROR_SEM_BUSY.
    ++event->waiters;
    bool got = true;
    if (timeout == SEM_INDEFINITE_WAIT)
        event->posted.wait(guard, isPosted);
    else
        got = event->posted.wait_for(guard, std::chrono::milliseconds(timeout), isPosted);
    --event->waiters;
    return got ? NO_ERROR : ERROR_TIMEOUT;
}

APIRET DosCloseEventSem(HEV hev) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto found = registry.events.find(hev);
    if (found == registry.events.end()) return ERROR_INVALID_HANDLE;
    {
        // Held in a scope of its own: the erase below may destroy the event, and its mutex must be
        // unlocked by then.
        std::lock_guard eventGuard(found->second->lock);
        if (found->second->waiters != 0) return ERROR_SEM_BUSY;
    }
    registry.events.erase(found);
    return NO_ERROR;
}
