/*
 * Checks the way from a drive path to a host path and back, together with the drive map in
 * DOVREL_DRIVES that both directions rest on. Tests set up a Sandbox and, where they need another
 * map, change the variable before the first call that uses it. The map, the current drive and the
 * current directories belong to the whole process, so a test that changes the variable later has
 * the map read again with DriveMapInit or DriveMapResetForTest.
 */
#include "platform/bseerr.h"
#include "platform/dosdrive.h"
#include "platform/drivemap.h"
#include "tests/support/longpath.h"
#include "tests/support/sandbox.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Drives count from 1, so C: is 3. The directory has no leading backslash, and a drive's root is
// the empty string.
struct ResolveCase {
    const char* input;
    ULONG drive;
    const char* dir;
};

TEST(DriveMap, ResolvesDrivesRelativePathsAndDots) {
    Sandbox box("CD");
    box.MakeDir(box.Host('C', "WORK/SUB"));
    // Gives C: a current directory, against which "C:SUB" and "SUB\F" are resolved; "\X" ignores
    // it and starts at the root.
    ASSERT_EQ(DosSetCurrentDir("C:\\WORK"), NO_ERROR);
    // ".\SUB\.\..\F" starts in WORK, enters SUB, stays for ".", leaves SUB for ".." and ends as
    // WORK\F. Steps above the root stop there. D: has its own current directory, still the root,
    // so "D:Z" gives Z.
    const ResolveCase cases[] = {
        {"C:\\", 3, ""},
        {"C:\\A\\B.TXT", 3, "A\\B.TXT"},
        {"C:/A/B.TXT", 3, "A\\B.TXT"},
        {"C:SUB", 3, "WORK\\SUB"},
        {"SUB\\F", 3, "WORK\\SUB\\F"},
        {"\\X", 3, "X"},
        {"..", 3, ""},
        {"..\\..\\..", 3, ""},
        {".\\SUB\\.\\..\\F", 3, "WORK\\F"},
        {"d:\\Y\\", 4, "Y"},
        {"D:Z", 4, "Z"},
    };
    for (const ResolveCase& c : cases) {
        Os2Path path;
        ASSERT_EQ(ResolveOs2Path(c.input, &path), NO_ERROR) << c.input;
        EXPECT_EQ(path.drive, c.drive) << c.input;
        EXPECT_EQ(path.dir, c.dir) << c.input;
    }
    Os2Path path;
    ASSERT_EQ(ResolveOs2Path("C:\\A\\B.TXT", &path), NO_ERROR);
    EXPECT_EQ(path.host, box.Host('C', "A/B.TXT"));
    EXPECT_EQ(Os2Text(path), "C:\\A\\B.TXT");
}

TEST(DriveMap, UnmappedDriveIsInvalid) {
    Sandbox box("C");
    Os2Path path;
    // Q: is a valid letter without an entry, while "1:" is no letter at all; both give the same
    // code. Disk 17 below is Q: again.
    EXPECT_EQ(ResolveOs2Path("Q:\\X", &path), ERROR_INVALID_DRIVE);
    EXPECT_EQ(ResolveOs2Path("1:\\X", &path), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSetDefaultDisk(17), ERROR_INVALID_DRIVE);
}

