/*
 * Checks the drive calls against host folders that a Sandbox sets up as drives: space, current
 * directories, volume labels and device parameters. Each test builds its Sandbox before the first
 * call. Drives count from 1, so C is 3, and 0 means the default drive; only DosDevIOCtl counts
 * units from 0, where C is 2. Labels go through DosSetFSInfo into a text file below the sandbox's
 * home, a line of letter, "=" and label for a drive, and come back through DosQueryFSInfo. Some
 * tests read or write that file directly to pin its format.
 */
#include "platform/bseerr.h"
#include "platform/dosdrive.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/statvfs.h>

namespace {

TEST(DosQueryFSInfo, FreeSpaceIsAvailableBlocksTimesFragmentSizeIn64Bit) {
    Sandbox box("C");
    FSALLOCATE alloc;
    ASSERT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &alloc, sizeof alloc), NO_ERROR);
    struct statvfs vfs;
    ASSERT_EQ(statvfs(box.Drive('C').c_str(), &vfs), 0);
    // The total does not move while the test runs and must match exactly; the free space below
    // gets a tolerance of 1e9 bytes.
    EXPECT_EQ(FsAllocTotalBytes(alloc), static_cast<ULONGLONG>(vfs.f_blocks) * vfs.f_frsize);
    // Other programs write to the same file system meanwhile.
    ULONGLONG free = static_cast<ULONGLONG>(vfs.f_bavail) * vfs.f_frsize;
    EXPECT_NEAR(static_cast<double>(FsAllocFreeBytes(alloc)), static_cast<double>(free), 1e9);

    // 80 GiB free must not wrap in the product of the fields.
    FSALLOCATE large = {0, 8, 0, 80ull * 1024 * 1024 * 1024 / 4096, 512};
    // 20971520 units of 8 sectors of 512 bytes make 85899345920 bytes. In 32 bits the product
    // would come out as 0, as 80 GiB is a whole multiple of 4 GiB.
    EXPECT_EQ(large.cUnitAvail * large.cSectorUnit * large.cbSector, 80ull << 30);
    EXPECT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &alloc, 18), ERROR_BUFFER_OVERFLOW);
}

TEST(DosSetCurrentDir, KeepsOneCurrentDirectoryPerDrive) {
    Sandbox box("CD");
    box.MakeDir(box.Host('C', "ONE"));
    box.MakeDir(box.Host('D', "TWO/THREE"));
    ASSERT_EQ(DosSetCurrentDir("C:\\ONE"), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("D:\\TWO\\THREE"), NO_ERROR);
    // Neither refused change may disturb what its drive had: the queries below still find
    // TWO\THREE and ONE.
    EXPECT_EQ(DosSetCurrentDir("D:\\NOPE"), ERROR_PATH_NOT_FOUND);
    box.WriteFile(box.Host('C', "FILE"), "x");
    EXPECT_EQ(DosSetCurrentDir("C:\\FILE"), ERROR_PATH_NOT_FOUND);

    ULONG current = 0, map = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
    // Setting a directory on D: has not made D: the default drive.
    EXPECT_EQ(current, 3u);
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    char dir[CCHMAXPATH];
    ULONG size = sizeof dir;
    // Drive 0 is D: by now. The answer carries neither the drive letter nor a leading backslash.
    ASSERT_EQ(DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(dir), &size), NO_ERROR);
    EXPECT_STREQ(dir, "TWO\\THREE");
    size = sizeof dir;
    ASSERT_EQ(DosQueryCurrentDir(3, reinterpret_cast<PBYTE>(dir), &size), NO_ERROR);
    EXPECT_STREQ(dir, "ONE");
    // "ONE" needs 4 bytes with its NUL. The call refuses 3 and answers the size needed in the same
    // variable, which is why size is set before each call.
    size = 3;
    EXPECT_EQ(DosQueryCurrentDir(3, reinterpret_cast<PBYTE>(dir), &size), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, 4u);
}

// The count is in bytes, not characters. The copy stops at the end of the field, so a text that
// fills it has no NUL there and only the count tells its length.
VOLUMELABEL Label(const std::string& text) {
    VOLUMELABEL label = {};
    label.cch = static_cast<BYTE>(text.size());
    memcpy(label.szVolLabel, text.c_str(), std::min(text.size() + 1, sizeof label.szVolLabel));
    return label;
}

TEST(DosSetFSInfo, StoresTheLabelInTheUserConfiguration) {
    Sandbox box("CD");
    VOLUMELABEL label = Label("WORK DISK");
    ASSERT_EQ(DosSetFSInfo(4, FSIL_VOLSER, &label, sizeof label), NO_ERROR);
    FSINFO info;
    ASSERT_EQ(DosQueryFSInfo(4, FSIL_VOLSER, &info, sizeof info), NO_ERROR);
    EXPECT_EQ(info.vol.cch, 9);
    EXPECT_STREQ(info.vol.szVolLabel, "WORK DISK");
    EXPECT_NE(box.ReadFile(box.Root() + "/home/.config/dovrel/volumelabels").find("D=WORK DISK"), std::string::npos);
    // A drive without a stored label answers an empty one, not an error.
    ASSERT_EQ(DosQueryFSInfo(3, FSIL_VOLSER, &info, sizeof info), NO_ERROR);
    EXPECT_STREQ(info.vol.szVolLabel, "");
}

