/*
 * Runs the Dos file calls on real files and checks the OS/2 rules from two sides: the code a call
 * returns, and what the host then finds on disk. The tests prepare a Sandbox through host calls
 * such as chmod, symlink or utimensat, call the layer with a drive path such as C:\A.TXT, and read
 * the host file back. Drive letters reach host folders through DOVREL_DRIVES, which two tests
 * change for themselves. Standard handles 0 and 1 belong to the whole process, so the tests that
 * redirect or close them first save a duplicate and put it back at the end.
 */
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/drivemap.h"
#include "tests/support/longpath.h"
#include "tests/support/sandbox.h"

#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Finds out by trying, since support depends on the file system under the folder. If the probe
// cannot be created, open gives -1, close merely fails on it, and setxattr fails too, so the
// answer is false.
bool UserXattrs(const std::string& folder) {
    std::string probe = folder + "/.xattr-probe";
    close(open(probe.c_str(), O_CREAT | O_WRONLY, 0644));
    bool ok = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    unlink(probe.c_str());
    return ok;
}

// The OS/2 rules hold for root too, where permission bits stop nothing.
TEST(DosFileSemantics, RefusesWhatOs2RefusesEvenForRoot) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "RO.TXT"), "keep");
    chmod(box.Host('C', "RO.TXT").c_str(), 0444);
    // FULL is not made separately: the test counts on WriteFile to make the missing folder, and on
    // the file in it to make FULL non-empty.
    box.WriteFile(box.Host('C', "FULL/F.TXT"), "x");
    box.MakeDir(box.Host('C', "EMPTY"));
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.WriteFile(box.Host('C', "B.TXT"), "b");

    HFILE file;
    ULONG action;
    // The calls run while the array is being initialised, in the order written, so all of them are
    // done before the first result is checked. Rows share the files: A.TXT must survive the
    // refused move onto B.TXT to be the source of the move to D:.
    struct {
        const char* what;
        APIRET got;
        APIRET expected;
    } cases[] = {
        {"delete read-only", DosDelete("C:\\RO.TXT"), ERROR_ACCESS_DENIED},
        {"open read-only for write",
         DosOpen("C:\\RO.TXT", &file, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                 OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE, nullptr),
         ERROR_ACCESS_DENIED},
        {"replace read-only",
         DosOpen("C:\\RO.TXT", &file, &action, 0, 0, OPEN_ACTION_REPLACE_IF_EXISTS, OPEN_ACCESS_WRITEONLY, nullptr),
         ERROR_ACCESS_DENIED},
        {"remove non-empty directory", DosDeleteDir("C:\\FULL"), ERROR_ACCESS_DENIED},
        {"create existing directory", DosCreateDir("C:\\EMPTY", nullptr), ERROR_ACCESS_DENIED},
        {"move onto existing name", DosMove("C:\\A.TXT", "C:\\B.TXT"), ERROR_ACCESS_DENIED},
        {"delete a directory", DosDelete("C:\\EMPTY"), ERROR_ACCESS_DENIED},
        {"delete missing file", DosDelete("C:\\NONE.TXT"), ERROR_FILE_NOT_FOUND},
        {"delete in missing directory", DosDelete("C:\\NODIR\\NONE.TXT"), ERROR_PATH_NOT_FOUND},
        {"create in missing directory", DosCreateDir("C:\\NODIR\\SUB", nullptr), ERROR_PATH_NOT_FOUND},
        {"move to an unmapped drive", DosMove("C:\\A.TXT", "D:\\A.TXT"), ERROR_INVALID_DRIVE},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // A refusal must also leave the disk as it was; the codes alone would not show a file that was
    // emptied or moved before the error came back.
    EXPECT_EQ(box.ReadFile(box.Host('C', "RO.TXT")), "keep");
    EXPECT_EQ(box.ReadFile(box.Host('C', "B.TXT")), "b");
    EXPECT_TRUE(box.Exists(box.Host('C', "A.TXT")));
    EXPECT_TRUE(box.Exists(box.Host('C', "FULL/F.TXT")));

    // The counterpart of the refusals: an empty directory can be removed, and the same file moves
    // once the target name is free.
    EXPECT_EQ(DosDeleteDir("C:\\EMPTY"), NO_ERROR);
    EXPECT_EQ(DosMove("C:\\A.TXT", "C:\\FULL\\C.TXT"), NO_ERROR);
    EXPECT_EQ(box.ReadFile(box.Host('C', "FULL/C.TXT")), "a");
}

