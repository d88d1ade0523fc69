#include "platform/bseerr.h"
#include "platform/dosedit.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct EditCase {
    const char* source;
    const char* edit;
    const char* result;
};

TEST(DosEditName, EditsNamesByCharactersWithOs2Rules) {
    const EditCase cases[] = {
        {"A.TXT", "*.bak", "A.bak"},
        {"README.TXT", "*.OLD", "README.OLD"},
        {"A.B.TXT", "*.OLD", "A.OLD"},
        {"A.B.TXT", "*.*.OLD", "A.B.OLD"},
        {"A.B.TXT", "*", "A.B.TXT"},
        {"noext", "*", "noext"},
        {"noext", "*.*", "noext"},
        {"A.TXT", "*.*", "A.TXT"},
        {"file.txt", "*E.TMP", "filE.TMP"},
        {"ABCDEF.TXT", "??X*", "ABXDEF.TXT"},
        {"A.DOC", "??.TXT", "A.TXT"},
        {"old.doc", "NEW.TXT", "NEW.TXT"},
        {"A", "LONGNAME", "LONGNAME"},
        {"REPORT.TXT", "?????", "REPOR"},
        {"A.TXT", "*.", "A"},
        {"A.TXT", "", ""},
        {"archive.tar.gz", "*.zip", "archive.zip"},
        // A UTF-8 name is edited by characters of two, three and four bytes.
        {"Gr\u00fc\u00dfe.txt", "???.txt", "Gr\u00fc.txt"},
        {"Gr\u00fc\u00dfe.txt", "*.bak", "Gr\u00fc\u00dfe.bak"},
        {"\u20ac\u20ac\u20ac\u20ac.txt", "??.*", "\u20ac\u20ac.txt"},
        {"\u65e5\u672c\u8a9e.doc", "?X*", "\u65e5X\u8a9e.doc"},
        {"\U0001d11e\U0001d122x.mid", "??.*", "\U0001d11e\U0001d122.mid"},
        {"REPORT.TXT", "\u00fc?*", "\u00fcEPORT.TXT"}, // a pattern letter of two bytes steps over one
        {"Gr\u00fc\u00dfe-\u00c4rger.txt", "*\u00e4.old", "Gr\u00fc\u00dfe-\u00e4.old"}, // "*" stops at either case
        // A name that is not UTF-8 keeps its bytes, one a character, even
        // where a piece of it would read as UTF-8.
        {"Gr\xfc\xdf"
         "e.txt",
         "???.txt", "Gr\xfc.txt"},
        {"\xc3\xa9t\xe9.txt", "?.txt", "\xc3.txt"},
        {"\xc3\xa9t\xe9.txt", "*.bak", "\xc3\xa9t\xe9.bak"},
    };
    for (const EditCase& c : cases) {
        BYTE target[CCHMAXPATH];
        ASSERT_EQ(DosEditName(1, c.source, c.edit, target, sizeof target), NO_ERROR);
        EXPECT_STREQ(reinterpret_cast<char*>(target), c.result) << c.source << " with " << c.edit;
    }
}

TEST(DosEditName, RefusesOtherLevelsAndShortBuffers) {
    BYTE target[4];
    EXPECT_EQ(DosEditName(2, "A.TXT", "*", target, sizeof target), ERROR_INVALID_PARAMETER);
    // With its terminator A.TXT needs six bytes, so four are too few, while A.T needs exactly four
    // and fits.
    EXPECT_EQ(DosEditName(1, "A.TXT", "*", target, sizeof target), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosEditName(1, "A.T", "*", target, sizeof target), NO_ERROR);
}

} // namespace