TEST(DriveMap, PathsOver4095BytesAreRefusedNotTruncated) {
    Sandbox box("C");
    // "C:\" takes 3 bytes and the names 4092, which makes exactly 4095.
    const std::string longest = "C:\\" + LongNames(4092, 'a');
    Os2Path path;
    EXPECT_EQ(ResolveOs2Path(longest.c_str(), &path), NO_ERROR);
    EXPECT_EQ(Os2Text(path), longest);
    EXPECT_EQ(ResolveOs2Path((longest + "a").c_str(), &path), ERROR_FILENAME_EXCED_RANGE);
    // The text itself is refused, though ".." would make it shorter.
    EXPECT_EQ(ResolveOs2Path((longest + "\\..").c_str(), &path), ERROR_FILENAME_EXCED_RANGE);
    // A name holds 255 bytes: 85 "€", not 86.
    EXPECT_EQ(ResolveOs2Path(("C:\\" + Euros(85)).c_str(), &path), NO_ERROR);
    EXPECT_EQ(ResolveOs2Path(("C:\\" + Euros(86)).c_str(), &path), ERROR_FILENAME_EXCED_RANGE);

    // Short on its own, too long against the current directory: "C:\", 4,000
    // bytes of directory and a backslash leave 91 for a name.
    box.MakeDir(box.Host('C', LongNames(4000, 'd', '/')));
    ASSERT_EQ(DosSetCurrentDir(("C:\\" + LongNames(4000, 'd')).c_str()), NO_ERROR);
    // A short relative name is measured after joining: 3 + 4000 + 1 + 91 is 4095, and one byte
    // more is refused.
    EXPECT_EQ(ResolveOs2Path(std::string(91, 'e').c_str(), &path), NO_ERROR);
    EXPECT_EQ(Os2Text(path).size(), 4095u);
    EXPECT_EQ(ResolveOs2Path(std::string(92, 'e').c_str(), &path), ERROR_FILENAME_EXCED_RANGE);
}

TEST(DriveMap, MalformedEntryStopsTheStartNamingIt) {
    Sandbox box("C");
    // "Hx" is two characters where one drive letter belongs. The valid C: entry before it does not
    // save the map.
    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";Hx=/tmp").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DriveMapInit(), 1);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("\"Hx=/tmp\""), std::string::npos) << message;

    // A query that meets the bad map ends the process with 2, where DriveMapInit returns 1.
    // EXPECT_EXIT runs it in a child, so the test program goes on.
    EXPECT_EXIT(DriveMapBits(), testing::ExitedWithCode(2), "Hx=/tmp");
}

TEST(DriveMap, ParseRejectsEntriesThatAreNotLetterAndAbsoluteFolder) {
    // Slot 0 is A:, so C: fills slot 2 and H: slot 7. The parser returns an empty string on
    // success and otherwise the text of the entry it refused.
    std::string roots[26];
    // Empty entries between semicolons are skipped, and a slash at the end is cut, except where
    // the slash is the whole path.
    EXPECT_EQ(ParseDriveMap("C=/;;H=/home/ann/;", roots), "");
    EXPECT_EQ(roots[2], "/");
    EXPECT_EQ(roots[7], "/home/ann");
    for (const char* bad : {"C", "C=", "C=relative", "1=/x", "=/x", "CD=/x"}) {
        std::string fresh[26];
        // A valid entry stands in front, so the result must be the bad entry alone and not the
        // whole text.
        EXPECT_EQ(ParseDriveMap(std::string("E=/e;") + bad, fresh), bad);
    }
    std::string twice[26];
    // Letters compare without case, so "c" repeats "C"; the entry comes back as it was written.
    EXPECT_EQ(ParseDriveMap("C=/a;c=/b", twice), "c=/b");
}