TEST(DosMove, RenamesOntoAnotherDriveOfTheSameFileSystem) {
    Sandbox box("CD");
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.MakeDir(box.Host('C', "DIR/SUB"));
    // The link's target is relative and stays mere text, so the move must carry the five
    // characters "A.TXT" over unchanged.
    ASSERT_EQ(symlink("A.TXT", box.Host('C', "LINK").c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(box.Host('C', "A.TXT").c_str(), &before), 0);
    EXPECT_EQ(DosMove("C:\\A.TXT", "D:\\A.TXT"), NO_ERROR);
    EXPECT_EQ(DosMove("C:\\DIR", "D:\\DIR"), NO_ERROR);
    // A.TXT has already left C:, so the link leads nowhere at this point. A move that followed it
    // would find no file; the link itself has to be renamed.
    EXPECT_EQ(DosMove("C:\\LINK", "D:\\LINK"), NO_ERROR);
    struct stat after;
    ASSERT_EQ(stat(box.Host('D', "A.TXT").c_str(), &after), 0);
    // A rename keeps the inode number, while a copy made beside the still existing original would
    // get another.
    EXPECT_EQ(after.st_ino, before.st_ino) << "renamed, not copied";
    EXPECT_TRUE(box.Exists(box.Host('D', "DIR/SUB")));
    char target[16] = "";
    // readlink writes no terminator. The zeroed buffer and the byte held back by "- 1" make the
    // result a string that can be compared.
    EXPECT_EQ(readlink(box.Host('D', "LINK").c_str(), target, sizeof target - 1), 5);
    EXPECT_STREQ(target, "A.TXT");
    EXPECT_FALSE(box.Exists(box.Host('C', "A.TXT")));
    EXPECT_FALSE(box.Exists(box.Host('C', "DIR")));
}

TEST(DosMove, RefusesAnotherFileSystemAndADirectoryIntoItself) {
    Sandbox box("CD");
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.MakeDir(box.Host('C', "DIR/SUB"));
    // A directory cannot end up below itself. This part needs no second file system, so it is
    // checked before the test may be skipped.
    EXPECT_EQ(DosMove("C:\\DIR", "C:\\DIR\\SUB\\DIR"), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(box.Exists(box.Host('C', "DIR/SUB")));
    // /dev/shm is a file system of its own where the host has one.
    char shm[] = "/dev/shm/dovrel-move-XXXXXX";
    struct stat tmp, other;
    if (!mkdtemp(shm)) GTEST_SKIP() << "no /dev/shm to move across file systems";
    stat(box.Drive('C').c_str(), &tmp);
    stat(shm, &other);
    // Equal st_dev values mean one file system, where the move would be a plain rename. The folder
    // goes first because GTEST_SKIP returns from the test at once.
    if (tmp.st_dev == other.st_dev) {
        rmdir(shm);
        GTEST_SKIP() << "/dev/shm lies on the same file system as the test's folder";
    }
    // The move above has already used the drive map, so after changing the variable the map is
    // reset to take in E:.
    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";E=" + shm).c_str(), 1);
    DriveMapResetForTest();
    EXPECT_EQ(DosMove("C:\\A.TXT", "E:\\A.TXT"), ERROR_NOT_SAME_DEVICE);
    EXPECT_EQ(box.ReadFile(box.Host('C', "A.TXT")), "a");
    // rmdir removes only an empty folder, which this one is as long as the refused move has left
    // nothing in it.
    rmdir(shm);
}

TEST(DosDelete, RemovesALinkAndNeverWhatItLeadsTo) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "REAL/KEEP.TXT"), "x");
    ASSERT_EQ(symlink(box.Host('C', "REAL").c_str(), box.Host('C', "LINK").c_str()), 0);
    // A link to a directory is not itself a directory to remove, so DosDeleteDir refuses it and
    // DosDelete, the call for files, takes it away.
    EXPECT_EQ(DosDeleteDir("C:\\LINK"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosDelete("C:\\LINK"), NO_ERROR);
    EXPECT_FALSE(box.Exists(box.Host('C', "LINK")));
    EXPECT_TRUE(box.Exists(box.Host('C', "REAL/KEEP.TXT")));
}

