// File identity: the same object and "inside" by device and inode, through
// links, second drive letters and paths that do not exist yet.
#include "platform/bseerr.h"
#include "platform/dosidentity.h"
#include "tests/support/longpath.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Drives C: and D:, where D: is the host folder of C:\TREE.
class Identity : public ::testing::Test {
protected:
    void SetUp() override {
        // Links and the drive entry below point into this tree, and the hard link further down
        // needs a real file in it, so the folders are made first.
        box.MakeDir(box.Host('C', "TREE/SUB/DEEP"));
        box.MakeDir(box.Host('C', "FOOBAR"));
        // FOO is a plain text prefix of FOOBAR, so a comparison of path text that ignored the
        // separator would wrongly put FOOBAR inside FOO.
        box.MakeDir(box.Host('C', "FOO"));
        box.WriteFile(box.Host('C', "TREE/FILE.TXT"), "x");
        setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";D=" + box.Host('C', "TREE")).c_str(), 1);
        ASSERT_EQ(symlink(box.Host('C', "TREE").c_str(), box.Host('C', "TOTREE").c_str()), 0);
        ASSERT_EQ(symlink(box.Host('C', "TREE/SUB/DEEP").c_str(), box.Host('C', "TODEEP").c_str()), 0);
        // symlink() does not check its target, so this succeeds although NOWHERE is never made;
        // the link exists but leads to nothing.
        ASSERT_EQ(symlink(box.Host('C', "NOWHERE").c_str(), box.Host('C', "DANGLING").c_str()), 0);
        // A hard link is a second name for the same inode. link() needs an existing file, so this
        // must come after FILE.TXT is written.
        ASSERT_EQ(link(box.Host('C', "TREE/FILE.TXT").c_str(), box.Host('C', "HARD.TXT").c_str()), 0);
    }
    Sandbox box{"C"};
};

struct PairCase {
    const char* first;
    const char* second;
    BOOL answer;
};

TEST_F(Identity, SameObjectThroughLinksAndDriveLetters) {
    // Two names that lead to nothing are not the same object, even when their text is equal as for
    // C:\MISSING; the call still succeeds and answers FALSE.
    const PairCase cases[] = {
        {"C:\\TREE", "C:\\TREE", TRUE},
        {"C:\\TOTREE", "C:\\TREE", TRUE},
        {"D:\\", "C:\\TREE", TRUE},
        {"D:\\SUB", "C:\\TOTREE\\SUB", TRUE},
        {"C:\\HARD.TXT", "D:\\FILE.TXT", TRUE},
        {"C:\\FOO", "C:\\FOOBAR", FALSE},
        {"C:\\TREE\\SUB", "C:\\TREE", FALSE},
        {"C:\\DANGLING", "C:\\NOWHERE", FALSE},
        {"C:\\MISSING", "C:\\MISSING", FALSE},
    };
    for (const PairCase& c : cases) {
        // 2 is neither TRUE nor FALSE, so an answer the call never writes fails the comparison.
        BOOL same = 2;
        EXPECT_EQ(DosQuerySameObject(c.first, c.second, &same), (APIRET)NO_ERROR) << c.first;
        EXPECT_EQ(same, c.answer) << c.first << " " << c.second;
    }
}

TEST_F(Identity, InsideByWhatThePathLeadsTo) {
    // A folder counts as inside itself. Where the tail does not exist, what its existing part
    // leads to decides: C:\TODEEP\NEW goes through the link to TREE\SUB\DEEP and so lies in
    // C:\TREE. A container that is missing holds nothing.
    const PairCase cases[] = {
        {"C:\\TREE\\SUB", "C:\\TREE", TRUE},         {"C:\\TREE", "C:\\TREE", TRUE},
        {"C:\\TOTREE\\SUB", "C:\\TREE", TRUE},       {"D:\\SUB", "C:\\TREE", TRUE},
        {"C:\\TODEEP\\NEW", "C:\\TREE", TRUE},       {"C:\\TREE\\NEW\\NEWER", "C:\\TREE", TRUE},
        {"C:\\TREE\\FILE.TXT\\X", "C:\\TREE", TRUE}, {"C:\\FOOBAR", "C:\\FOO", FALSE},
        {"C:\\FOOBAR\\X", "C:\\FOO", FALSE},         {"C:\\TREE", "C:\\TREE\\SUB", FALSE},
        {"C:\\DANGLING", "C:\\TREE", FALSE},         {"C:\\TREE\\SUB", "C:\\MISSING", FALSE},
    };
    for (const PairCase& c : cases) {
        BOOL inside = 2;
        EXPECT_EQ(DosQueryPathInside(c.first, c.second, &inside), (APIRET)NO_ERROR) << c.first;
        EXPECT_EQ(inside, c.answer) << c.first << " in " << c.second;
    }
}

TEST_F(Identity, PathsThatCannotBeResolvedGiveTheirCode) {
    // The start value 2 shows that a failing call still writes FALSE and does not leave the answer
    // as it was.
    BOOL answer = 2;
    EXPECT_EQ(DosQuerySameObject("Q:\\X", "C:\\TREE", &answer), (APIRET)ERROR_INVALID_DRIVE);
    EXPECT_EQ(answer, FALSE);
    // 3 bytes of "C:\" and 4093 of names make 4096, one more than the longest path accepted.
    const std::string tooLong = "C:\\" + LongNames(4093, 'x');
    EXPECT_EQ(DosQueryPathInside(tooLong.c_str(), "C:\\TREE", &answer), (APIRET)ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(answer, FALSE);
}

} // namespace