TEST(DriveMap, TakesOnlyAsciiLettersUnderASingleByteLocale) {
    Sandbox box("C");
    // A Latin-1 locale of the test's own, where the C library counts 0xE4 as
    // a letter (its upper case is 0xC4, far past Z).
    std::string locales = box.Root() + "/locales";
    std::string make = "localedef -i de_DE -f ISO-8859-1 " + locales + "/de_DE.ISO-8859-1 >/dev/null 2>&1";
    if (system(("mkdir -p " + locales).c_str()) != 0 || system(make.c_str()) != 0)
        GTEST_SKIP() << "localedef or the de_DE locale source is missing";
    // setlocale looks for locales in LOCPATH, so the variable must be set before the call below.
    setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_NE(setlocale(LC_ALL, "de_DE.ISO-8859-1"), nullptr);
    // Shows that the locale took effect; if the C library did not count 0xE4 as a letter, the
    // checks below would prove nothing.
    ASSERT_TRUE(isalpha(0xE4));

    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";\xE4=/tmp").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DriveMapInit(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"\xE4=/tmp\""), std::string::npos);
    std::string roots[26];
    EXPECT_EQ(ParseDriveMap("\xE4=/tmp", roots), "\xE4=/tmp");
    // The refused byte must not have filled a slot for some other drive.
    for (const std::string& root : roots) EXPECT_EQ(root, "");

    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C')).c_str(), 1);
    ASSERT_EQ(DriveMapInit(), 0);
    Os2Path path;
    EXPECT_EQ(ResolveOs2Path("\xE4:\\X", &path), ERROR_INVALID_DRIVE);
    EXPECT_EQ(ResolveOs2Path("c:\\X", &path), NO_ERROR);
    // The locale holds for the whole process, so later tests need the plain one back.
    setlocale(LC_ALL, "C");
}

TEST(DriveMap, WithoutTheVariableCIsTheHostRootAndDTheHome) {
    Sandbox box("C");
    unsetenv("DOVREL_DRIVES");
    EXPECT_EQ(DriveRoot(3), "/");
    EXPECT_EQ(DriveRoot(4), box.Root() + "/home");
    EXPECT_FALSE(DriveMapped(1));
    EXPECT_FALSE(DriveMapped(2));
}

TEST(DriveMap, DriveWhoseFolderIsMissingIsNotReady) {
    Sandbox box("C");
    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";M=" + box.Root() + "/gone").c_str(), 1);
    ULONG current = 0, map = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
    // Bit 0 is A:, so C: is bit 2 and M: bit 12. M: stays in the map although its folder is
    // missing; only the query for its space below finds it not ready.
    EXPECT_EQ(map, (1u << 2) | (1u << 12));
    FSALLOCATE alloc;
    EXPECT_EQ(DosQueryFSInfo(13, FSIL_ALLOC, &alloc, sizeof alloc), ERROR_NOT_READY);
    EXPECT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &alloc, sizeof alloc), NO_ERROR);
}

TEST(DriveMap, StartsOnTheDriveHoldingTheWorkingDirectory) {
    Sandbox box("CD");
    // C: holds the folder of D:, so both roots are prefixes of the working directory and the
    // longer one has to win.
    setenv("DOVREL_DRIVES", ("C=" + box.Root() + ";D=" + box.Drive('D')).c_str(), 1);
    box.MakeDir(box.Host('D', "PROJ/SRC"));
    // The start drive comes from the working directory, so this must come before the first query.
    ASSERT_EQ(chdir(box.Host('D', "PROJ/SRC").c_str()), 0);
    ULONG current = 0, map = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
    EXPECT_EQ(current, 4u); // D: is the longer prefix
    BYTE dir[CCHMAXPATH];
    ULONG size = sizeof dir;
    // Drive 0 means the current one, here D:.
    ASSERT_EQ(DosQueryCurrentDir(0, dir, &size), NO_ERROR);
    EXPECT_STREQ(reinterpret_cast<char*>(dir), "PROJ\\SRC");
    // The size goes in by pointer, so it is set to the full buffer again before the next call.
    size = sizeof dir;
    // Only the start drive takes over the working directory; C: begins at its root.
    ASSERT_EQ(DosQueryCurrentDir(3, dir, &size), NO_ERROR);
    EXPECT_STREQ(reinterpret_cast<char*>(dir), "");
}

