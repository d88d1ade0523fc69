// Emptying a directory tree: everything below it goes, links as links,
// hidden directories with their contents, any depth and any path length;
// what cannot go is counted and the first of it named; nothing outside the
// tree is touched.
#include "fileops/DeleteTreeContents.h"
#include "platform/bseerr.h"
#include "tests/support/deeptree.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/sandbox.h"
#include "tests/support/treeimage.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The directory itself has to survive: the is_directory test comes first, so a walk that removed
// the top along with its contents fails the expectation, and is_empty, which throws for a missing
// path, is not reached.
bool Empty(const std::string& folder) { return fs::is_directory(folder) && fs::is_empty(folder); }

TEST(DeleteTreeContents, DeletesLinksAsLinksAndLeavesWhatTheyLeadToAlone) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "OUTSIDE/keep.txt"), "outside bytes");
    box.WriteFile(box.Host('C', "OUTSIDE/SUB/deep.txt"), "deeper");
    box.WriteFile(box.Host('C', "lone.txt"), "a file outside");
    box.WriteFile(box.Host('C', "TOP/a.txt"), "a");
    box.WriteFile(box.Host('C', "TOP/L1/L2/b.txt"), "b");
    ASSERT_EQ(symlink(box.Host('C', "OUTSIDE").c_str(), box.Host('C', "TOP/L1/to-outside").c_str()), 0);
    ASSERT_EQ(symlink(box.Host('C', "lone.txt").c_str(), box.Host('C', "TOP/to-file").c_str()), 0);
    // The host does not check a link's target when it makes the link, so this one leads to
    // nothing. A walk that looked through links for the type of an entry would find none here.
    ASSERT_EQ(symlink("/nowhere/at/all", box.Host('C', "TOP/L1/dangling").c_str()), 0);
    // A relative target is resolved from the directory that holds the link, so ".." in L2 leads
    // back to L1. A walk that followed it would come round to L2 again and again.
    ASSERT_EQ(symlink("..", box.Host('C', "TOP/L1/L2/loop").c_str()), 0);
    // Taken before the walk, so that the comparison afterwards shows a change in any entry the
    // image records, and not just a missing keep.txt.
    const std::string outside = TreeImage(box.Host('C', "OUTSIDE"));
    TreeDeleteFailures failures;
    DeleteTreeContents("C:\\TOP", &failures);
    EXPECT_EQ(failures.count, 0u) << failures.firstPath;
    EXPECT_TRUE(Empty(box.Host('C', "TOP")));
    EXPECT_EQ(TreeImage(box.Host('C', "OUTSIDE")), outside);
    EXPECT_EQ(box.ReadFile(box.Host('C', "lone.txt")), "a file outside");
}

TEST(DeleteTreeContents, DeletesHiddenDirectoriesWithTheirTrees) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "PROJECT/main.cpp"), "int main() {}");
    box.WriteFile(box.Host('C', "PROJECT/.git/objects/ab/cdef"), "object");
    box.WriteFile(box.Host('C', "PROJECT/.git/HEAD"), "ref: refs/heads/main");
    box.WriteFile(box.Host('C', "PROJECT/.hidden"), "dot file");
    TreeDeleteFailures failures;
    DeleteTreeContents("C:\\PROJECT", &failures);
    EXPECT_EQ(failures.count, 0u) << failures.firstPath;
    EXPECT_TRUE(Empty(box.Host('C', "PROJECT")));
}

TEST(DeleteTreeContents, HasNoDepthLimit) {
    Sandbox box("C");
    std::string path = "DEEP";
    // Each level gets a file beside the next directory, so no level is empty before the walk has
    // worked in it. The last directory is only 4 + 40 * 2 = 84 characters below the drive, which
    // keeps this a test of depth and not of path length.
    for (int level = 0; level < 40; ++level) {
        path += "/D";
        box.WriteFile(box.Host('C', path + "/f.txt"), std::to_string(level));
    }
    TreeDeleteFailures failures;
    DeleteTreeContents("C:\\DEEP", &failures);
    EXPECT_EQ(failures.count, 0u) << failures.firstPath;
    EXPECT_TRUE(Empty(box.Host('C', "DEEP")));
}

