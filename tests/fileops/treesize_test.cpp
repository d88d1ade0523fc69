// Tree size: every file under a directory, hidden files included, hidden
// subdirectories left out, nested levels walked, 64-bit totals.
#include "fileops/TreeSize.h"
#include "tests/support/sandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(TreeSize, SumsNestedFilesAndHiddenFilesButNotHiddenDirectories) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "TOP/a.txt"), std::string(1000, 'a'));
    box.WriteFile(box.Host('C', "TOP/.hidden"), std::string(20, 'h'));
    box.WriteFile(box.Host('C', "TOP/L1/L2/L3/L4/L5/deep.bin"), std::string(300, 'd'));
    box.WriteFile(box.Host('C', "TOP/L1/b.txt"), std::string(4, 'b'));
    box.WriteFile(box.Host('C', "TOP/.secret/s.txt"), std::string(777, 's'));
    EXPECT_EQ(TreeSizeOf("C:\\TOP"), 1000u + 20 + 300 + 4);
}

TEST(TreeSize, LinksToDirectoriesAreNotFollowed) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "OUTSIDE/big.bin"), std::string(5000, 'o'));
    box.WriteFile(box.Host('C', "TOP/a.txt"), "12");
    ASSERT_EQ(symlink(box.Host('C', "OUTSIDE").c_str(), box.Host('C', "TOP/link").c_str()), 0);
    EXPECT_EQ(TreeSizeOf("C:\\TOP"), 2u);
}

TEST(TreeSize, EmptyDirectoryIsZero) {
    Sandbox box("C");
    box.MakeDir(box.Host('C', "EMPTY"));
    EXPECT_EQ(TreeSizeOf("C:\\EMPTY"), 0u);
}

TEST(TreeSize, TotalsPastFourGibibytes) {
    Sandbox box("C");
    box.MakeDir(box.Host('C', "BIG"));
    int fd = open(box.Host('C', "BIG/sparse.img").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);
    close(fd);
    box.WriteFile(box.Host('C', "BIG/one"), "1");
    EXPECT_EQ(TreeSizeOf("C:\\BIG"), (5ULL << 30) + 1);
}

} // namespace
