// The text form of a profile file, and nothing else: no files, no locks.
//
// A profile is a set of applications, each a set of keys with byte values.
// The file shows one "[application]" line per group and one "key = value"
// line per key. A value that is a text (printable UTF-8 ended by its one
// NUL) is written as "text" and reads back with the NUL; every other value
// (binary words, texts with odd bytes, the empty value) is written as
// hex:... and reads back byte for byte with its exact length. A key that is
// not there is missing; an empty text ("") and an empty binary value (hex:)
// are present. Names keep their bytes too: characters the line form needs
// (%, =, [, ], controls, blanks at the ends) are written as %XX.
#pragma once

#include <map>
#include <string>

namespace platform {

using ProfileKeys = std::map<std::string, std::string>;
using ProfileData = std::map<std::string, ProfileKeys>;

std::string SerialiseProfile(const ProfileData& data);

// False when the text is not a profile this code wrote (or could have).
bool ParseProfile(const std::string& text, ProfileData& out);

} // namespace platform