TEST(DosQueryFSInfo, ReadsStoredLabelsToTheirNulOrLineEndAndWritesBackWhatItRead) {
    Sandbox box("CDE");
    std::string file = box.Root() + "/home/.config/dovrel/volumelabels";
    // The explicit length is needed because the text holds a NUL, at which a plain C string would
    // end.
    box.WriteFile(file, std::string("C=\0stale\nD=WORK\r\n", 18));
    struct {
        ULONG drive;
        const char* label;
    } expected[] = {{3, ""}, {4, "WORK"}};
    FSINFO info;
    for (const auto& e : expected) {
        ASSERT_EQ(DosQueryFSInfo(e.drive, FSIL_VOLSER, &info, sizeof info), NO_ERROR);
        EXPECT_EQ(info.vol.cch, strlen(e.label)) << e.drive;
        EXPECT_STREQ(info.vol.szVolLabel, e.label) << e.drive;
    }
    VOLUMELABEL label = Label("NEW");
    ASSERT_EQ(DosSetFSInfo(5, FSIL_VOLSER, &label, sizeof label), NO_ERROR);
    // Storing one label rewrites the whole file from what was read: the text behind the NUL and
    // the carriage return are gone, and E comes after the lines that were there.
    EXPECT_EQ(box.ReadFile(file), "C=\nD=WORK\nE=NEW\n");
    for (const auto& e : expected) {
        ASSERT_EQ(DosQueryFSInfo(e.drive, FSIL_VOLSER, &info, sizeof info), NO_ERROR);
        EXPECT_STREQ(info.vol.szVolLabel, e.label) << e.drive;
    }
}

TEST(DosSetFSInfo, RefusesCharactersAFatLabelCannotHold) {
    Sandbox box("C");
    // "=" also parts the letter from the label in the stored file.
    for (const char* bad : {"A*B", "A.B", "A?", "A/B", "A\\B", "A:B", "A|B", "A+B", "A=B"}) {
        VOLUMELABEL label = Label(bad);
        EXPECT_EQ(DosSetFSInfo(3, FSIL_VOLSER, &label, sizeof label), ERROR_INVALID_NAME) << bad;
    }
    VOLUMELABEL longer = {};
    // The count alone is enough for the refusal; the text is empty.
    longer.cch = 12;
    EXPECT_EQ(DosSetFSInfo(3, FSIL_VOLSER, &longer, sizeof longer), ERROR_LABEL_TOO_LONG);
    std::string umlauts;
    // Twelve characters in 24 bytes: one more than the eleven that the next test stores.
    for (int i = 0; i < 12; ++i) umlauts += "\u00c4";
    VOLUMELABEL twelve = Label(umlauts);
    EXPECT_EQ(DosSetFSInfo(3, FSIL_VOLSER, &twelve, sizeof twelve), ERROR_LABEL_TOO_LONG) << "twelve characters";
    // No refused call has so much as created the file.
    EXPECT_FALSE(box.Exists(box.Root() + "/home/.config/dovrel/volumelabels"));
}

TEST(DosSetFSInfo, TakesElevenCharactersOfAnyLength) {
    Sandbox box("C");
    const std::string label =
        "\u00c4\u00d6\u00dc\u20ac\U0001d11e\u00c4\u00d6\u00dc\u00c4\u00d6\u00dc"; // 11 characters, 27 bytes
    VOLUMELABEL eleven = Label(label);
    ASSERT_EQ(DosSetFSInfo(3, FSIL_VOLSER, &eleven, sizeof eleven), NO_ERROR);
    FSINFO info;
    ASSERT_EQ(DosQueryFSInfo(3, FSIL_VOLSER, &info, sizeof info), NO_ERROR);
    EXPECT_EQ(info.vol.szVolLabel, label);
    // The count answered is the length in bytes, although the limit goes by characters.
    EXPECT_EQ(info.vol.cch, label.size());
}

// A drive whose folder is missing, under /media or anywhere else, answers
// like a removable drive whose medium is out.
TEST(DosDevIOCtl, ReportsAFixedDriveAndAMissingFolderAsAMediumThatIsOut) {
    Sandbox box("C");
    // Replaces the drive list after the Sandbox is built: C keeps its folder, while M and R name
    // folders that do not exist.
    setenv("DOVREL_DRIVES",
           ("C=" + box.Drive('C') + ";M=" + box.Root() + "/gone;R=/media/dovrel-no-such-medium").c_str(), 1);
    BYTE params[2] = {0, 2}; // unit 2 is C:
    BIOSPARAMETERBLOCK block;
    ULONG paramLength = 2, dataLength = sizeof block;
    // No file is open for this, hence the handle of -1; the unit in params names the drive.
    EXPECT_EQ(DosDevIOCtl(static_cast<HFILE>(-1), IOCTL_DISK, DSK_GETDEVICEPARAMS, params, 2, &paramLength, &block,
                          sizeof block, &dataLength),
              NO_ERROR);
    for (BYTE unit : {12, 17}) { // M: a folder that went, R: a medium that is out
        params[1] = unit;
        ASSERT_EQ(DosDevIOCtl(static_cast<HFILE>(-1), IOCTL_DISK, DSK_GETDEVICEPARAMS, params, 2, &paramLength, &block,
                              sizeof block, &dataLength),
                  NO_ERROR)
            << int(unit);
        // Bit 0 marks a drive whose medium cannot be removed. It must be clear for both units, and
        // the call still has to succeed with the folder gone.
        EXPECT_EQ(block.fsDeviceAttr & 1, 0) << int(unit);
    }
}

} // namespace
