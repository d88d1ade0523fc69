// Copies and moves onto another file system: a small tmpfs mounted for the
// test as drive E:, which fills up, on which a move must copy, and where a
// directory cannot be moved by a rename.
#include "platform/pmmsgbox.h"
#include "tests/fileops/copymove_fixture.h"

#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// These tests run copies and moves from C: onto a 1 MB tmpfs mounted as drive E:, where a rename
// from the sandbox is impossible and a 2 MB file cannot fit. SetUp mounts it and puts it into the
// drive table before a test calls Start. Each test then checks three things: what is on the small
// drive, what is left of the source, and which records are still selected. Without the right to
// mount, the tests are skipped.
class AcrossFileSystems : public CopyMoveTest {
protected:
    void SetUp() override {
        small = box.Root() + "/small";
        box.MakeDir(small);
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN): " << strerror(errno);
        // Set after the mount has succeeded. googletest runs TearDown even when SetUp skips, and
        // the flag keeps it from unmounting something that was not mounted.
        mounted = true;
        setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";D=" + box.Drive('D') + ";E=" + small).c_str(), 1);
    }
    void TearDown() override {
        // The program is closed first so that it no longer works on the drive. MNT_DETACH then
        // takes the mount away even if something still holds it open.
        CopyMoveTest::TearDown();
        if (mounted) umount2(small.c_str(), MNT_DETACH);
    }
    // Every name on the small file system, temporary ones included.
    std::vector<std::string> OnSmall() const { return TreeListing(small); }

    std::string small;
    bool mounted = false;
};

// 2 << 20 is 2,097,152 bytes, twice the size of the tmpfs, so writing it fails partway and not at
// the start.
const std::string Big(2 << 20, 'b');

TEST_F(AcrossFileSystems, ACopyThatFillsTheDiskLeavesNoPartialTargetAndTheSourceWhole) {
    box.WriteFile(box.Host('C', "DATA/BIG.BIN"), Big);
    box.WriteFile(box.Host('C', "DATA/TREE/BIG.BIN"), Big);
    box.WriteFile(box.Host('C', "DATA/TREE/SMALL.TXT"), "s");
    Start("C:\\DATA", "E:\\");
    Select({"BIG.BIN"});
    CopyWith("E:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Disk is Full!"});
    // An empty listing also rules out a leftover temporary file, since every name on the drive is
    // listed.
    EXPECT_EQ(OnSmall(), std::vector<std::string>{});
    // The failed file stays selected, so it has to be unselected before the tree is chosen, or the
    // next run would try it again.
    EXPECT_TRUE(Selected("BIG.BIN"));

    // Inside a tree the failure is counted and the rest copied.
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, FileListRecord("BIG.BIN"),
               MPFROM2SHORT(FALSE, CRA_SELECTED));
    Select({"TREE\\"});
    CopyWith("E:\\");
    ASSERT_TRUE(WaitForTheEnd());
    // A file selected by itself reports the bare error, while failures inside a tree are gathered
    // into one closing summary with the full source path.
    EXPECT_EQ(Boxes().back().text, "1 item could not be copied:\n\nC:\\DATA\\TREE\\BIG.BIN: Disk is Full!");
    EXPECT_EQ(OnSmall(), (std::vector<std::string>{"/TREE d", "/TREE/SMALL.TXT f s"}));
    EXPECT_EQ(box.ReadFile(box.Host('C', "DATA/BIG.BIN")), Big);
    EXPECT_EQ(box.ReadFile(box.Host('C', "DATA/TREE/BIG.BIN")), Big);
}

// A.TXT fits, so it is copied and its source deleted. BIG.BIN fails, and its source has to survive
// because no whole copy of it exists.
TEST_F(AcrossFileSystems, AMoveThatFillsTheDiskKeepsTheSource) {
    box.WriteFile(box.Host('C', "DATA/BIG.BIN"), Big);
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    Start("C:\\DATA", "E:\\");
    Select({"A.TXT", "BIG.BIN"});
    MoveWith("E:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Disk is Full!"});
    EXPECT_EQ(OnSmall(), std::vector<std::string>{"/A.TXT f a"});
    EXPECT_EQ(box.ReadFile(box.Host('C', "DATA/BIG.BIN")), Big);
    EXPECT_FALSE(box.Exists(box.Host('C', "DATA/A.TXT")));
    ASSERT_TRUE(PumpUntil([] { return !Listed("A.TXT"); }));
    EXPECT_TRUE(Selected("BIG.BIN"));
}

// RO.TXT can be read and therefore copied, but its deletion is refused. The host would allow it,
// since unlinking depends on the folder's permissions, so the refusal comes from the program's own
// read-only rule. The file ends up in both places.
TEST_F(AcrossFileSystems, AMoveCopiesThenDeletesAndKeepsASourceItCannotDelete) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    box.WriteFile(box.Host('C', "DATA/RO.TXT"), "read-only");
    chmod(box.Host('C', "DATA/RO.TXT").c_str(), 0444);
    Start("C:\\DATA", "E:\\");
    Select({"A.TXT", "RO.TXT"});
    MoveWith("E:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"1 item could not be moved:\n\nC:\\DATA\\RO.TXT: copied, but the "
                                                   "original could not be deleted (Access Denied!)"});
    EXPECT_EQ(OnSmall(), (std::vector<std::string>{"/A.TXT f a", "/RO.TXT f read-only"}));
    EXPECT_FALSE(box.Exists(box.Host('C', "DATA/A.TXT")));
    EXPECT_EQ(box.ReadFile(box.Host('C', "DATA/RO.TXT")), "read-only");
    // Waiting for A.TXT to vanish makes sure the selection is read from the refilled list.
    ASSERT_TRUE(PumpUntil([] { return !Listed("A.TXT"); }));
    EXPECT_TRUE(Selected("RO.TXT"));
}

// ALINK is listed like a directory because its target is one, yet it can be moved by creating the
// link anew. DIR is a real directory and would need a rename, so the walk stops there and B.TXT is
// not reached.
TEST_F(AcrossFileSystems, AMoveStopsAtADirectoryItCannotRename) {
    box.WriteFile(box.Host('C', "DATA/DIR/IN.TXT"), "in");
    box.MakeDir(box.Host('C', "ELSEWHERE"));
    box.WriteFile(box.Host('C', "DATA/B.TXT"), "b");
    ASSERT_EQ(symlink("../ELSEWHERE", box.Host('C', "DATA/ALINK").c_str()), 0);
    Start("C:\\DATA", "E:\\");
    Select({"ALINK\\", "DIR\\", "B.TXT"});
    MoveWith("E:\\");
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "The MOVE operation is not available for directory trees.\nTo Move directory tree "
                               "structures, first Copy the tree and then delete the original.");
    EXPECT_EQ(Boxes()[0].caption, "Notice!");
    EXPECT_EQ(Boxes()[0].style, 0x120u);
    // The link arrives with its text unchanged and nothing from ELSEWHERE was copied, so it was
    // not followed.
    EXPECT_EQ(OnSmall(), std::vector<std::string>{"/ALINK l -> ../ELSEWHERE"});
    EXPECT_TRUE(box.Exists(box.Host('C', "DATA/DIR/IN.TXT")));
    EXPECT_TRUE(box.Exists(box.Host('C', "DATA/B.TXT")));
    ASSERT_TRUE(PumpUntil([] { return !Listed("ALINK\\"); }));
    EXPECT_TRUE(Selected("DIR\\") && Selected("B.TXT"));
}

} // namespace