// On a drive of the host's root a drive path is a byte longer than its
// host path: the host would make the directory of 4,096 bytes that the
// layer refuses, and the one of 4,095 it makes.
TEST(DosCreateDir, RefusesTooLongPathsWithoutMakingAShorterOne) {
    Sandbox box("C");
    setenv("DOVREL_DRIVES", "C=/", 1);
    const std::string hostParent = box.Root() + "/" + LongNames(3900, 'a', '/');
    // Makes all folders but the last one. That one is left for DosCreateDir below, so that the
    // first attempt meets a missing parent.
    box.MakeDir(hostParent.substr(0, hostParent.rfind('/')));
    std::string parent = "C:" + hostParent;
    for (char& c : parent)
        if (c == '/') c = '\\';
    // Fills the path up to the limit: with a parent of 3,950 bytes the name gets 144, and 3,950 +
    // 1 for the backslash + 144 is 4,095. The parent must stay below 4,094 bytes, or the unsigned
    // subtraction gives nothing or wraps, and above 3,838, or the name exceeds the host's usual
    // 255 bytes.
    const std::string name(4094 - parent.size(), 'b');
    const std::string longest = parent + "\\" + name;
    const std::string tooLong = longest + "b";
    ASSERT_EQ(longest.size(), 4095u);
    // The parent does not exist yet, which alone would give ERROR_PATH_NOT_FOUND; the length has
    // to be judged first.
    EXPECT_EQ(DosCreateDir(tooLong.c_str(), nullptr), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(DosCreateDir(parent.c_str(), nullptr), NO_ERROR);
    EXPECT_EQ(DosCreateDir(tooLong.c_str(), nullptr), ERROR_FILENAME_EXCED_RANGE);
    const std::string hostLongest = hostParent + "/" + name;
    // Cutting the last byte off tooLong gives exactly this path, so its absence shows that the
    // name was refused and not shortened.
    EXPECT_FALSE(box.Exists(hostLongest));
    FILESTATUS3 status;
    EXPECT_EQ(DosQueryPathInfo(tooLong.c_str(), FIL_STANDARD, &status, sizeof status), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(DosCreateDir(longest.c_str(), nullptr), NO_ERROR);
    EXPECT_TRUE(box.Exists(hostLongest));
}

TEST(DosSetPathInfo, WritingBackAQueriedRecordKeepsTheFineTimes) {
    Sandbox box("C");
    std::string host = box.Host('C', "F.TXT");
    box.WriteFile(host, "x");
    // Access time first, then write time. Odd seconds and nanoseconds are chosen because an OS/2
    // stamp counts in steps of two seconds and cannot hold them.
    struct timespec fine[2] = {{1000000001, 123456789}, {1000000003, 987654321}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), fine, 0), 0);
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryPathInfo("C:\\F.TXT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
    // Only the attributes differ from what was queried. The stamps go back as read, and the layer
    // must take them as unchanged instead of rounding the host's times to them.
    status.attrFile = FILE_READONLY | FILE_ARCHIVED;
    ASSERT_EQ(DosSetPathInfo("C:\\F.TXT", FIL_STANDARD, &status, sizeof status, 0), NO_ERROR);
    struct stat after;
    ASSERT_EQ(stat(host.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000000003);
    EXPECT_EQ(after.st_mtim.tv_nsec, 987654321);
    EXPECT_EQ(after.st_atim.tv_nsec, 123456789);
    // FILE_READONLY appears on the host as a missing write permission for the owner.
    EXPECT_EQ(after.st_mode & S_IWUSR, 0u);
}

TEST(DosSetPathInfo, SetsGivenStampsAndLeavesZeroStamps) {
    Sandbox box("C");
    std::string host = box.Host('C', "F.TXT");
    box.WriteFile(host, "x");
    struct stat before;
    ASSERT_EQ(stat(host.c_str(), &before), 0);
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryPathInfo("C:\\F.TXT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
    // A stamp whose date and time are both zero asks for that time to be left alone.
    status.fdateLastAccess = FDATE{0, 0, 0};
    status.ftimeLastAccess = FTIME{0, 0, 0};
    // The fields run day, month, years since 1980, so 16 stands for 1996; in the time they run
    // two-second units, minutes, hours, so 15 stands for 30 seconds.
    status.fdateLastWrite = FDATE{25, 12, 16}; // 25 December 1996
    status.ftimeLastWrite = FTIME{15, 30, 0};  // 0:30:30
    ASSERT_EQ(DosSetPathInfo("C:\\F.TXT", FIL_STANDARD, &status, sizeof status, 0), NO_ERROR);
    struct stat after;
    ASSERT_EQ(stat(host.c_str(), &after), 0);
    struct tm local;
    localtime_r(&after.st_mtime, &local);
    // struct tm counts years from 1900 and months from 0, hence 96 and 11 for December 1996.
    // Stamps are local time, which is why localtime_r is used.
    EXPECT_EQ(local.tm_year, 96);
    EXPECT_EQ(local.tm_mon, 11);
    EXPECT_EQ(local.tm_mday, 25);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 30);
    EXPECT_EQ(local.tm_sec, 30);
    EXPECT_EQ(after.st_atime, before.st_atime);
}

TEST(DosOpen, AppendsAtTheEndAndReadsBack) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "LOG.TXT"), "one\n");
    HFILE file;
    ULONG action;
    ASSERT_EQ(DosOpen("C:\\LOG.TXT", &file, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                      OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE | OPEN_FLAGS_WRITE_THROUGH, nullptr),
              NO_ERROR);
    // Both actions were allowed, open or create; the action value tells which of them took place.
    EXPECT_EQ(action, static_cast<ULONG>(FILE_EXISTED));
    ULONG position = 0, written = 0;
    ASSERT_EQ(DosSetFilePtr(file, 0, FILE_END, &position), NO_ERROR);
    EXPECT_EQ(position, 4u);
    ASSERT_EQ(DosWrite(file, "two\n", 4, &written), NO_ERROR);
    EXPECT_EQ(written, 4u);
    ASSERT_EQ(DosSetFilePtr(file, 0, FILE_BEGIN, &position), NO_ERROR);
    char buffer[16] = {};
    ULONG read = 0;
    ASSERT_EQ(DosRead(file, buffer, sizeof buffer, &read), NO_ERROR);
    EXPECT_EQ(std::string(buffer, read), "one\ntwo\n");
    // Reading at the end of the file is no error: the call succeeds and gives zero bytes.
    ASSERT_EQ(DosRead(file, buffer, sizeof buffer, &read), NO_ERROR);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(DosClose(file), NO_ERROR);
    EXPECT_EQ(DosClose(file), ERROR_INVALID_HANDLE);

    ASSERT_EQ(DosOpen("C:\\NEW.TXT", &file, &action, 0, 0, OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                      OPEN_ACCESS_WRITEONLY, nullptr),
              NO_ERROR);
    EXPECT_EQ(action, static_cast<ULONG>(FILE_CREATED));
    DosClose(file);
    // The same call that has just created the file now fails, because FAIL_IF_EXISTS applies once
    // the name is there.
    EXPECT_EQ(DosOpen("C:\\NEW.TXT", &file, &action, 0, 0, OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                      OPEN_ACCESS_WRITEONLY, nullptr),
              ERROR_OPEN_FAILED);
    EXPECT_EQ(DosOpen("C:\\NONE.TXT", &file, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY, nullptr),
              ERROR_FILE_NOT_FOUND);
}

