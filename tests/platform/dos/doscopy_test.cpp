/*
 * Copies files inside a sandbox drive through DosCopy and DosCopyFiles and checks both the return
 * code and what is left on the host. The central rule is that a copy happens whole or not at all:
 * a refused or interrupted one leaves the old target, the source and the folder's list of names as
 * they were. Interruption is provoked by a file size limit, which is set in a child process so
 * that the test process keeps its own limits. The child passes its result back as its exit status.
 */
#include "platform/bseerr.h"
#include "platform/doscopy.h"
#include "platform/dosfile.h"
#include "tests/support/sandbox.h"

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Names in a host folder, to see that no temporary file was left behind.
int EntryCount(const std::string& folder) {
    // The folder must exist, as the handle is used unchecked. For /proc/self/fd the count includes
    // the descriptor opened here, which cancels out when two counts are compared.
    DIR* dir = opendir(folder.c_str());
    int count = 0;
    while (dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")) ++count;
    closedir(dir);
    return count;
}

TEST(DosCopy, ReplacesExistingTargetOnlyWithReplaceOption) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "SRC.TXT"), "new contents");
    box.WriteFile(box.Host('C', "DST/OLD.TXT"), "old");
    EXPECT_EQ(DosCopy("C:\\SRC.TXT", "C:\\DST\\OLD.TXT", 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(box.ReadFile(box.Host('C', "DST/OLD.TXT")), "old");
    EXPECT_EQ(DosCopy("C:\\SRC.TXT", "C:\\DST\\OLD.TXT", DCPY_EXISTING), NO_ERROR);
    EXPECT_EQ(box.ReadFile(box.Host('C', "DST/OLD.TXT")), "new contents");
    EXPECT_EQ(DosCopy("C:\\SRC.TXT", "C:\\DST\\FRESH.TXT", 0), NO_ERROR);
    EXPECT_EQ(box.ReadFile(box.Host('C', "DST/FRESH.TXT")), "new contents");
    // OLD.TXT and FRESH.TXT only: a third name would be a temporary file left behind.
    EXPECT_EQ(EntryCount(box.Host('C', "DST")), 2);

    // DCPY_EXISTING permits replacing a file, but neither a read-only one nor, below, a directory.
    chmod(box.Host('C', "DST/OLD.TXT").c_str(), 0444);
    EXPECT_EQ(DosCopy("C:\\SRC.TXT", "C:\\DST\\OLD.TXT", DCPY_EXISTING), ERROR_ACCESS_DENIED);
    box.MakeDir(box.Host('C', "DST/SUB"));
    EXPECT_EQ(DosCopy("C:\\SRC.TXT", "C:\\DST\\SUB", DCPY_EXISTING), ERROR_ACCESS_DENIED);
}

TEST(DosCopy, IntoAMissingDirectoryGivesPathNotFound) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "SRC.TXT"), "x");
    // A missing target folder and a missing source give different codes, so a caller can tell
    // which side is at fault.
    EXPECT_EQ(DosCopy("C:\\SRC.TXT", "C:\\NONE\\SRC.TXT", 0), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosCopy("C:\\NONE.TXT", "C:\\X.TXT", 0), ERROR_FILE_NOT_FOUND);
    box.MakeDir(box.Host('C', "DIR"));
    EXPECT_EQ(DosCopy("C:\\DIR", "C:\\DIR2", 0), ERROR_ACCESS_DENIED);
}

