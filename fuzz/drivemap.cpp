// The drive map of DOVREL_DRIVES: any text either names a malformed entry of
// its own or maps drives to absolute folders.
#include "platform/drivemap.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string roots[26];
    std::string bad = ParseDriveMap(text, roots);
    if (!bad.empty()) {
        if (text.find(bad) == std::string::npos) abort();
        return 0;
    }
    for (const std::string& root : roots)
        if (!root.empty() && root[0] != '/') abort();
    return 0;
}