TEST(DosOpen, GivesANewFileTheAttributesAsked) {
    Sandbox box("C");
    if (!UserXattrs(box.Drive('C'))) GTEST_SKIP() << "the temporary folder refuses user xattrs";
    HFILE file;
    ULONG action;
    ASSERT_EQ(DosOpen("C:\\NEW.TXT", &file, &action, 10, FILE_HIDDEN, OPEN_ACTION_CREATE_IF_NEW, OPEN_ACCESS_READWRITE,
                      nullptr),
              NO_ERROR);
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status), NO_ERROR);
    // FILE_ARCHIVED was not asked for but comes with a new file; the size of 10 is the one given
    // to DosOpen, as nothing is written.
    EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_HIDDEN | FILE_ARCHIVED));
    EXPECT_EQ(status.cbFile, 10u);
    DosClose(file);
}

TEST(DosQueryPathInfo, DescribesADriveRootAsADirectory) {
    Sandbox box("C");
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryPathInfo("C:\\", FIL_STANDARD, &status, sizeof status), NO_ERROR);
    EXPECT_EQ(status.attrFile & FILE_DIRECTORY, static_cast<ULONG>(FILE_DIRECTORY));
    // The missing part is a directory on the way and not the last name, so this is a missing path
    // and not a missing file.
    EXPECT_EQ(DosQueryPathInfo("C:\\NONE\\X", FIL_STANDARD, &status, sizeof status), ERROR_PATH_NOT_FOUND);
}

