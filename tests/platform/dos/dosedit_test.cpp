/*
 * Runs DosEditName, which makes a target name from a source name and an edit pattern, over a table
 * of names and then against other levels and short buffers.
 */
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

TEST(DosEditName, EditsNamesWithOs2Rules) {
    // In the row giving filE.TMP, the star copies fil and stops at the e, matched without regard
    // to case; the E then comes from the pattern.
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
