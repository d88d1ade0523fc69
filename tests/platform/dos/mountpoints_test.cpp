// The mount points below a folder: from a mount table the test writes, and
// from the host's own.
#include "platform/bseerr.h"
#include "platform/dos/mounttable_p.h"
#include "platform/mountpoints.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

namespace {

// One line of /proc/self/mountinfo for a mount point (escapes as the
// kernel writes them).
std::string MountLine(int id, const std::string& point, const std::string& type = "ext4") {
    // The mount point is the fifth field, and the file system type follows the lone hyphen.
    return std::to_string(id) + " 1 8:1 / " + point + " rw,relatime - " + type + " /dev/sda1 rw\n";
}

std::string Escaped(std::string path) {
    std::string out;
    // Fields are parted by spaces, so a space left as it is would end the mount point early.
    for (char c : path) out += c == ' ' ? std::string("\\040") : std::string(1, c);
    return out;
}

} // namespace

TEST(MountPoints, PointsBelowTheFolderComeRelativeToItInTableOrder) {
    Sandbox box("C");
    std::string c = box.Drive('C');
    box.MakeDir(c + "/proc");
    box.MakeDir(c + "/media/usb stick");
    box.MakeDir(c + "/home");
    // Just two points should remain. The host root, the sandbox root and the folder of C: itself
    // are not below C:, and the one ending in "x" shares only its text. The second proc line must
    // not give a second entry, and \134 decodes to a backslash, which no OS/2 name can hold.
    std::string table = MountLine(1, "/") + MountLine(2, c + "/proc", "proc") + MountLine(3, box.Root()) +
                        MountLine(4, Escaped(c + "/media/usb stick")) + MountLine(5, c) + MountLine(6, c + "x") +
                        MountLine(7, c + "/proc", "proc") + MountLine(8, c + "/home/a\\134b");
    box.WriteFile(box.Root() + "/mountinfo", table);
    // The replacement table holds for the whole process until nullptr brings the host's own back.
    PlatformSetMountTableForTest((box.Root() + "/mountinfo").c_str());
    std::vector<std::string> below;
    ASSERT_EQ(PlatformQueryMountPoints("C:\\", &below), NO_ERROR);
    EXPECT_EQ(below, (std::vector<std::string>{"proc", "media\\usb stick"}));
    // The same vector is used again, and the result must replace the earlier two names, not add to
    // them.
    ASSERT_EQ(PlatformQueryMountPoints("C:\\media", &below), NO_ERROR);
    EXPECT_EQ(below, (std::vector<std::string>{"usb stick"}));
    ASSERT_EQ(PlatformQueryMountPoints("C:\\home", &below), NO_ERROR);
    EXPECT_TRUE(below.empty()) << "a name with a backslash is no OS/2 name";
    EXPECT_EQ(PlatformQueryMountPoints("C:\\missing", &below), ERROR_PATH_NOT_FOUND);
    PlatformSetMountTableForTest(nullptr);
}

TEST(MountTable, EscapesOfThreeOctalDigitsAreUndoneAndAnyOtherBackslashStaysAsWritten) {
    // \377 is 255, the largest byte, so \400 stays as written, and so does \000, because a path
    // cannot hold a zero byte. In "\\040" the first backslash has no digits after it and stays,
    // while the second begins a real escape, which gives a backslash and a space.
    const std::pair<std::string, std::string> cases[] = {
        {"/media/usb\\040stick", "/media/usb stick"},
        {"/a\\011b\\012c\\134d", "/a\tb\nc\\d"},
        {"\\303\\274", "\u00fc"},
        {"/a\\377", "/a\xff"},
        {"/a\\8xx", "/a\\8xx"},
        {"/a\\9", "/a\\9"},
        {"/a\\08x", "/a\\08x"},
        {"/a\\400", "/a\\400"},
        {"/a\\000", "/a\\000"},
        {"/a\\04", "/a\\04"},
        {"/a\\", "/a\\"},
        {"\\\\040", "\\ "},
        {"/a\\x41", "/a\\x41"},
    };
    for (const auto& [written, path] : cases) EXPECT_EQ(UnescapedMountField(written), path) << written;
}

TEST(MountPoints, AMalformedEscapeInTheTableLeavesTheOtherPointsListed) {
    Sandbox box("C");
    std::string c = box.Drive('C');
    box.MakeDir(c + "/usb stick");
    // The bad escapes keep their backslash, so those points have no OS/2 name and drop out. They
    // stand before and after the good line, and \04 ends its field one digit short, so reading
    // must neither stop early nor run past the end.
    std::string table = MountLine(1, "/") + MountLine(2, c + "/bad\\8xx") + MountLine(3, c + "/worse\\9") +
                        MountLine(4, Escaped(c + "/usb stick")) + MountLine(5, c + "/end\\04");
    box.WriteFile(box.Root() + "/mountinfo", table);
    PlatformSetMountTableForTest((box.Root() + "/mountinfo").c_str());
    std::vector<std::string> below;
    EXPECT_EQ(PlatformQueryMountPoints("C:\\", &below), NO_ERROR);
    EXPECT_EQ(below, (std::vector<std::string>{"usb stick"}));
    PlatformSetMountTableForTest(nullptr);
}

TEST(MountPoints, TheHostsRootHoldsProcAndSys) {
    Sandbox box("C");
    // With C: at the host's root and no replacement table, the names come from the running system,
    // where Linux normally mounts proc and sys. Other mounts differ from host to host, so only
    // these two are looked for.
    setenv("DOVREL_DRIVES", "C=/", 1);
    std::vector<std::string> below;
    ASSERT_EQ(PlatformQueryMountPoints("C:\\", &below), NO_ERROR);
    EXPECT_NE(std::find(below.begin(), below.end(), "proc"), below.end());
    EXPECT_NE(std::find(below.begin(), below.end(), "sys"), below.end());
}