TEST(DriveMap, HostFolderGivesTheDriveThatHoldsItOrTheNearestRoot) {
    Sandbox box("C");
    const std::string root = box.Root();
    // D: lies inside C:, E: beside them one level deeper.
    setenv("DOVREL_DRIVES", ("C=" + root + "/c;D=" + root + "/c/d;E=" + root + "/deep/e").c_str(), 1);
    for (const char* dir : {"c/d/PROJ/SRC", "c/OTHER", "deep/e", "deep/near", "far", "c/d/PROJ/my\\name"})
        box.MakeDir(root + "/" + dir);
    std::filesystem::create_directory_symlink(root + "/c/d/PROJ", root + "/c/d/LINK");
    box.WriteFile(root + "/c/d/FILE.TXT", "x");
    // Relative host names start from here, D:\PROJ, so "SRC/../SRC/." gives D:\PROJ\SRC and ".."
    // gives D:\.
    ASSERT_EQ(chdir((root + "/c/d/PROJ").c_str()), 0);
    struct Case {
        std::string host;
        APIRET rc;
        const char* expected; // drive path, then "*" when no drive holds the folder
    };
    // The deepest root that holds the folder wins, and a link keeps its own name. With no such
    // root the nearest one is given: deep/near lies beside E:'s folder, and far lies beside C:'s.
    // A backslash within a host name cannot be told from a separator, so that name is refused.
    const Case cases[] = {
        {root + "/c/d/PROJ/SRC", NO_ERROR, "D:\\PROJ\\SRC"},
        {root + "/c/d/PROJ/SRC/", NO_ERROR, "D:\\PROJ\\SRC"},
        {root + "/c/d", NO_ERROR, "D:\\"},
        {root + "/c/OTHER", NO_ERROR, "C:\\OTHER"},
        {"SRC/../SRC/.", NO_ERROR, "D:\\PROJ\\SRC"},
        {"..", NO_ERROR, "D:\\"},
        {root + "/c/d/LINK", NO_ERROR, "D:\\LINK"},
        {root + "/deep/near", NO_ERROR, "E:\\*"},
        {root + "/far", NO_ERROR, "C:\\*"},
        {root + "/c/d/MISSING", ERROR_PATH_NOT_FOUND, ""},
        {root + "/c/d/FILE.TXT", ERROR_DIRECTORY, ""},
        {root + "/c/d/PROJ/my\\name", ERROR_INVALID_NAME, ""},
        {"", ERROR_PATH_NOT_FOUND, ""},
    };
    for (const Case& c : cases) {
        Os2Path path;
        bool onDrive = false;
        ASSERT_EQ(HostFolderToOs2(c.host.c_str(), &path, &onDrive), c.rc) << c.host;
        // A failed call gives no path to compare.
        if (c.rc != NO_ERROR) continue;
        EXPECT_EQ(Os2Text(path) + (onDrive ? "" : "*"), c.expected) << c.host;
    }
    // A folder whose drive path would pass 4,095 bytes. On a drive of the
    // host's root a folder's drive path is two bytes longer than its host
    // path, so the host names folders of either side of the limit.
    setenv("DOVREL_DRIVES", "C=/", 1);
    // The map from the cases above is still loaded; without the reset the new variable would not
    // be used.
    DriveMapResetForTest();
    // The root, a slash and 4092 less the root's length add up to 4093 host bytes, which "C:"
    // brings to 4095. The folder with one more "f" comes to 4096 and is refused.
    const std::string longest = root + "/" + LongNames(4092 - root.size(), 'f', '/');
    ASSERT_EQ(longest.size(), 4093u);
    box.MakeDir(longest);
    box.MakeDir(longest + "f");
    Os2Path path;
    bool onDrive = false;
    ASSERT_EQ(HostFolderToOs2(longest.c_str(), &path, &onDrive), NO_ERROR);
    std::string expected = "C:" + longest;
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(Os2Text(path), expected);
    EXPECT_EQ(Os2Text(path).size(), 4095u);
    EXPECT_TRUE(onDrive);
    EXPECT_EQ(HostFolderToOs2((longest + "f").c_str(), &path, &onDrive), ERROR_FILENAME_EXCED_RANGE);
}

} // namespace
