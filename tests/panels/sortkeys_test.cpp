// Ordering by prepared keys gives exactly the order of a stable sort with
// the sort type's comparator: on names that agree past the 16 bytes of the
// key, names of exactly 16 bytes, names equal but for case, extensions,
// sizes and stamps with many ties, in all eight orders.
#include "panels/SortKeys.h"
#include "panels/SortViews.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

const PFNCNRSORT Comparators[] = {CompareByName, CompareByAge, CompareBySize, CompareByExtension};

// The names of the records the tests make, as a list keeps them.
NameStore names;

FileRecord MakeRecord(const std::string& name, ULONGLONG size, USHORT year, UCHAR month, UCHAR minute) {
    FileRecord r{};
    r.name = names.Keep(name.c_str(), name.size());
    r.attributes = name.back() == '\\' ? FILE_DIRECTORY : FILE_ARCHIVED;
    r.size = r.attributes & FILE_DIRECTORY ? 0 : size;
    r.year = year;
    r.month = month;
    r.day = 1;
    r.hour = 12;
    r.minute = minute;
    return r;
}

std::vector<std::string> NamesInOrder(std::vector<PRECORDCORE> records) {
    std::vector<std::string> names;
    for (PRECORDCORE r : records) names.push_back(reinterpret_cast<FileRecord*>(r)->name);
    return names;
}

// The two orders of the records for a sort type: by keys, and by the
// comparator in a stable sort.
void ExpectSameOrder(std::vector<FileRecord>& records, ULONG sortType) {
    std::vector<PRECORDCORE> given;
    for (FileRecord& r : records) given.push_back(&r.core);
    std::vector<ULONG> order(given.size());
    OrderRecords(given.data(), order.data(), ULONG(given.size()), sortType);
    std::vector<PRECORDCORE> byKeys;
    for (ULONG i : order) byKeys.push_back(given[i]);

    std::vector<PRECORDCORE> byComparator = given;
    const PFNCNRSORT compare = Comparators[(sortType - 1) % 4];
    PVOID descending = reinterpret_cast<PVOID>(uintptr_t(sortType > SortExtensionAscending));
    std::stable_sort(byComparator.begin(), byComparator.end(),
                     [&](PRECORDCORE a, PRECORDCORE b) { return compare(a, b, descending) < 0; });
    EXPECT_EQ(NamesInOrder(byKeys), NamesInOrder(byComparator)) << "sort type " << sortType;
}

TEST(SortKeys, NamesAroundTheSixteenBytesOfTheKeyOrderAsTheComparatorSays) {
    std::vector<FileRecord> records = {
        MakeRecord("ABCDEFGHIJKLMNOP", 5, 95, 3, 7),            // exactly 16 bytes
        MakeRecord("abcdefghijklmnop.txt", 5, 95, 3, 7),        // the same 16 bytes and more
        MakeRecord("ABCDEFGHIJKLMNOPQ", 6, 95, 3, 7),           // one byte more
        MakeRecord("abcdefghijklmnopq", 6, 95, 3, 8),           // the same but for case
        MakeRecord("IMG_20230101_120000.JPG", 7, 3, 1, 0),      // long shared stems
        MakeRecord("IMG_20230101_115959.jpg", 7, 3, 1, 0),      //
        MakeRecord("IMG_20230101_1200001.jpg", 8, 3, 1, 0),     //
        MakeRecord("ABCDEFGHIJKLMNOP\\", 0, 99, 1, 0),          // directories of the same stems
        MakeRecord("abcdefghijklmnopqrst\\", 0, 99, 1, 0),      //
        MakeRecord("..\\", 0, 80, 1, 0),                        // the parent entry
        MakeRecord("_under", 1, 0, 1, 0),                       // an underscore sorts before letters
        MakeRecord(".profile", 1, 79, 12, 59),                  // only a leading dot: no extension
        MakeRecord("x.a.very.long.extension.here", 2, 1, 1, 1), //
        MakeRecord("y.A.VERY.LONG.EXTENSION.HERE", 2, 1, 1, 1), //
        MakeRecord("\xc3\xa9t\xc3\xa9.txt", 3, 50, 6, 30),      // letters past ASCII folded
        MakeRecord("\xc3\x89T\xc3\x89.TXT", 3, 50, 6, 30),      // the same but for case
        MakeRecord("\xc3\x89t\xe9.txt", 3, 50, 6, 31),          // not UTF-8: bytes by their value
        MakeRecord("abcdefghijklmno\xc3\x84x", 4, 95, 3, 7),    // a letter across the 16 bytes
        MakeRecord("ABCDEFGHIJKLMNO\xc3\xa4", 4, 95, 3, 7),     //
        MakeRecord("\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84", 4, 95, 3,
                   7), // 16 bytes of letters
        MakeRecord("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4.txt", 4, 95, 3, 7),
        MakeRecord("x.\xce\xa9mega", 2, 1, 1, 1), // extensions fold too
        MakeRecord("y.\xcf\x89MEGA", 2, 1, 1, 1), //
    };
    for (ULONG sortType = SortNameAscending; sortType <= SortExtensionDescending; ++sortType)
        ExpectSameOrder(records, sortType);
}

TEST(SortKeys, RandomListingsWithManyTiesOrderAsTheComparatorSays) {
    std::mt19937 random(20);
    const char* const stems[] = {"", "a", "A", "file", "FILE", "IMG_20230101_", "img_20230101_", "0123456789abcdef"};
    const char* const extensions[] = {"", ".txt", ".TXT", ".c", ".tar.gz", "."};
    for (int round = 0; round < 20; ++round) {
        std::vector<FileRecord> records;
        for (int i = 0; i < 300; ++i) {
            std::string name = stems[random() % 8];
            for (int n = int(random() % 4); n > 0; --n) name += char("aBz_9."[random() % 6]);
            name += extensions[random() % 6];
            if (name.empty()) name = "n";
            if (random() % 5 == 0) name += "\\";
            records.push_back(MakeRecord(name, random() % 4, USHORT(random() % 3 ? 95 : 5), UCHAR(1 + random() % 2),
                                         UCHAR(random() % 2)));
        }
        for (ULONG sortType = SortNameAscending; sortType <= SortExtensionDescending; ++sortType)
            ExpectSameOrder(records, sortType);
    }
}

TEST(SortKeys, AnUnknownSortTypeKeepsTheOrder) {
    std::vector<FileRecord> records = {MakeRecord("b", 1, 95, 1, 0), MakeRecord("a", 2, 95, 1, 0)};
    PRECORDCORE given[] = {&records[0].core, &records[1].core};
    ULONG order[2];
    for (ULONG sortType : {0u, 9u}) {
        OrderRecords(given, order, 2, sortType);
        EXPECT_EQ(order[0], 0u);
        EXPECT_EQ(order[1], 1u);
    }
}

} // namespace
