// Wildcard names: a pattern and a name (the input split at its first NUL)
// are matched in time that grows gently with their length, so an input of
// at most 200 bytes that runs into the fuzzer's timeout is a slow match. A
// pattern without wildcards matches the name that is itself, and "*" every
// name.
#include "platform/dosfind.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    if (split == std::string::npos) return 0;
    std::string pattern = input.substr(0, split);
    std::string name = input.substr(split + 1);
    name.resize(strlen(name.c_str()));
    Os2PatternMatches(pattern.c_str(), name.c_str());
    Os2PatternMatches(name.c_str(), pattern.c_str());
    if (!name.empty() && !Os2PatternMatches("*", name.c_str())) abort();
    if (name.find_first_of("*?") == std::string::npos && !Os2PatternMatches(name.c_str(), name.c_str())) abort();
    return 0;
}
