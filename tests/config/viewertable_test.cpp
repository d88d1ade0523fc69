// The viewer table: the conversion of the older 13-byte viewer slots.
#include "config/ViewerTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Slots(const std::vector<std::string>& texts, size_t slot) {
    std::string bytes;
    for (const std::string& t : texts) {
        std::string s = t;
        s.resize(slot, '\0');
        bytes += s;
    }
    return bytes;
}

TEST(ViewerTable, ConversionCopiesEachOldSlotToTheStartOfItsNewSlot) {
    std::string old = Slots({"A.EXE", "BBBBBBBBBBBB"}, 13) + "xyz"; // a remainder is not a slot
    char* table = ConvertViewerNames(old.data(), ULONG(old.size()));
    EXPECT_STREQ(table, "A.EXE");
    EXPECT_EQ(std::string(table + 51, 13), std::string("BBBBBBBBBBBB\0", 13));
    EXPECT_EQ(table[51 + 13], '\0');
    EXPECT_EQ(table[102], '\0');
    delete[] table;
}

} // namespace