TEST(DosCopyFiles, CopiesEachFileWithItsOwnResult) {
    Sandbox box("C");
    std::vector<std::string> sources, targets;
    for (int i = 0; i < 40; ++i) {
        // Length and letter together tell the files apart: F0 is empty, F1 has 100 times 'b', and
        // F26 uses 'a' again but with 2600 bytes.
        box.WriteFile(box.Host('C', "SRC/F" + std::to_string(i)), std::string(i * 100, 'a' + i % 26));
        sources.push_back("C:\\SRC\\F" + std::to_string(i));
        targets.push_back("C:\\DST\\F" + std::to_string(i));
    }
    box.MakeDir(box.Host('C', "DST"));
    // One bad source and one bad target in the middle of the batch, to show that the pairs around
    // them are still copied.
    sources[7] = "C:\\SRC\\MISSING";
    targets[9] = "C:\\NODIR\\F9";
    // The pointers are taken only after both lists are final. Changing a string or growing a list
    // later could leave them pointing at freed memory.
    std::vector<PCSZ> from, to;
    for (int i = 0; i < 40; ++i) {
        from.push_back(sources[i].c_str());
        to.push_back(targets[i].c_str());
    }
    // 99 is no expected result, so an entry the call did not fill in is noticed.
    std::vector<APIRET> results(40, 99);
    DosCopyFiles(40, from.data(), to.data(), 0, results.data());
    for (int i = 0; i < 40; ++i) {
        if (i == 7) {
            EXPECT_EQ(results[i], (APIRET)ERROR_FILE_NOT_FOUND);
        } else if (i == 9) {
            EXPECT_EQ(results[i], (APIRET)ERROR_PATH_NOT_FOUND);
        } else {
            EXPECT_EQ(results[i], (APIRET)NO_ERROR) << i;
            EXPECT_EQ(box.ReadFile(box.Host('C', "DST/F" + std::to_string(i))), std::string(i * 100, 'a' + i % 26));
        }
    }
    // 40 pairs less the two that fail.
    EXPECT_EQ(EntryCount(box.Host('C', "DST")), 38);
}

TEST(DosCopy, RefusesAPipeWithoutWaitingForIt) {
    Sandbox box("C");
    ASSERT_EQ(mkfifo(box.Host('C', "PIPE").c_str(), 0644), 0);
    // A plain open for reading would wait until someone opens the pipe for writing, and the test
    // would hang here.
    EXPECT_EQ(DosCopy("C:\\PIPE", "C:\\COPY", 0), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(box.Exists(box.Host('C', "COPY")));
}

TEST(DosCopy, OntoItselfFailsAndNeverTruncates) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "SELF.TXT"), "precious");
    // A hard link is the same file under a second name, so comparing paths is not enough to notice
    // it. Opening such a target with truncation would empty the source before it was read.
    ASSERT_EQ(link(box.Host('C', "SELF.TXT").c_str(), box.Host('C', "HARD.TXT").c_str()), 0);
    EXPECT_EQ(DosCopy("C:\\SELF.TXT", "C:\\SELF.TXT", 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosCopy("C:\\SELF.TXT", "C:\\SELF.TXT", DCPY_EXISTING), ERROR_SHARING_VIOLATION);
    // The path is spelled differently but leads to the same file; appending it to itself would
    // keep feeding the copy.
    EXPECT_EQ(DosCopy("C:\\SELF.TXT", "C:\\.\\SELF.TXT", DCPY_EXISTING | DCPY_APPEND), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(DosCopy("C:\\SELF.TXT", "C:\\HARD.TXT", DCPY_EXISTING), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(box.ReadFile(box.Host('C', "SELF.TXT")), "precious");
}

TEST(DosCopy, KeepsPermissionTimesAndAttributes) {
    Sandbox box("C");
    std::string source = box.Host('C', "SRC.TXT");
    box.WriteFile(source, "data");
    chmod(source.c_str(), 0640);
    // The access time comes first, then the modification time, which is the one checked below.
    struct utimbuf times = {1000000000, 900000000};
    utime(source.c_str(), &times);
    // Where the file system refuses user attributes, only the attribute check is dropped. The five
    // bytes are the text and its closing NUL; 0x22 is archived, 0x20, plus hidden, 0x02.
    bool xattrs = setxattr(source.c_str(), "user.DOSATTRIB", "0x22", 5, 0) == 0;
    ASSERT_EQ(DosCopy("C:\\SRC.TXT", "C:\\DST.TXT", 0), NO_ERROR);
    struct stat st;
    ASSERT_EQ(stat(box.Host('C', "DST.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtime, 900000000);
    if (xattrs) {
        FILESTATUS3 status;
        ASSERT_EQ(DosQueryPathInfo("C:\\DST.TXT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
        EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_HIDDEN | FILE_ARCHIVED));
    }
}

TEST(DosCopy, CopiesALinkAsALink) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "REAL/F.TXT"), "x");
    ASSERT_EQ(symlink("REAL", box.Host('C', "LINK").c_str()), 0);
    ASSERT_EQ(DosCopy("C:\\LINK", "C:\\COPY", 0), NO_ERROR);
    char points[64] = {};
    // readlink adds no terminator, so one byte of the zeroed buffer is held back. The link's text
    // must be copied as it stands, not resolved to a full path.
    ASSERT_GT(readlink(box.Host('C', "COPY").c_str(), points, sizeof points - 1), 0);
    EXPECT_STREQ(points, "REAL");
}

TEST(DosCopy, AppendOptionAppendsOrCreates) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "A.TXT"), "first\n");
    box.WriteFile(box.Host('C', "B.TXT"), "second\n");
    EXPECT_EQ(DosCopy("C:\\B.TXT", "C:\\A.TXT", DCPY_EXISTING | DCPY_APPEND), NO_ERROR);
    EXPECT_EQ(box.ReadFile(box.Host('C', "A.TXT")), "first\nsecond\n");
    // With a missing target, appending amounts to a plain copy.
    EXPECT_EQ(DosCopy("C:\\B.TXT", "C:\\NEW.TXT", DCPY_EXISTING | DCPY_APPEND), NO_ERROR);
    EXPECT_EQ(box.ReadFile(box.Host('C', "NEW.TXT")), "second\n");
}

