// Directory handles: every level of a tree deeper than a whole host path
// reached by names from open directories, links never followed, and the
// OS/2 answers of the path calls kept for the calls made relative to a
// handle.
#include "platform/bseerr.h"
#include "platform/dosdirhandle.h"
#include "platform/dosfile.h"
#include "tests/support/deeptree.h"
#include "tests/support/sandbox.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Deep enough that the names alone outgrow PATH_MAX. With the 4096 of Linux each name needs at
// least 78 characters, as 52 * 79 is 4108; the first test asserts this, so a shorter name or fewer
// levels fails there.
constexpr int DeepLevels = 52;
// The widest mask the tests use: with a mask of 0 a search leaves out hidden entries and
// directories.
constexpr ULONG Everything = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

// The entries of an open directory as "name attributes size", in the order
// found.
std::vector<std::string> Listing(HOPENDIR dir, ULONG mask = Everything) {
    std::vector<std::string> names;
    // Room for three records at a time, so a directory with more entries also goes through
    // DosFindNext.
    std::vector<FILEFINDBUFID> buffer(3);
    HDIR search = HDIR_CREATE;
    ULONG count = 3;
    APIRET rc = DosFindFirstAt(dir, &search, mask, buffer.data(), 3 * sizeof(FILEFINDBUFID), &count, FIL_IDENTITY);
    while (rc == NO_ERROR) {
        auto* at = reinterpret_cast<const char*>(buffer.data());
        for (ULONG i = 0; i < count; ++i) {
            auto* e = reinterpret_cast<const FILEFINDBUFID*>(at);
            names.push_back(std::string(e->achName) + " " + std::to_string(e->attrFile) + " " +
                            std::to_string(e->cbFile));
            // The records vary in length with their names, so the next one is found by its byte
            // offset, not by array index. The count ends the loop, not an offset of 0.
            at += e->oNextEntryOffset;
        }
        // The call takes the number wanted and answers the number found in the same variable, so
        // it is set anew before each call.
        count = 3;
        rc = DosFindNext(search, buffer.data(), 3 * sizeof(FILEFINDBUFID), &count);
    }
    // Running out of entries is the one proper end; another code fails the test, yet the search is
    // still closed.
    EXPECT_EQ(rc, (APIRET)ERROR_NO_MORE_FILES);
    DosFindClose(search);
    // Sorted by bytes, so that expected lists do not depend on the order in which the host file
    // system keeps its entries.
    std::sort(names.begin(), names.end());
    return names;
}

// Opens the bottom of a deep tree below the drive path top, level by level.
HOPENDIR OpenBottom(PCSZ top, int levels) {
    HOPENDIR dir = NULLHANDLE;
    EXPECT_EQ(DosOpenDir(top, &dir), NO_ERROR);
    for (int level = 0; dir != NULLHANDLE && level < levels; ++level) {
        // Starts as NULLHANDLE so that a level that fails to open ends the loop, and the caller
        // gets NULLHANDLE to assert on.
        HOPENDIR below = NULLHANDLE;
        EXPECT_EQ(DosOpenDirAt(dir, DeepLevelName(level).c_str(), &below), NO_ERROR) << level;
        // The parent is needed only until the child is open. Closing it here keeps at most two
        // handles open however deep the tree is; the last one is the caller's to close.
        DosCloseDir(dir);
        dir = below;
    }
    return dir;
}

