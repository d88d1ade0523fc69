// Atomic replacement of a small file, shared by the profile and the desktop
// launcher writers.
//
// WriteFileAtomically writes the bytes to a hidden temporary file in the
// target's folder, flushes it to disk, gives it the mode, renames it over
// the target and flushes the folder. A crash or kill at any moment leaves
// either the old file or the new one whole, never a mix; at worst a hidden
// temporary file (".NAME.XXXXXX") stays behind. Returns 0 or an errno value;
// with replace false an existing target stays and the result is EEXIST.
//
// How a leftover is told from a write in progress: the writer holds an
// exclusive lock (flock) on its temporary file from the moment it has made
// it until the file is renamed or removed, and the kernel drops that lock
// when the writer ends, killed or not. A temporary file that can be locked
// therefore has no writer any more, whichever copy of the program, on this
// machine or another one sharing the folder, made it; a process number in
// the name could not say that (numbers are reused, and mean nothing on
// another machine). Only the moment between making the file and locking it
// is open: a file taken away then makes that write fail, which its writer
// reports, never a half-written target.
#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

int WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode, bool replace = true);

// Removes the temporary files (".NAME.XXXXXX") beside path whose writers are
// no longer running; answers how many it removed.
int RemoveStaleTemporaries(const std::string& path);

} // namespace platform