TEST(DosSetFilePtr, RefusesPositionsBeyond32BitsButTheWideCallGivesThem) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "BIG.DAT"), "");
    // Extends the empty file to 5 GiB, 5,368,709,120 bytes, without writing data. That is past
    // 4,294,967,295, the largest position a ULONG holds.
    ASSERT_EQ(truncate(box.Host('C', "BIG.DAT").c_str(), 5ll << 30), 0);
    HFILE file;
    ULONG action;
    ASSERT_EQ(DosOpen("C:\\BIG.DAT", &file, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY, nullptr),
              NO_ERROR);
    ULONG position = 7;
    EXPECT_EQ(DosSetFilePtr(file, 0, FILE_END, &position), ERROR_INVALID_PARAMETER);
    LONGLONG wide = 0;
    // Moving by 0 from the current place only asks for it; 0 shows that the refused call did not
    // leave the pointer at the end.
    EXPECT_EQ(DosSetFilePtrL(file, 0, FILE_CURRENT, &wide), NO_ERROR);
    EXPECT_EQ(wide, 0);
    EXPECT_EQ(DosSetFilePtrL(file, 0, FILE_END, &wide), NO_ERROR);
    EXPECT_EQ(wide, 5ll << 30);
    DosClose(file);
}

TEST(DosSetFileInfo, ChangesTheWriteStampOfAnOpenFile) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "F.TXT"), "x");
    HFILE file;
    ULONG action;
    ASSERT_EQ(DosOpen("C:\\F.TXT", &file, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE, nullptr),
              NO_ERROR);
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status), NO_ERROR);
    EXPECT_EQ(status.cbFile, 1u);
    EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_ARCHIVED));
    status.fdateLastWrite = FDATE{1, 2, 20};
    status.ftimeLastWrite = FTIME{0, 0, 12};
    ASSERT_EQ(DosSetFileInfo(file, FIL_STANDARD, &status, sizeof status), NO_ERROR);
    FILESTATUS3 again;
    ASSERT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &again, sizeof again), NO_ERROR);
    EXPECT_EQ(again.fdateLastWrite.year, 20);
    EXPECT_EQ(again.fdateLastWrite.month, 2);
    EXPECT_EQ(again.ftimeLastWrite.hours, 12);
    DosClose(file);
}

TEST(DosDupHandle, RedirectsStandardOutputWithoutTouchingTheProcessDescriptor) {
    Sandbox box("C");
    struct stat own;
    ASSERT_EQ(fstat(1, &own), 0);
    HFILE file;
    ULONG action;
    ASSERT_EQ(DosOpen("C:\\OUT.TXT", &file, &action, 0, 0, OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                      OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, nullptr),
              NO_ERROR);
    // The value -1 asks DosDupHandle for a new handle, while any handle already in the variable,
    // such as 1 in out, names the one to replace.
    HFILE saved = static_cast<HFILE>(-1), out = 1;
    ASSERT_EQ(DosDupHandle(1, &saved), NO_ERROR);
    EXPECT_GT(saved, 2u);
    // A handle from DosDupHandle serves here as a host descriptor too. It must be close-on-exec,
    // or programs started later would inherit it.
    EXPECT_NE(fcntl(static_cast<int>(saved), F_GETFD) & FD_CLOEXEC, 0);
    ASSERT_EQ(DosDupHandle(file, &out), NO_ERROR);
    EXPECT_EQ(out, 1u);
    // Handle 1 is a duplicate of its own and must keep the file open after the first handle is
    // closed.
    DosClose(file);
    ULONG written = 0;
    ASSERT_EQ(DosWrite(1, "child", 5, &written), NO_ERROR);
    struct stat now;
    ASSERT_EQ(fstat(1, &now), 0);
    // Descriptor 1 still leads to the same file as before: the redirection exists for the Dos
    // calls alone.
    EXPECT_EQ(now.st_ino, own.st_ino) << "the process's own output was redirected";
    ASSERT_EQ(DosDupHandle(saved, &out), NO_ERROR);
    DosClose(saved);
    EXPECT_EQ(box.ReadFile(box.Host('C', "OUT.TXT")), "child");
}

TEST(DosDupHandle, ClosedStandardHandleIsInvalidUntilMadeAgain) {
    Sandbox box("C");
    HFILE saved = static_cast<HFILE>(-1), in = 0;
    ASSERT_EQ(DosDupHandle(0, &saved), NO_ERROR);
    ASSERT_EQ(DosClose(0), NO_ERROR);
    // DosClose(0) takes the handle from the Dos calls but leaves descriptor 0 open.
    EXPECT_NE(fcntl(0, F_GETFD), -1) << "the process's own input was closed";
    char byte;
    ULONG read = 0;
    EXPECT_EQ(DosRead(0, &byte, 1, &read), ERROR_INVALID_HANDLE);
    ASSERT_EQ(DosDupHandle(saved, &in), NO_ERROR);
    EXPECT_EQ(DosClose(saved), NO_ERROR);
    // Zero bytes are asked for so that the call checks the handle without waiting for input.
    EXPECT_EQ(DosRead(0, &byte, 0, &read), NO_ERROR);
}

} // namespace