TEST(DeleteTreeContents, CountsWhatStaysNamesTheFirstAndDeletesTheRest) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "TOP/A/ro.txt"), "read-only");
    box.WriteFile(box.Host('C', "TOP/A/b.txt"), "b");
    box.WriteFile(box.Host('C', "TOP/C/c.txt"), "c");
    box.WriteFile(box.Host('C', "TOP/d.txt"), "d");
    // On the host, deleting a file takes write permission on its directory and not on the file, so
    // mode 0444 alone would not stop an unlink. The refusal expected below is the walk's own
    // respect for a read-only file.
    ASSERT_EQ(chmod(box.Host('C', "TOP/A/ro.txt").c_str(), 0444), 0);
    TreeDeleteFailures failures;
    DeleteTreeContents("C:\\TOP", &failures);
    // A stays as well, because ro.txt is still in it, yet the count is 1: a directory kept only by
    // a failure below it is not counted a second time.
    EXPECT_EQ(failures.count, 1u);
    EXPECT_EQ(failures.firstCode, (APIRET)ERROR_ACCESS_DENIED);
    EXPECT_STREQ(failures.firstPath, "C:\\TOP\\A\\ro.txt");
    EXPECT_TRUE(box.Exists(box.Host('C', "TOP/A/ro.txt")));
    EXPECT_FALSE(box.Exists(box.Host('C', "TOP/A/b.txt")));
    EXPECT_FALSE(box.Exists(box.Host('C', "TOP/C")));
    EXPECT_FALSE(box.Exists(box.Host('C', "TOP/d.txt")));
}

// 52 levels of 200-character names, more than any whole path on the host:
// everything goes, the link at the bottom as a link.
TEST(DeleteTreeContents, ATreeDeeperThanAWholePathIsDeletedWhole) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "OUTSIDE/keep.txt"), "keep");
    box.MakeDir(box.Host('C', "TOP"));
    ASSERT_TRUE(MakeDeepTree(box.Host('C', "TOP"), 52, "bottom", box.Host('C', "OUTSIDE")));
    box.WriteFile(box.Host('C', "TOP/near.txt"), "near");
    TreeDeleteFailures failures;
    DeleteTreeContents("C:\\TOP", &failures);
    EXPECT_EQ(failures.count, 0u) << failures.firstPath;
    EXPECT_TRUE(Empty(box.Host('C', "TOP")));
    EXPECT_EQ(box.ReadFile(box.Host('C', "OUTSIDE/keep.txt")), "keep");
}

// What stays deep in such a tree is named by its path from the top, as far
// as the text holds it.
TEST(DeleteTreeContents, WhatStaysBelowAWholePathIsCountedAndNamed) {
    Sandbox box("C");
    box.MakeDir(box.Host('C', "TOP"));
    ASSERT_TRUE(MakeDeepTree(box.Host('C', "TOP"), 52, "bottom", "nowhere"));
    std::string bottom = box.Host('C', "TOP");
    // 52 names of 200 characters with their separators come to 10,452 bytes, and Linux takes at
    // most 4,096 in one path. The bottom is therefore reached by handles, one level at a time,
    // while path collects the name the walk should report.
    int dir = open(bottom.c_str(), O_RDONLY | O_DIRECTORY);
    std::string path = "C:\\TOP";
    for (int level = 0; level < 52; ++level) {
        // The next level is opened through the handle of the one above, which may be closed only
        // afterwards. If an open fails, dir becomes -1 and the later opens fail too, so the single
        // check after the loop covers all 52 levels.
        int below = openat(dir, DeepLevelName(level).c_str(), O_RDONLY | O_DIRECTORY);
        close(dir);
        dir = below;
        path += "\\" + DeepLevelName(level);
    }
    ASSERT_GE(dir, 0);
    ASSERT_EQ(fchmodat(dir, "bottom.txt", 0444, 0), 0);
    close(dir);
    TreeDeleteFailures failures;
    DeleteTreeContents("C:\\TOP", &failures);
    EXPECT_EQ(failures.count, 1u);
    EXPECT_EQ(failures.firstCode, (APIRET)ERROR_ACCESS_DENIED);
    const std::string named = failures.firstPath;
    // The 11 is the length of "\bottom.txt". If the full name fits firstPath it is expected whole,
    // otherwise as its leading part, with one byte of the array left for the terminating zero.
    EXPECT_EQ(named, (path + "\\bottom.txt").substr(0, std::min(path.size() + 11, sizeof failures.firstPath - 1)));
    const std::string left = DeepTreeImage(box.Host('C', "TOP"));
    // Levels are numbered from 0, so 51 is the deepest of the 52. The read-only file must still be
    // there with its text, while the link beside it is gone.
    EXPECT_NE(left.find("/#51/bottom.txt f bottom\n"), std::string::npos) << left;
    EXPECT_EQ(left.find("bottom.link"), std::string::npos);
}

