// The profile text: whatever parses must write back as text that parses to
// the same profile, and that text must write back unchanged.
#include "platform/prf/profileformat_p.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ProfileData first;
    if (!platform::ParseProfile(std::string(reinterpret_cast<const char*>(data), size), first)) return 0;
    std::string text = platform::SerialiseProfile(first);
    platform::ProfileData second;
    if (!platform::ParseProfile(text, second) || second != first) abort();
    if (platform::SerialiseProfile(second) != text) abort();
    return 0;
}
