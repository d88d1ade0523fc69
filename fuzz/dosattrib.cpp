// The user.DOSATTRIB value: whatever reads rewrites, for any attribute word,
// to a value that reads in the same version with that word, and rewriting it
// back gives the value the first rewrite of that word gave.
#include "platform/dos/dosattribvalue_p.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t word;
    memcpy(&word, data, 4);
    std::string old(reinterpret_cast<const char*>(data) + 4, size - 4);
    DosAttribValue parsed;
    bool read = ParseDosAttribValue(old.data(), old.size(), &parsed);
    std::string rewritten;
    if (RewriteDosAttribValue(old, word, &rewritten) != read) abort();
    if (!read) return 0;
    DosAttribValue again;
    if (!ParseDosAttribValue(rewritten.data(), rewritten.size(), &again)) abort();
    if (again.version != parsed.version || again.attrib != word) abort();
    if (old.size() - parsed.recordAt != rewritten.size() - again.recordAt && parsed.version != kDosAttribHexOnly)
        abort();
    std::string back, twice;
    if (!RewriteDosAttribValue(rewritten, parsed.attrib, &back) || !RewriteDosAttribValue(back, word, &twice) ||
        twice != rewritten)
        abort();
    return 0;
}
