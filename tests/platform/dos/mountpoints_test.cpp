// The mount points below a folder: from a mount table the test writes, and
// from the host's own.
#include "platform/bseerr.h"
#include "platform/mountpoints.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

namespace {

// One line of /proc/self/mountinfo for a mount point (escapes as the
// kernel writes them).
std::string MountLine(int id, const std::string& point, const std::string& type = "ext4") {
    // Apart from the id, the point and the type, the fields are fixed filler.
    return std::to_string(id) + " 1 8:1 / " + point + " rw,relatime - " + type + " /dev/sda1 rw\n";
}

// Writes a space as the four characters \040, so that a path like media/usb stick stays one field
// in a line whose fields are parted by spaces.
std::string Escaped(std::string path) {
    std::string out;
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
    // The expected list leaves out the root, the sandbox root, the drive folder itself and c +
    // "x", which merely begins with the same characters; proc is listed twice here and must come
    // back once.
    std::string table = MountLine(1, "/") + MountLine(2, c + "/proc", "proc") + MountLine(3, box.Root()) +
                        MountLine(4, Escaped(c + "/media/usb stick")) + MountLine(5, c) + MountLine(6, c + "x") +
                        MountLine(7, c + "/proc", "proc") + MountLine(8, c + "/home/a\\134b");
    box.WriteFile(box.Root() + "/mountinfo", table);
    PlatformSetMountTableForTest((box.Root() + "/mountinfo").c_str());
    std::vector<std::string> below;
    ASSERT_EQ(PlatformQueryMountPoints("C:\\", &below), NO_ERROR);
    EXPECT_EQ(below, (std::vector<std::string>{"proc", "media\\usb stick"}));
    ASSERT_EQ(PlatformQueryMountPoints("C:\\media", &below), NO_ERROR);
    EXPECT_EQ(below, (std::vector<std::string>{"usb stick"}));
    // In the table \134 stands for a backslash, so entry 8 is one host folder named a\b, which
    // would read as two levels if it were passed on.
    ASSERT_EQ(PlatformQueryMountPoints("C:\\home", &below), NO_ERROR);
    EXPECT_TRUE(below.empty()) << "a name with a backslash is no OS/2 name";
    EXPECT_EQ(PlatformQueryMountPoints("C:\\missing", &below), ERROR_PATH_NOT_FOUND);
    // The table path outlives a test, and the next one needs the host's own table.
    PlatformSetMountTableForTest(nullptr);
}

TEST(MountPoints, TheHostsRootHoldsProcAndSys) {
    Sandbox box("C");
    setenv("DOVREL_DRIVES", "C=/", 1);
    std::vector<std::string> below;
    ASSERT_EQ(PlatformQueryMountPoints("C:\\", &below), NO_ERROR);
    EXPECT_NE(std::find(below.begin(), below.end(), "proc"), below.end());
    EXPECT_NE(std::find(below.begin(), below.end(), "sys"), below.end());
}