// Runs DosCopy in a child whose file size limit stops it part way.
APIRET CopyUnderSizeLimit(const char* from, const char* to, ULONG option) {
    pid_t child = fork();
    if (child == 0) {
        // Ignoring the signal turns a write past the limit into an ordinary error that DosCopy can
        // handle; by default it would kill the child.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // An exit status carries eight bits, so only the low byte of the code comes back. That
        // suffices to tell success from the failures here. A child that did not exit normally
        // gives 0xffff.
        _exit(static_cast<int>(DosCopy(from, to, option) & 0xff));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? static_cast<APIRET>(WEXITSTATUS(status)) : 0xffff;
}

// A failed copy closes what it opened: an open temporary file would keep
// its space taken on a full disk after its name is gone.
TEST(DosCopy, FailingPartWayLeavesNoDescriptorOpen) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "BIG.DAT"), std::string(1 << 20, 'b'));
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Both counts are taken in the child, after the limit is set, so only the copy can account
        // for a difference.
        const int before = EntryCount("/proc/self/fd");
        const bool failed = DosCopy("C:\\BIG.DAT", "C:\\NEW.DAT", 0) != NO_ERROR;
        // Zero requires both that the copy failed and that no descriptor was added; a copy that
        // succeeded would prove nothing.
        _exit(failed && EntryCount("/proc/self/fd") == before ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DosCopy, FailingPartWayLeavesNoPartialTargetAndReplacesNothing) {
    Sandbox box("C");
    std::string big(1 << 20, 'b');
    box.WriteFile(box.Host('C', "BIG.DAT"), big);
    box.WriteFile(box.Host('C', "DST/KEEP.DAT"), "the old target");

    // The source is 1 MiB and the limit 64 KiB, so the copy stops after it has begun to write.
    EXPECT_NE(CopyUnderSizeLimit("C:\\BIG.DAT", "C:\\DST\\NEW.DAT", 0), NO_ERROR);
    EXPECT_FALSE(box.Exists(box.Host('C', "DST/NEW.DAT")));
    EXPECT_NE(CopyUnderSizeLimit("C:\\BIG.DAT", "C:\\DST\\KEEP.DAT", DCPY_EXISTING), NO_ERROR);
    EXPECT_EQ(box.ReadFile(box.Host('C', "DST/KEEP.DAT")), "the old target");
    // Appending writes to the existing file, so the bytes added before the failure have to be
    // taken off again.
    EXPECT_NE(CopyUnderSizeLimit("C:\\BIG.DAT", "C:\\DST\\KEEP.DAT", DCPY_EXISTING | DCPY_APPEND), NO_ERROR);
    EXPECT_EQ(box.ReadFile(box.Host('C', "DST/KEEP.DAT")), "the old target");
    EXPECT_EQ(EntryCount(box.Host('C', "DST")), 1);

    // The counterpart: a small file is copied under the same limit, which shows that the failures
    // above come from the size and not from the child's setup.
    EXPECT_EQ(CopyUnderSizeLimit("C:\\DST\\KEEP.DAT", "C:\\DST\\SMALL.DAT", 0), NO_ERROR);
    EXPECT_EQ(box.ReadFile(box.Host('C', "DST/SMALL.DAT")), "the old target");
}

} // namespace
