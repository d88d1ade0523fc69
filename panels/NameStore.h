// NameStore: the texts of a container's records (their names and the
// directory each level was listed in), kept in blocks of 64 KiB so that a
// listing of a million entries costs a few hundred allocations and no
// record carries a buffer of the longest path. A text stays where it is
// until Clear, which the owner calls once no record points into the store
// (after removing and freeing all of them); a record freed alone leaves
// its text until then. The store has no lock: its owner fills it on one
// thread at a time, as it fills the container.
#pragma once

#include <cstddef>
#include <vector>

class NameStore {
public:
    NameStore() = default;
    NameStore(const NameStore&) = delete;
    NameStore& operator=(const NameStore&) = delete;
    ~NameStore();

    // Copies the length bytes of text, then suffix, and a NUL; answers the
    // copy, or null when memory runs out.
    char* Keep(const char* text, size_t length, const char* suffix = "");
    // Frees every text.
    void Clear();

private:
    char* Room(size_t bytes);

    std::vector<char*> blocks;
    char* free = nullptr; // the unused end of the last block
    size_t left = 0;      // its bytes
};