TEST(DirectoryHandles, ReachListCopyAndDeleteBelowAWholeHostPath) {
    Sandbox box("C");
    box.MakeDir(box.Host('C', "DEEP"));
    // The two texts fix the sizes expected below: "at the bottom" has 13 bytes and "../elsewhere"
    // 12.
    ASSERT_TRUE(MakeDeepTree(box.Host('C', "DEEP"), DeepLevels, "at the bottom", "../elsewhere"));
    ASSERT_GT(DeepLevels * (DeepLevelName(0).size() + 1), size_t(PATH_MAX));
    HOPENDIR bottom = OpenBottom("C:\\DEEP", DeepLevels);
    ASSERT_NE(bottom, NULLHANDLE);
    // The link is itself: FILE_LINK and its own size, the length of its text.
    EXPECT_EQ(Listing(bottom), (std::vector<std::string>{"bottom.link " + std::to_string(FILE_LINK) + " 12",
                                                         "bottom.txt " + std::to_string(FILE_ARCHIVED) + " 13"}));

    ASSERT_EQ(DosCreateDirAt(bottom, "made"), NO_ERROR);
    HOPENDIR made = NULLHANDLE;
    ASSERT_EQ(DosOpenDirAt(bottom, "made", &made), NO_ERROR);
    const DIRENTRYAT sources[] = {{bottom, "bottom.txt"}, {bottom, "bottom.link"}};
    const DIRENTRYAT targets[] = {{made, "copy.txt"}, {made, "copy.link"}};
    // Preset to a value other than NO_ERROR, so an entry the call never filled in cannot pass for
    // a success.
    APIRET results[2] = {1, 1};
    DosCopyFilesAt(2, sources, targets, 0, results);
    EXPECT_EQ(results[0], NO_ERROR);
    EXPECT_EQ(results[1], NO_ERROR);
    // The image names a level by "#" and its number, so the path looked for runs from /#0 to /#51.
    // It is read from the host side, which checks the copies without the calls under test.
    const std::string image = DeepTreeImage(box.Host('C', "DEEP"));
    std::string at;
    for (int level = 0; level < DeepLevels; ++level) at += "/#" + std::to_string(level);
    EXPECT_NE(image.find(at + "/made/copy.txt f at the bottom\n"), std::string::npos)
        << image.substr(image.size() - 300);
    EXPECT_NE(image.find(at + "/made/copy.link l -> ../elsewhere\n"), std::string::npos);
    EXPECT_EQ(Listing(made).size(), 2u) << "no temporary name is left beside the copies";

    // Both entries have to go first, as a directory that still holds something is not removed.
    for (PCSZ name : {"copy.txt", "copy.link"}) EXPECT_EQ(DosDeleteAt(made, name), NO_ERROR) << name;
    DosCloseDir(made);
    EXPECT_EQ(DosDeleteDirAt(bottom, "made"), NO_ERROR);
    EXPECT_EQ(DosCloseDir(bottom), NO_ERROR);
    EXPECT_EQ(DeepTreeImage(box.Host('C', "DEEP")).find("/made"), std::string::npos);
}

TEST(DirectoryHandles, ACopyKeepsModeTimesAndAttributesAndTheTargetWholeOrNothing) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "SRC/a.txt"), std::string(3 << 20, 'a'));
    box.MakeDir(box.Host('C', "DST"));
    const std::string source = box.Host('C', "SRC/a.txt");
    // A mode unlike the 0644 that a new file gets under the common umask 022, so that a mode not
    // carried over shows.
    ASSERT_EQ(chmod(source.c_str(), 0640), 0);
    // The 5 bytes are four characters and the NUL, which lets the copy be read back as a C string.
    // The host file system must support user attributes, or the test stops here.
    ASSERT_EQ(setxattr(source.c_str(), "user.DOSATTRIB", "0x24", 5, 0), 0);
    // Access time first, then modification time, the one checked. The 500 nanoseconds would be
    // lost in a copy that keeps whole seconds. Set after the file is written, since writing would
    // renew the time.
    struct timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    HOPENDIR from = NULLHANDLE, to = NULLHANDLE;
    ASSERT_EQ(DosOpenDir("C:\\SRC", &from), NO_ERROR);
    ASSERT_EQ(DosOpenDir("C:\\DST", &to), NO_ERROR);
    const DIRENTRYAT s{from, "a.txt"}, t{to, "a.txt"};
    APIRET rc = 1;
    DosCopyFilesAt(1, &s, &t, 0, &rc);
    ASSERT_EQ(rc, NO_ERROR);
    const std::string target = box.Host('C', "DST/a.txt");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500);
    char value[16] = {};
    EXPECT_EQ(getxattr(target.c_str(), "user.DOSATTRIB", value, sizeof value), 5);
    EXPECT_STREQ(value, "0x24");
    EXPECT_EQ(box.ReadFile(target), std::string(3 << 20, 'a'));
    // Onto an existing name: refused, the target as it was.
    box.WriteFile(target, "kept");
    DosCopyFilesAt(1, &s, &t, 0, &rc);
    EXPECT_EQ(rc, (APIRET)ERROR_ACCESS_DENIED);
    EXPECT_EQ(box.ReadFile(target), "kept");
    DosCloseDir(from);
    DosCloseDir(to);
}

// One row of the table. DosDeleteAt, DosDeleteDirAt and DosCreateDirAt fit the pointer as they
// are; opening has a third parameter and goes through OpenAndClose.
struct AtCase {
    const char* what;
    APIRET (*call)(HOPENDIR, PCSZ);
    const char* name;
    APIRET expected;
};

// Closes what it opened, so a row that succeeds against expectation leaves no handle behind.
APIRET OpenAndClose(HOPENDIR dir, PCSZ name) {
    HOPENDIR opened = NULLHANDLE;
    APIRET rc = DosOpenDirAt(dir, name, &opened);
    if (rc == NO_ERROR) DosCloseDir(opened);
    return rc;
}

