/*
 * Keeps a table that says which host descriptor stands behind each of the handles 0 to 2, so they
 * can be saved, redirected and closed without touching the process's own descriptors. All access
 * goes through slotLock.
 */
#include "platform/dos/stdhandles_p.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

struct Slot {
    int descriptor; // -1: closed
    bool own;       // the process's own descriptor (equal to the handle)
};

std::mutex slotLock;
Slot slots[3] = {{0, true}, {1, true}, {2, true}};
// Handles saved from a slot while it held the process's own descriptor,
// with the standard handle they came from.
std::map<int, HFILE> ownCopies;

bool IsStandard(HFILE handle) { return handle <= 2; }

// Closes only duplicates made by StdHandleRedirect; the process's own descriptors stay open.
void ReleaseSlot(Slot& slot) {
    if (!slot.own && slot.descriptor >= 0) close(slot.descriptor);
}

} // namespace

int StdHandleDescriptor(HFILE handle) {
    if (!IsStandard(handle)) return static_cast<int>(handle);
    std::lock_guard<std::mutex> guard(slotLock);
    return slots[handle].descriptor;
}

// The handle must be 0 to 2, as it indexes slots unchecked. Returns 0 or an errno value.
int StdHandleSave(HFILE standard, int* descriptor) {
    std::lock_guard<std::mutex> guard(slotLock);
    const Slot& slot = slots[standard];
    if (slot.descriptor < 0) return EBADF;
    // The minimum of 3 keeps the copy off the standard numbers.
    int copy = fcntl(slot.descriptor, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) return errno;
    // The system reuses numbers, so an old record under this one must go.
    ownCopies.erase(copy);
    if (slot.own) ownCopies[copy] = standard;
    *descriptor = copy;
    return 0;
}

int StdHandleRedirect(HFILE standard, HFILE from) {
    std::lock_guard<std::mutex> guard(slotLock);
    Slot& slot = slots[standard];
    // Redirecting a slot to its own saved copy restores the original descriptor instead of
    // duplicating it.
    auto saved = ownCopies.find(static_cast<int>(from));
    if (saved != ownCopies.end() && saved->second == standard) {
        ReleaseSlot(slot);
        slot = {static_cast<int>(standard), true};
        return 0;
    }
    int source = IsStandard(from) ? slots[from].descriptor : static_cast<int>(from);
    if (source < 0) return EBADF;
    int copy = fcntl(source, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) return errno;
    // Released only after the copy succeeded, so a failure leaves the slot as it was.
    ReleaseSlot(slot);
    slot = {copy, false};
    return 0;
}

void StdHandleClose(HFILE standard) {
    std::lock_guard<std::mutex> guard(slotLock);
    ReleaseSlot(slots[standard]);
    slots[standard] = {-1, false};
}

void StdHandleForget(int descriptor) {
    std::lock_guard<std::mutex> guard(slotLock);
    ownCopies.erase(descriptor);
}

void StdHandlesForChild(int descriptors[3], bool redirected[3]) {
    std::lock_guard<std::mutex> guard(slotLock);
    for (int i = 0; i < 3; ++i) {
        const Slot& slot = slots[i];
        // Unredirected standard input counts as none and yields -1, whereas unredirected output is
        // still duplicated.
        bool none = slot.descriptor < 0 || (i == 0 && slot.own);
        descriptors[i] = none ? -1 : fcntl(slot.descriptor, F_DUPFD_CLOEXEC, 3);
        redirected[i] = slot.descriptor >= 0 && !slot.own;
    }
}
