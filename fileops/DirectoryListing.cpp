/*
 * Opens directories into shared holders and feeds their entries to a callback, batch by batch. A
 * failed open returns its code and leaves *held unchanged, so only an open handle gets an owner.
 */
#include "fileops/DirectoryListing.h"

#include "platform/bseerr.h"

namespace {

constexpr ULONG AllEntries = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

// Hands one batch to each; false when each asked to stop.
bool HandBatch(const char* buffer, ULONG count, const std::function<bool(const FILEFINDBUFID&)>& each) {
    auto* e = reinterpret_cast<const FILEFINDBUFID*>(buffer);
    for (ULONG i = 0; i < count; ++i) {
        if (!each(*e)) return false;
        // Entries differ in length, so the step is the offset stored in each; count, not that
        // offset, ends the loop.
        e = reinterpret_cast<const FILEFINDBUFID*>(reinterpret_cast<const char*>(e) + e->oNextEntryOffset);
    }
    return true;
}

SharedDirectory Held(HOPENDIR handle) { return SharedDirectory(new HeldDirectory(handle)); }

} // namespace

APIRET HoldDirectory(PCSZ path, SharedDirectory* held) {
    HOPENDIR handle;
    if (APIRET rc = DosOpenDir(path, &handle)) return rc;
    *held = Held(handle);
    return NO_ERROR;
}

APIRET HoldSubdirectory(const SharedDirectory& parent, PCSZ name, SharedDirectory* held) {
    HOPENDIR handle;
    if (APIRET rc = DosOpenDirAt(parent->handle, name, &handle)) return rc;
    *held = Held(handle);
    return NO_ERROR;
}

APIRET ListDirectory(HOPENDIR directory, char* buffer, const std::function<bool(const FILEFINDBUFID&)>& each) {
    HDIR dir = HDIR_CREATE;
    ULONG count = ListingBatch;
    APIRET rc = DosFindFirstAt(directory, &dir, AllEntries, buffer, ListingBufferSize, &count, FIL_IDENTITY);
    if (rc != NO_ERROR) return rc == ERROR_NO_MORE_FILES ? NO_ERROR : rc;
    while (rc == NO_ERROR && HandBatch(buffer, count, each)) {
        // DosFindNext overwrites count with the number returned: without the reset, a batch of 3
        // would cap the next one at 3.
        count = ListingBatch;
        rc = DosFindNext(dir, buffer, ListingBufferSize, &count);
    }
    DosFindClose(dir);
    // After an early stop rc is still NO_ERROR from the last batch read.
    return rc == ERROR_NO_MORE_FILES ? NO_ERROR : rc;
}
