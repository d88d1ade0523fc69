// Path texts: joins that refuse instead of cutting, and prefix tests that
// end at a backslash.
#include "panels/PathText.h"
#include "platform/bseerr.h"
#include "tests/support/longpath.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs JoinPath, PathLiesUnder, ReplacePathDirectory and CopyText over tables of literal cases,
// and builds paths to the exact byte where the length limit starts to matter. The results go into
// buffers of the test's own, so a refusal can be judged by its return code and by what it leaves
// behind: JoinPath leaves an empty string, ReplacePathDirectory the text that was there. The tests
// share no state and can run in any order.
struct JoinCase {
    const char* directory;
    const char* name;
    const char* joined;
};

TEST(JoinPath, PutsOneBackslashBetweenExceptAfterARoot) {
    const JoinCase cases[] = {
        {"D:\\", "NAME", "D:\\NAME"},
        {"C:\\WORK", "A.TXT", "C:\\WORK\\A.TXT"},
        {"C:\\WORK\\", "A.TXT", "C:\\WORK\\A.TXT"},
        {"D:", "NAME", "D:\\NAME"},
    };
    for (const JoinCase& c : cases) {
        char out[CCHMAXPATH + 1];
        EXPECT_EQ(JoinPath(out, c.directory, c.name), (APIRET)NO_ERROR) << c.directory;
        EXPECT_STREQ(out, c.joined);
    }
}

// The limit counts bytes: a name of 85 "€" is 255 of them.
TEST(JoinPath, RefusesAPathBeyond4095BytesInsteadOfCuttingIt) {
    const std::string directory = "C:\\" + LongNames(3836, 'D'), name = Euros(85);
    char out[CCHMAXPATH + 1];
    // 3,839 + 1 + 255 = 4,095 bytes fit exactly.
    EXPECT_EQ(JoinPath(out, directory.c_str(), name.c_str()), (APIRET)NO_ERROR);
    EXPECT_EQ(out, directory + "\\" + name);
    EXPECT_EQ(strlen(out), 4095u);
    // One D more makes 3,840 + 1 + 255 = 4,096 bytes, one past the limit. out still holds the path
    // just joined, so the empty string below shows that a refusal clears the buffer.
    const std::string longer = directory + "D";
    EXPECT_EQ(JoinPath(out, longer.c_str(), name.c_str()), (APIRET)ERROR_FILENAME_EXCED_RANGE);
    EXPECT_STREQ(out, "");
}

struct UnderCase {
    const char* path;
    const char* directory;
    bool under;
};

TEST(PathLiesUnder, EndsThePrefixAtABackslash) {
    const UnderCase cases[] = {
        {"C:\\PROJ\\OUT", "C:\\PROJ", true},  {"C:\\PROJ", "C:\\PROJ", true},
        {"C:\\PROJ\\OUT", "C:\\PRO", false},  {"C:\\PROJECT", "C:\\PROJ", false},
        {"C:\\PROJ\\OUT", "C:\\", true},      {"c:\\PROJ\\OUT", "C:\\PROJ", true},
        {"C:\\proj\\OUT", "C:\\PROJ", false}, {"D:\\PROJ\\OUT", "C:\\PROJ", false},
        {"C:\\PR", "C:\\PROJ", false},        {"C:\\PROJ", "", false},
    };
    for (const UnderCase& c : cases)
        EXPECT_EQ(PathLiesUnder(c.path, c.directory), c.under) << c.path << " " << c.directory;
}

struct ReplaceCase {
    const char* path;
    const char* oldDirectory;
    const char* newDirectory;
    const char* result;
};

TEST(ReplacePathDirectory, MovesTheRestBehindTheNewDirectory) {
    // The rest follows exactly one backslash whether or not the directories end in one; a path
    // equal to the old directory becomes the new one with nothing added.
    const ReplaceCase cases[] = {
        {"C:\\PROJ\\OUT", "C:\\PROJ", "C:\\WORK", "C:\\WORK\\OUT"},
        {"C:\\PROJ", "C:\\PROJ", "C:\\WORK", "C:\\WORK"},
        {"C:\\A\\PROJ\\OUT\\X", "C:\\A\\PROJ", "C:\\A\\WORK", "C:\\A\\WORK\\OUT\\X"},
        {"C:\\OUT", "C:\\", "D:\\", "D:\\OUT"},
        {"C:\\PROJ\\OUT", "C:\\PROJ", "D:\\", "D:\\OUT"},
    };
    for (const ReplaceCase& c : cases) {
        char out[CCHMAXPATH + 1] = "";
        EXPECT_EQ(ReplacePathDirectory(out, c.path, c.oldDirectory, c.newDirectory), (APIRET)NO_ERROR) << c.path;
        EXPECT_STREQ(out, c.result);
    }
}

TEST(CopyText, CutsOnlyBetweenCharactersAndSaysItCut) {
    struct Case {
        const char* text;
        size_t size;
        const char* kept;
        bool whole;
    };
    // size counts the closing zero, so a size of 4 leaves three bytes of text. In "Grüße" these
    // would be G, r and the first half of ü, so the cut moves back to "Gr"; a size of 5 takes in
    // the whole ü.
    const Case cases[] = {
        {"ABC", 4, "ABC", true},
        {"ABCD", 4, "ABC", false},
        {"Gr\u00fc\u00dfe", 4, "Gr", false}, // "\u00fc" would be cut in half
        {"Gr\u00fc\u00dfe", 5, "Gr\u00fc", false},
        {"\u20ac\u20ac", 6, "\u20ac", false},             // three bytes a character
        {"\U0001d11e\U0001d11e", 8, "\U0001d11e", false}, // four
        {"Gr\xfc\xdf"
         "e",
         4, "Gr\xfc", false}, // not UTF-8: any byte may end the cut
        {"\u20ac", 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char out[16];
        // With no zero in out beforehand, the text compared below ends only where CopyText ended
        // it.
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(CopyText(out, c.size, c.text), c.whole);
        EXPECT_STREQ(out, c.kept);
    }
}

TEST(ReplacePathDirectory, RefusesAPathNotUnderItAndAResultTooLong) {
    char out[CCHMAXPATH + 1] = "kept";
    EXPECT_EQ(ReplacePathDirectory(out, "C:\\PROJECT\\OUT", "C:\\PROJ", "C:\\WORK"), (APIRET)ERROR_INVALID_PARAMETER);
    EXPECT_STREQ(out, "kept");
    // A path of 4,090 bytes below C:\P: a new directory five bytes longer
    // fits, six bytes longer does not.
    const std::string path = "C:\\P\\" + LongNames(4085, 'x');
    EXPECT_EQ(ReplacePathDirectory(out, path.c_str(), "C:\\P", "C:\\WWWWWWW"), (APIRET)ERROR_FILENAME_EXCED_RANGE);
    EXPECT_STREQ(out, "kept");
    EXPECT_EQ(ReplacePathDirectory(out, path.c_str(), "C:\\P", "C:\\WWWWWW"), (APIRET)NO_ERROR);
    EXPECT_EQ(out, "C:\\WWWWWW\\" + LongNames(4085, 'x'));
    EXPECT_EQ(strlen(out), 4095u);
}

} // namespace
