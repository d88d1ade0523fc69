// The directories of the walks over trees: each held open while the walk
// still needs it, and listed whole.
//
// A walk goes down a tree by open directories, one name at a time, and so
// never builds the whole path of what it reaches: a tree of any depth is
// walked whole, and nothing it names can be reached through a link that
// replaced a directory meanwhile. A directory is held by whoever still
// needs it (the walk listing it, its subdirectories still to be opened)
// and closed when the last of them lets go, so a walk holds a few open
// directories a level, not one for every directory it has seen.
//
// A listing gives every entry but "." and "..", hidden and system ones and
// subdirectories included, each as the host stores it (a symbolic link
// with FILE_LINK, never followed), read in batches of 100 into a buffer
// the caller keeps for the whole walk.
#pragma once

#include "platform/dosdirhandle.h"

#include <functional>
#include <memory>

constexpr ULONG ListingBatch = 100;
constexpr ULONG ListingBufferSize = ListingBatch * sizeof(FILEFINDBUFID);

struct HeldDirectory {
    HOPENDIR handle;
    explicit HeldDirectory(HOPENDIR opened) : handle(opened) {}
    ~HeldDirectory() { DosCloseDir(handle); }
    HeldDirectory(const HeldDirectory&) = delete;
    HeldDirectory& operator=(const HeldDirectory&) = delete;
};
using SharedDirectory = std::shared_ptr<const HeldDirectory>;

// Opens the directory of a drive path ("C:\DIR", "C:\") into *held.
APIRET HoldDirectory(PCSZ path, SharedDirectory* held);
// Opens the subdirectory name of parent (never a link) into *held.
APIRET HoldSubdirectory(const SharedDirectory& parent, PCSZ name, SharedDirectory* held);

// Calls each(entry) for the entries of directory in the order the file
// system gives them; each answers false to stop early. Returns 0 when the
// listing went to its end (or was stopped), or the code with which it
// failed at its start or on the way. buffer holds ListingBufferSize bytes,
// 8-byte aligned.
APIRET ListDirectory(HOPENDIR directory, char* buffer, const std::function<bool(const FILEFINDBUFID&)>& each);
