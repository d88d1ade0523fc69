// Tree size: every file under a directory once, hidden and system entries
// included, links at their own size, any depth and any path length, 64-bit
// totals, and the directories that could not be read said in the box.
#include "fileops/TreeSize.h"
#include "panels/FileList.h"
#include "platform/pmcnr.h"
#include "resources/dvIDs.h"
#include "tests/support/deeptree.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/sandbox.h"

#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the byte total alone. The count of unreadable directories is dropped, so tests that
// check it call MeasureTree themselves.
ULONGLONG Bytes(PCSZ path) {
    TreeTally tally;
    MeasureTree(path, &tally);
    return tally.bytes;
}

// Makes a file of the given length without writing its data: ftruncate only sets the size, so 5
// GiB takes next to no disk space. A failed ASSERT here returns from this helper only; the calling
// test goes on.
void MakeSparse(const std::string& hostPath, off_t size) {
    int fd = open(hostPath.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << hostPath;
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

TEST(TreeSize, SumsNestedFilesAndHiddenFilesAndDirectories) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "TOP/a.txt"), std::string(1000, 'a'));
    box.WriteFile(box.Host('C', "TOP/.hidden"), std::string(20, 'h'));
    box.WriteFile(box.Host('C', "TOP/L1/L2/L3/L4/L5/deep.bin"), std::string(300, 'd'));
    box.WriteFile(box.Host('C', "TOP/L1/b.txt"), std::string(4, 'b'));
    box.WriteFile(box.Host('C', "TOP/.git/objects/pack"), std::string(777, 's'));
    box.WriteFile(box.Host('C', "TOP/.cache/c"), std::string(5, 'c'));
    // The sizes all differ, so a wrong total points to the file that was missed or counted twice.
    // Together they make 2,106.
    EXPECT_EQ(Bytes("C:\\TOP"), 1000u + 20 + 300 + 4 + 777 + 5);
}

TEST(TreeSize, LinksCountTheirOwnSizeAndAFileWithTwoNamesCountsOnce) {
    Sandbox box("C");
    MakeSparse(box.Host('C', "huge.img"), 5LL << 30);
    box.WriteFile(box.Host('C', "TOP/one"), std::string(1000, '1'));
    box.MakeDir(box.Host('C', "TOP/SUB"));
    // A second name for the same file, in another directory than the first: its 1,000 bytes must
    // be added once, although the walk meets it twice.
    ASSERT_EQ(link(box.Host('C', "TOP/one").c_str(), box.Host('C', "TOP/SUB/two").c_str()), 0);
    const std::string target = box.Host('C', "huge.img");
    // The size of a symbolic link is the length of the path it holds. A walk that followed this
    // one would add 5 GiB instead of target.size().
    ASSERT_EQ(symlink(target.c_str(), box.Host('C', "TOP/big").c_str()), 0);
    box.WriteFile(box.Host('C', "OUTSIDE/big.bin"), std::string(5000, 'o'));
    const std::string folder = box.Host('C', "OUTSIDE");
    ASSERT_EQ(symlink(folder.c_str(), box.Host('C', "TOP/folder").c_str()), 0);
    // The directory link adds only the length of its own path; the 5,000 bytes behind it lie
    // outside TOP and stay out of the sum.
    EXPECT_EQ(Bytes("C:\\TOP"), 1000u + target.size() + folder.size());
}

TEST(TreeSize, LevelsPastAHundredAreSummed) {
    Sandbox box("C");
    std::string relative = "T";
    // Levels 0 to 125 hold one file of one byte each, so the sum is also the number of levels
    // reached: 126. A walk that stopped at level 100 would give less.
    for (int level = 0; level <= 125; ++level) {
        box.WriteFile(box.Host('C', relative + "/f"), "1");
        relative += "/d";
    }
    TreeTally tally;
    MeasureTree("C:\\T", &tally);
    EXPECT_EQ(tally.bytes, 126u);
    EXPECT_EQ(tally.unreadableDirectories, 0u);
}

TEST(TreeSize, EmptyDirectoryIsZero) {
    Sandbox box("C");
    box.MakeDir(box.Host('C', "EMPTY"));
    TreeTally tally;
    MeasureTree("C:\\EMPTY", &tally);
    EXPECT_EQ(tally.bytes, 0u);
    char text[400];
    // With no unreadable directory the text ends after the byte line; the line about directories
    // that could not be read is left out altogether.
    FormatTreeSizeText("C:\\EMPTY", tally, text, sizeof text);
    EXPECT_STREQ(text, "\"C:\\EMPTY\"\nThis Directory structure contains\n 0 bytes.");
}

TEST(TreeSize, TotalsPastFourGibibytes) {
    Sandbox box("C");
    box.MakeDir(box.Host('C', "BIG"));
    MakeSparse(box.Host('C', "BIG/sparse.img"), 5LL << 30);
    box.WriteFile(box.Host('C', "BIG/one"), "1");
    // The sum is 5,368,709,121. Held in 32 bits it would wrap to 1,073,741,825, so one truncated
    // step on the way shows here.
    EXPECT_EQ(Bytes("C:\\BIG"), (5ULL << 30) + 1);
}