// The answers of the path calls, root included, and never a step through a
// link or out of the directory.
TEST(DirectoryHandles, AnswerAsThePathCallsAndNeverFollowALink) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "TOP/file.txt"), "f");
    box.WriteFile(box.Host('C', "TOP/ro.txt"), "r");
    // On the host, unlink asks for write permission on the directory and not on the file, so the
    // refusal expected for ro.txt does not come from the host by itself.
    ASSERT_EQ(chmod(box.Host('C', "TOP/ro.txt").c_str(), 0444), 0);
    box.WriteFile(box.Host('C', "TOP/full/inner.txt"), "i");
    box.WriteFile(box.Host('C', "OUTSIDE/keep.txt"), "keep");
    box.MakeDir(box.Host('C', "TOP/empty"));
    ASSERT_EQ(symlink(box.Host('C', "OUTSIDE").c_str(), box.Host('C', "TOP/to-outside").c_str()), 0);
    HOPENDIR top = NULLHANDLE;
    ASSERT_EQ(DosOpenDir("C:\\TOP", &top), NO_ERROR);
    // The rows share one directory and run in order. Those expected to succeed stand last, because
    // they take away "to-outside" and "empty", which earlier rows still need.
    const AtCase cases[] = {
        {"open a link to a directory", OpenAndClose, "to-outside", ERROR_PATH_NOT_FOUND},
        {"open a file", OpenAndClose, "file.txt", ERROR_PATH_NOT_FOUND},
        {"open what is not there", OpenAndClose, "none", ERROR_FILE_NOT_FOUND},
        {"open the directory above", OpenAndClose, "..", ERROR_INVALID_NAME},
        {"open a path", OpenAndClose, "full/../..", ERROR_INVALID_NAME},
        {"delete a read-only file", DosDeleteAt, "ro.txt", ERROR_ACCESS_DENIED},
        {"delete a directory as a file", DosDeleteAt, "empty", ERROR_ACCESS_DENIED},
        {"delete what is not there", DosDeleteAt, "none", ERROR_FILE_NOT_FOUND},
        {"remove a directory that is not empty", DosDeleteDirAt, "full", ERROR_ACCESS_DENIED},
        {"remove a link to a directory", DosDeleteDirAt, "to-outside", ERROR_PATH_NOT_FOUND},
        {"remove a file", DosDeleteDirAt, "file.txt", ERROR_PATH_NOT_FOUND},
        {"make a directory that exists", DosCreateDirAt, "full", ERROR_ACCESS_DENIED},
        {"delete a link to a directory", DosDeleteAt, "to-outside", NO_ERROR},
        {"remove an empty directory", DosDeleteDirAt, "empty", NO_ERROR},
    };
    for (const AtCase& c : cases) EXPECT_EQ(c.call(top, c.name), c.expected) << c.what;
    // The link was deleted while its target kept its file: the deletion stopped at the link.
    EXPECT_EQ(box.ReadFile(box.Host('C', "OUTSIDE/keep.txt")), "keep");
    EXPECT_TRUE(box.Exists(box.Host('C', "TOP/ro.txt")));
    EXPECT_FALSE(box.Exists(box.Host('C', "TOP/to-outside")));
    EXPECT_EQ(DosCloseDir(top), NO_ERROR);

    HOPENDIR none = NULLHANDLE;
    // A whole path answers ERROR_PATH_NOT_FOUND for a file as for a missing directory, while a
    // missing name below a handle answered ERROR_FILE_NOT_FOUND above.
    EXPECT_EQ(DosOpenDir("C:\\TOP\\file.txt", &none), (APIRET)ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosOpenDir("C:\\MISSING\\DIR", &none), (APIRET)ERROR_PATH_NOT_FOUND);
}

// A search of a handle keeps the attribute mask's rules, and a second one
// starts again from the first entry.
TEST(DirectoryHandles, SearchesKeepTheMaskAndStartAgainFromTheFirstEntry) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "TOP/a.txt"), "aa");
    box.WriteFile(box.Host('C', "TOP/.hidden"), "h");
    box.MakeDir(box.Host('C', "TOP/SUB"));
    HOPENDIR top = NULLHANDLE;
    ASSERT_EQ(DosOpenDir("C:\\TOP", &top), NO_ERROR);
    const std::string a = "a.txt " + std::to_string(FILE_ARCHIVED) + " 2";
    // Mask 0 leaves the plain file alone: the leading dot makes .hidden a hidden entry, and SUB is
    // a directory. This search runs to its end, yet the next one on the same handle finds all
    // three.
    EXPECT_EQ(Listing(top, 0), std::vector<std::string>{a});
    EXPECT_EQ(Listing(top), (std::vector<std::string>{".hidden " + std::to_string(FILE_HIDDEN | FILE_ARCHIVED) + " 1",
                                                      "SUB " + std::to_string(FILE_DIRECTORY) + " 0", a}));
    DosCloseDir(top);
}

} // namespace