TEST(DeleteTreeContents, ALinkGivenAsTheDirectoryIsNotEntered) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "OUTSIDE/keep.txt"), "keep");
    ASSERT_EQ(symlink(box.Host('C', "OUTSIDE").c_str(), box.Host('C', "LINK").c_str()), 0);
    TreeDeleteFailures failures;
    DeleteTreeContents("C:\\LINK", &failures);
    // The refused directory itself counts as the one failure, so a caller can tell this from a
    // directory that was already empty.
    EXPECT_EQ(failures.count, 1u);
    EXPECT_EQ(failures.firstCode, (APIRET)ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(box.ReadFile(box.Host('C', "OUTSIDE/keep.txt")), "keep");
}

// Root may delete anything, so the walk runs as nobody, for whom a
// directory of root's cannot be emptied: the host refuses, and the walk
// says so and goes on.
TEST(DeleteTreeContents, WhatTheHostRefusesIsCountedAndTheRestDeleted) {
    struct passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user nobody on this host";
    if (geteuid() != 0) GTEST_SKIP() << "only root can run a step as nobody";
    Sandbox box("C");
    box.WriteFile(box.Host('C', "TOP/a.txt"), "a");
    box.WriteFile(box.Host('C', "TOP/ROOTS/kept.txt"), "kept");
    box.WriteFile(box.Host('C', "TOP/MINE/b.txt"), "b");
    // The walk will run as another user, who needs search permission on every directory above TOP
    // to reach it at all.
    chmod(box.Root().c_str(), 0755);
    chmod(box.Drive('C').c_str(), 0755);
    // TOP is handed over too, since deleting an entry takes write permission on the directory
    // holding it. ROOTS is left out and stays root's, which is what protects kept.txt.
    for (const char* path : {"TOP", "TOP/a.txt", "TOP/MINE", "TOP/MINE/b.txt"})
        ASSERT_EQ(chown(box.Host('C', path).c_str(), nobody->pw_uid, nobody->pw_gid), 0) << path;
    // A process that has given up root this way cannot take it back, so the switch happens in a
    // child and its result comes back as text.
    std::string got = RunInChild([nobody] {
        // The groups have to change before the user: after setuid the process would no longer have
        // the right to change them.
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            return std::string("no switch");
        TreeDeleteFailures failures;
        DeleteTreeContents("C:\\TOP", &failures);
        return std::to_string(failures.count) + " " + std::to_string(failures.firstCode) + " " + failures.firstPath;
    });
    // The text reads count, code, path, and 5 is ERROR_ACCESS_DENIED. ROOTS stays because kept.txt
    // does, and again adds nothing to the count.
    EXPECT_EQ(got, "1 5 C:\\TOP\\ROOTS\\kept.txt");
    EXPECT_TRUE(box.Exists(box.Host('C', "TOP/ROOTS/kept.txt")));
    EXPECT_FALSE(box.Exists(box.Host('C', "TOP/a.txt")));
    EXPECT_FALSE(box.Exists(box.Host('C', "TOP/MINE")));
}

} // namespace
