// Start-up: the source and destination from the profile, the command-line
// switch, the second copy, the help failure and the objects made at start.
#include "app/AppState.h"
#include "panels/TitledPane.h"
#include "tests/support/dovrelfixture.h"

#include <gtest/gtest.h>

namespace {

std::string WindowText(HWND hwnd) {
    char text[300] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

TEST(Startup, EmptyProfileListsTheRootOfTheStartupDrive) {
    Sandbox box("CD");
    DovrelStart start;
    start.drive = 'D';
    start.directory = "APPS/TOOLS";
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    EXPECT_EQ(AppState.startupDrive, 4u);
    EXPECT_STREQ(AppState.startupDirectory, "APPS\\TOOLS");
    EXPECT_STREQ(AppState.startupPath, "D:\\APPS\\TOOLS");
    EXPECT_STREQ(AppState.sourcePath, "D:\\");
    EXPECT_EQ(AppState.sourceDrive, 4u);
    EXPECT_STREQ(AppState.destinationPath, "D:\\");
    EXPECT_EQ(WindowText(AppState.filesTitle), "D:\\");
    EXPECT_EQ(AppState.stateFlags & 0xCF, 0xCF);
    EXPECT_TRUE(WinIsWindowVisible(AppState.frameWindow));
}

} // namespace
