#include "panels/NameStore.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t BlockSize = size_t(64) << 10;

} // namespace

NameStore::~NameStore() { Clear(); }

// A text longer than a block gets a block of its own; the block being
// filled stays the one new texts go to.
char* NameStore::Room(size_t bytes) {
    if (bytes <= left) {
        char* at = free;
        free += bytes;
        left -= bytes;
        return at;
    }
    const size_t size = bytes > BlockSize ? bytes : BlockSize;
    auto* block = static_cast<char*>(std::malloc(size));
    if (!block) return nullptr;
    blocks.push_back(block);
    if (size == BlockSize) {
        free = block + bytes;
        left = size - bytes;
    }
    return block;
}

char* NameStore::Keep(const char* text, size_t length, const char* suffix) {
    const size_t extra = std::strlen(suffix);
    char* copy = Room(length + extra + 1);
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    std::memcpy(copy + length, suffix, extra);
    copy[length + extra] = '\0';
    return copy;
}

void NameStore::Clear() {
    for (char* block : blocks) std::free(block);
    blocks.clear();
    free = nullptr;
    left = 0;
}
