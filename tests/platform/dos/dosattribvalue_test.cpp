// The user.DOSATTRIB codec against the values Samba's own packer wrote.
#include "platform/dos/dosattribvalue_p.h"
#include "tests/support/sambavalues.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

bool Toggled(const SambaValue& v) { return v.name.find('^') != std::string::npos; }

TEST(DosAttribValue, ReadsWhatSambaReadsAndRefusesWhatItRefuses) {
    // Guards the loops: with an empty or shortened list they would pass without checking anything.
    ASSERT_GT(SambaValues().size(), 40u);
    for (const SambaValue& v : SambaValues()) {
        DosAttribValue parsed;
        bool read = ParseDosAttribValue(v.bytes.data(), v.bytes.size(), &parsed);
        EXPECT_EQ(read, v.version >= 0) << v.name;
        // EXPECT does not stop the test, and after a refusal parsed holds nothing to compare.
        if (!read || v.version < 0) continue;
        EXPECT_EQ(parsed.version, v.version) << v.name;
        EXPECT_EQ(parsed.attrib, v.attrib) << v.name;
    }
}

TEST(DosAttribValue, ToggledBitsRewriteAsSambasPackerWritesThem) {
    for (const SambaValue& v : SambaValues()) {
        if (!Toggled(v)) continue;
        const SambaValue& base = SambaValueNamed(v.name.substr(0, v.name.find('^')));
        std::string rewritten;
        // Works on the bytes alone, without a file: "v5" with the word 0x20 in place of 0x22 must
        // give exactly "v5^H".
        ASSERT_TRUE(RewriteDosAttribValue(base.bytes, v.attrib, &rewritten)) << v.name;
        EXPECT_EQ(Hex(rewritten), Hex(v.bytes)) << v.name;
    }
}

TEST(DosAttribValue, KeepsTheBytesAfterTheRecord) {
    const SambaValue& v = SambaValueNamed("v5-with-trailing-bytes");
    std::string rewritten;
    ASSERT_TRUE(RewriteDosAttribValue(v.bytes, 0x20, &rewritten));
    std::string expected = v.bytes;
    // Only the low byte of the word may differ; everything before and after it has to come through
    // unchanged.
    expected[12] = 0x20;
    EXPECT_EQ(Hex(rewritten), Hex(expected));
}

TEST(DosAttribValue, RefusesToRewriteWhatSambaCannotRead) {
    for (const SambaValue& v : SambaValues()) {
        if (v.version >= 0) continue;
        // A refused rewrite must leave the caller's string as it was, which this marker shows.
        std::string rewritten = "untouched";
        EXPECT_FALSE(RewriteDosAttribValue(v.bytes, 0x20, &rewritten)) << v.name;
        EXPECT_EQ(rewritten, "untouched") << v.name;
    }
    DosAttribValue parsed;
    EXPECT_FALSE(ParseDosAttribValue("", 0, &parsed));
    // Text forms broken in one way each: no digits, nine digits where 32 bits hold eight, a digit
    // that is not hexadecimal, a leading space, and a missing zero. The length includes the
    // closing NUL.
    for (const char* text : {"0x", "0x123456789", "0x2g", " 0x20", "x20"})
        EXPECT_FALSE(ParseDosAttribValue(text, strlen(text) + 1, &parsed)) << text;
}

TEST(DosAttribValue, NewValuesTakeSambas4DefaultForm) {
    const SambaValue& v5 = SambaValueNamed("v5");
    EXPECT_EQ(Hex(NewDosAttribValue(0x22, 0x01D9A1B2C3D4E5F6)), Hex(v5.bytes));
    // 1 January 2024 00:00:00.5 UTC.
    EXPECT_EQ(NtTimeFromUnix(1704067200, 500000000), 133485408005000000u);
}

} // namespace
