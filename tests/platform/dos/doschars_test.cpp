// Characters of names: UTF-8 where a name is valid UTF-8, bytes where it is
// not; cuts on character boundaries; folding of non-ASCII letters beside the
// fixed ASCII folding.
#include "platform/bseerr.h"
#include "platform/doschars.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(DosChars, CountsAndCutsCharactersOfUtf8TextsAndBytesOfOthers) {
    struct Case {
        const char* text;
        bool utf8;
        size_t chars;
        size_t fitIn5; // the bytes kept when 5 bytes are room
    };
    const Case cases[] = {
        {"plain.txt", true, 9, 5},
        {"Gr\u00fc\u00dfe", true, 5, 4},      // "Gr" and "ü" fit, "ß" would be cut
        {"\u20ac\u20ac\u20ac", true, 3, 3},   // three bytes a character
        {"\U0001d11e\U0001d122", true, 2, 4}, // four bytes a character
        {"ab\xc3", false, 3, 3},              // a sequence cut short
        {"Gr\xfc\xdf"
         "e.txt",
         false, 9, 5},                     // Latin-1: every byte a character
        {"\xc3\xa9t\xe9", false, 4, 4},    // one bad byte makes all bytes
        {"\xed\xa0\x80", false, 3, 3},     // a surrogate is no character
        {"\xc0\xaf", false, 2, 2},         // nor an overlong "/"
        {"\xf4\x90\x80\x80", false, 4, 4}, // nor anything past U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::IsUtf8(c.text), c.utf8);
        EXPECT_EQ(platform::CountChars(c.text), c.chars);
        EXPECT_EQ(platform::FitChars(c.text, std::strlen(c.text), 5), c.fitIn5);
    }
    EXPECT_EQ(platform::CharsSpan("Gr\u00fc\u00dfe", 3), 4u);
    EXPECT_EQ(platform::CharsSpan("\xfc\xfc", 5), 2u);
}

TEST(DosChars, FoldsNonAsciiLettersAndKeepsTheAsciiOrder) {
    EXPECT_EQ(platform::CompareFolded("\u00c4pfel", "\u00e4pfel"), 0);
    EXPECT_EQ(platform::CompareFolded("\u03a9mega", "\u03c9MEGA"), 0);
    EXPECT_EQ(platform::CompareFolded("\U00010400x", "\U00010428X"), 0); // a letter of four bytes
    EXPECT_EQ(platform::CompareFolded("README", "readme"), 0);
    EXPECT_LT(platform::CompareFolded("_", "a"), 0); // A-Z fold down, so "_" stays before letters
    EXPECT_LT(platform::CompareFolded("Zebra", "\u00c4pfel"), 0);
    EXPECT_LT(platform::CompareFolded("abc", "abcd"), 0);
    // Only A-Z fold in a text that is not UTF-8; its other bytes count by value.
    EXPECT_NE(platform::CompareFolded("\xc4pfel\xff", "\xe4pfel\xff"), 0);
    EXPECT_EQ(platform::CompareFolded("APFEL\xff", "apfel\xff"), 0);
    EXPECT_GT(platform::CompareFolded("\xe9", "z"), 0);

    unsigned char key[4];
    bool more = false;
    EXPECT_EQ(platform::FoldedPrefix("\u00c4\u00d6\u00dc", key, sizeof key, &more), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 4), "\u00e4\u00f6");
    EXPECT_TRUE(more);
    EXPECT_EQ(platform::FoldedPrefix("AB", key, sizeof key, &more), 2u);
    EXPECT_FALSE(more);

    EXPECT_TRUE(platform::StartsFolded("\u00c4pfel.txt", "\u00e4P", std::strlen("\u00e4P")));
    EXPECT_FALSE(platform::StartsFolded("Apfel.txt", "\u00e4", std::strlen("\u00e4")));
}

TEST(DosChars, MapCaseRaisesLettersOfTheSameLengthOnly) {
    char text[] = "gr\u00fc\u00dfe \u03c9 \u0131 abc";
    ASSERT_EQ(DosMapCase(ULONG(std::strlen(text)), nullptr, text), NO_ERROR);
    // "ß" has no capital of its own; the dotless i's capital is one byte, so it stays.
    EXPECT_STREQ(text, "GR\u00dc\u00dfE \u03a9 \u0131 ABC");
    char bytes[] = "gr\xfc\xdf"
                   "e";
    ASSERT_EQ(DosMapCase(ULONG(std::strlen(bytes)), nullptr, bytes), NO_ERROR);
    EXPECT_STREQ(bytes, "GR\xfc\xdf"
                        "E");
    EXPECT_EQ(DosMapCase(1, nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

} // namespace
