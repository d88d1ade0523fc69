// Ordering records by keys prepared once per record.
#include "panels/SortKeys.h"

#include "panels/SortViews.h"
#include "platform/doschars.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Keys in ascending order whatever the direction: a group in descending
// order keeps its keys inverted, so one comparison serves every order.
struct SortKey {
    ULONGLONG high, low; // the text's first 16 folded bytes, big-endian; a number in high
    PRECORDCORE record;
    ULONG index;     // the record's place before ordering
    UCHAR rank;      // 0 a directory, 1 a file: directories come first
    UCHAR truncated; // the text runs past the 16 bytes (inverted with the keys)
    bool tied;       // truncated before inverting: the comparator settles equal keys
};

// How a sort type keys each group and which comparator settles a tie.
struct Ordering {
    PFNCNRSORT compare;
    PVOID descending;
    ULONG kind; // the ascending sort type 1..4
    bool reverseDirectories, reverseFiles;
};

unsigned char Folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c; }

// A key with a character past ASCII in its bytes: from the first such byte
// on, the folded form (which may differ in length from the text) comes
// from the layer. Answers whether the folded form goes on past the key.
bool RefoldPastAscii(const char* text, unsigned char* bytes, size_t size) {
    size_t first = 0;
    while (static_cast<unsigned char>(text[first]) < 0x80) ++first;
    bool more = false;
    const size_t written = platform::FoldedPrefix(text + first, bytes + first, size - first, &more);
    std::memset(bytes + first + written, 0, size - first - written);
    return more;
}

void PackText(const char* text, SortKey* key) {
    unsigned char bytes[16] = {};
    unsigned char seen = 0; // the bits of every byte: 0x80 marks a character past ASCII
    size_t i = 0;
    for (; i < sizeof bytes && text[i]; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        seen |= c;
        bytes[i] = Folded(c);
    }
    // Of two texts that agree in the 16 bytes, one that ends there comes first.
    key->truncated = i == sizeof bytes && text[i] != '\0';
    if (seen & 0x80) key->truncated = RefoldPastAscii(text, bytes, sizeof bytes);
    key->tied = key->truncated;
    key->high = key->low = 0;
    for (size_t j = 0; j < 8; ++j) {
        key->high = key->high << 8 | bytes[j];
        key->low = key->low << 8 | bytes[j + 8];
    }
}

void PackNumber(ULONGLONG number, SortKey* key) {
    key->high = number;
    key->low = 0;
    key->truncated = 0;
    key->tied = false;
}

// The part of a name after its last dot, a leading dot not counting.
const char* Extension(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot && dot != name ? dot + 1 : "";
}

// The last-write stamp to the minute, the two-digit year in calendar order.
ULONGLONG Stamp(const FileRecord* r) {
    const ULONGLONG year = r->year >= 80 ? r->year : r->year + 100u;
    return year << 32 | ULONGLONG(r->month) << 24 | ULONGLONG(r->day) << 16 | ULONGLONG(r->hour) << 8 | r->minute;
}

void Prepare(const Ordering& o, PRECORDCORE record, ULONG index, SortKey* key) {
    const auto* r = reinterpret_cast<const FileRecord*>(record);
    const bool directory = r->attributes & FILE_DIRECTORY;
    key->rank = directory ? 0 : 1;
    key->index = index;
    key->record = record;
    switch (o.kind) {
    case SortNameAscending: PackText(r->name, key); break;
    case SortAgeAscending: PackNumber(Stamp(r), key); break;
    case SortSizeAscending:
        if (directory)
            PackText(r->name, key);
        else
            PackNumber(r->size, key);
        break;
    case SortExtensionAscending: PackText(directory ? r->name : Extension(r->name), key); break;
    }
    if (directory ? o.reverseDirectories : o.reverseFiles) {
        key->high = ~key->high;
        key->low = ~key->low;
        key->truncated = !key->truncated;
    }
}

inline bool Before(const Ordering& o, const SortKey& a, const SortKey& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (a.truncated != b.truncated) return a.truncated < b.truncated;
    if (a.tied)
        if (SHORT order = o.compare(a.record, b.record, o.descending)) return order < 0;
    return a.index < b.index;
}

Ordering OrderingOf(ULONG sortType) {
    const bool descending = sortType > SortExtensionAscending;
    const ULONG kind = (sortType - 1) % 4 + 1;
    static const PFNCNRSORT comparators[] = {CompareByName, CompareByAge, CompareBySize, CompareByExtension};
    // Name and age reverse both groups; size and extension only the files.
    const bool both = kind == SortNameAscending || kind == SortAgeAscending;
    return Ordering{comparators[kind - 1], reinterpret_cast<PVOID>(uintptr_t(descending)), kind, descending && both,
                    descending};
}

} // namespace

void OrderRecords(const PRECORDCORE* records, ULONG* order, ULONG count, ULONG sortType) {
    for (ULONG i = 0; i < count; ++i) order[i] = i;
    if (sortType < SortNameAscending || sortType > SortExtensionDescending) return;
    const Ordering o = OrderingOf(sortType);
    std::vector<SortKey> keys(count);
    // The records lie far apart and their names elsewhere again: each
    // record is asked for well ahead, and its name once the record is
    // there, so that the reads overlap instead of waiting for memory one
    // by one.
    constexpr ULONG Ahead = 16;
    for (ULONG i = 0; i < count; ++i) {
        if (i + 2 * Ahead < count)
            __builtin_prefetch(&reinterpret_cast<const FileRecord*>(records[i + 2 * Ahead])->name);
        if (i + Ahead < count) __builtin_prefetch(reinterpret_cast<const FileRecord*>(records[i + Ahead])->name);
        Prepare(o, records[i], i, &keys[i]);
    }
    std::sort(keys.begin(), keys.end(), [&o](const SortKey& a, const SortKey& b) { return Before(o, a, b); });
    for (ULONG i = 0; i < count; ++i) order[i] = keys[i].index;
}
