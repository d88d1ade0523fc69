/*
 * Reads a directory in batches through one search handle, HandBatch passing the records of each
 * filled buffer to the callback, until the search runs out, fails or the callback declines.
 */
#include "fileops/DirectoryListing.h"

#include "panels/PathText.h"
#include "platform/bseerr.h"

#include <cstring>

namespace {

constexpr ULONG AllEntries = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

bool IsDotEntry(const FILEFINDBUFID& e) { return !strcmp(e.achName, ".") || !strcmp(e.achName, ".."); }

// Hands one batch to each; false when each asked to stop.
bool HandBatch(const char* buffer, ULONG count, const std::function<bool(const FILEFINDBUFID&)>& each) {
    auto* e = reinterpret_cast<const FILEFINDBUFID*>(buffer);
    for (ULONG i = 0; i < count; ++i) {
        if (!IsDotEntry(*e) && !each(*e)) return false;
        // Records are chained by byte offset, so plain pointer increments would miss the next one.
        e = reinterpret_cast<const FILEFINDBUFID*>(reinterpret_cast<const char*>(e) + e->oNextEntryOffset);
    }
    return true;
}

} // namespace

APIRET ListDirectory(const char* directory, char* buffer, const std::function<bool(const FILEFINDBUFID&)>& each) {
    char pattern[CCHMAXPATH + 1];
    if (APIRET rc = JoinPath(pattern, directory, "*.*")) return rc;
    HDIR dir = HDIR_CREATE;
    ULONG count = ListingBatch;
    APIRET rc = DosFindFirst(pattern, &dir, AllEntries, buffer, ListingBufferSize, &count, FIL_IDENTITY);
    // No search is open yet, so nothing needs closing; finding no entry at all counts as success.
    if (rc != NO_ERROR) return rc == ERROR_NO_MORE_FILES ? NO_ERROR : rc;
    while (rc == NO_ERROR && HandBatch(buffer, count, each)) {
        // The last call overwrote count with the number it returned, so the batch size is set
        // again.
        count = ListingBatch;
        rc = DosFindNext(dir, buffer, ListingBufferSize, &count);
    }
    DosFindClose(dir);
    return rc == ERROR_NO_MORE_FILES ? NO_ERROR : rc;
}
