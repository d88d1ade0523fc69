// Atomic replacement of a small file, shared by the profile and the desktop
// launcher writers.
//
// WriteFileAtomically writes the bytes to a hidden temporary file in the
// target's folder, flushes it to disk, gives it the mode, renames it over
// the target and flushes the folder. A crash or kill at any moment leaves
// either the old file or the new one whole, never a mix; at worst a hidden
// temporary file (".NAME.XXXXXX") stays behind. Returns 0 or an errno value;
// with replace false an existing target stays and the result is EEXIST.
#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

int WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode, bool replace = true);

} // namespace platform
