// One directory listed whole for the walks over trees: every entry but "."
// and "..", hidden and system ones and subdirectories included, each as the
// host stores it (a symbolic link with FILE_LINK, never followed), read in
// batches of 100 into a buffer the caller keeps for the whole walk.
#pragma once

#include "platform/dosfind.h"

#include <functional>

constexpr ULONG ListingBatch = 100;
constexpr ULONG ListingBufferSize = ListingBatch * sizeof(FILEFINDBUFID);

// Calls each(entry) for the entries of directory ("C:\DIR", or "C:\" for a
// root) in the order the file system gives them; each answers false to stop
// early. Returns 0 when the listing went to its end (or was stopped), or
// the code with which it failed at its start or on the way (206 when the
// directory's search path would pass the path limit). buffer holds
// ListingBufferSize bytes, 8-byte aligned.
APIRET ListDirectory(const char* directory, char* buffer, const std::function<bool(const FILEFINDBUFID&)>& each);