// Root reads every directory, so the walk runs as nobody.
TEST(TreeSize, DirectoriesThatCannotBeReadAreCountedAndTheRestSummed) {
    struct passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user nobody on this host";
    if (geteuid() != 0) GTEST_SKIP() << "only root can run a step as nobody";
    Sandbox box("C");
    box.WriteFile(box.Host('C', "TOP/a"), std::string(10, 'a'));
    box.WriteFile(box.Host('C', "TOP/LOCKED1/x"), std::string(100, 'x'));
    box.WriteFile(box.Host('C', "TOP/OPEN/LOCKED2/y"), std::string(100, 'y'));
    box.WriteFile(box.Host('C', "TOP/OPEN/b"), std::string(5, 'b'));
    // The sandbox's own directories are opened to everyone, so that nobody can get as far as TOP.
    // Only the two LOCKED directories, owned by root with mode 0700, may stop the walk.
    chmod(box.Root().c_str(), 0755);
    chmod(box.Drive('C').c_str(), 0755);
    chmod(box.Host('C', "TOP/LOCKED1").c_str(), 0700);
    chmod(box.Host('C', "TOP/OPEN/LOCKED2").c_str(), 0700);
    std::string got = RunInChild([nobody] {
        // The order matters: changing groups needs root, so setuid comes last. It runs in a child
        // because a process that has given up root this way cannot take it back, and the rest of
        // the test still needs it. A failed switch returns a text that the comparison below
        // rejects.
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            return std::string("no switch");
        TreeTally tally;
        MeasureTree("C:\\TOP", &tally);
        char text[400];
        FormatTreeSizeText("C:\\TOP", tally, text, sizeof text);
        return std::string(text);
    });
    // 10 bytes in TOP and 5 in OPEN make 15. The 100 bytes in each locked directory are missing
    // from the sum, and each of the two directories is counted, at whatever depth it lies.
    EXPECT_EQ(got, "\"C:\\TOP\"\nThis Directory structure contains\n 15 bytes.\n2 directories could not be read");
}

// Driven as the user does: a directory selected in the file list and the
// command. 52 levels of 200-character names lie below it, more than any
// whole path on the host, and the file and the link at the bottom count.
TEST(TreeSize, TheCommandShowsTheTotalOfATreeDeeperThanAWholePath) {
    Sandbox box("C");
    box.MakeDir(box.Host('C', "TOP"));
    const std::string link(40, 'l');
    ASSERT_TRUE(MakeDeepTree(box.Host('C', "TOP"), 52, std::string(7, 'b'), link));
    // Chosen so that the total has every digit group filled: 1,234,520 here, 7 for the file at the
    // bottom and 40 for the link's text make 1,234,567, which also shows the thousands separators.
    box.WriteFile(box.Host('C', "TOP/kept"), std::string(1234520, 'k'));
    ASSERT_EQ(StartDovrelForTest(box), 0);
    FileRecord* top = FileListRecord("TOP\\");
    ASSERT_NE(top, nullptr);
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, top, MPFROM2SHORT(TRUE, CRA_SELECTED));
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    size_t before = ShownMessageBoxes().size();
    // WinSendMsg returns once the window has handled the command, and no messages are pumped
    // before the check, so the box must be shown within this call.
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_TREESIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    ASSERT_EQ(ShownMessageBoxes().size(), before + 1);
    const ShownMessageBox& shown = ShownMessageBoxes().back();
    EXPECT_EQ(shown.caption, "Tree Size");
    EXPECT_EQ(shown.text, "\"C:\\TOP\"\nThis Directory structure contains\n 1,234,567 bytes.");
}

} // namespace

namespace {

// Builds a directory entry without touching the disk. The volume is the same for every entry, so
// fileNumber alone tells two files apart; names is the link count.
FILEFINDBUFID FileEntry(ULONGLONG size, ULONG names, ULONGLONG fileNumber) {
    FILEFINDBUFID e{};
    e.cbFile = size;
    e.attrFile = FILE_ARCHIVED;
    e.cLinks = names;
    e.idVolume = 7;
    e.idFile = fileNumber;
    return e;
}

// Walkers over different directories of one tree add up as one walk: a file
// with a name in the directories of each counts once.
TEST(TreeTally, TalliesOfTwoWalksCountAFileNamedInBothOnce) {
    TreeTally first, second;
    // onlySecond claims two names but is met under one of them only, and must still count in full;
    // plain has a single name.
    const FILEFINDBUFID shared = FileEntry(100, 2, 1), onlySecond = FileEntry(30, 2, 2), plain = FileEntry(5, 1, 3);
    TallyEntry(&first, &shared);
    TallyEntry(&first, &plain);
    TallyEntry(&second, &shared);
    TallyEntry(&second, &onlySecond);
    TallyUnreadable(&second);
    TreeTally total;
    MergeTally(&total, first);
    MergeTally(&total, second);
    // 100 + 5 from the first walk and 30 more from the second. Adding the two byte totals, 105 and
    // 130, would give 235 and count the shared file twice.
    EXPECT_EQ(total.bytes, 135u);
    EXPECT_EQ(total.unreadableDirectories, 1u);
}

} // namespace
