// The drive bar: one button per drive and the bookmark button; volume labels.
#include "app/AppState.h"
#include "panels/ButtonBar.h"
#include "panels/DriveBar.h"
#include "platform/dosdrive.h"
#include "platform/drivemap.h"
#include "resources/dvIDs.h"
#include "tests/support/dovrelfixture.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Checks the drive bar's windows against the state kept in AppState, and the reading of volume
// labels. The bar tests start Dovrel on a sandbox and look at buttons, ids and presence flags, two
// of them after BuildDriveBar has made the bar anew. The label tests need only a Sandbox and call
// RefreshVolumeLabels directly. Calls count drives from 1 and the arrays from 0, so D: is drive 4
// but volumeLabels[3].
std::string WindowText(HWND hwnd) {
    char text[64] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

TEST(DriveBar, OneButtonPerDriveInLetterOrderAndTheBookmarkButton) {
    // The letters are given out of order on purpose, so that the expected order must come from the
    // bar. Four drives and the bookmark button make five.
    Sandbox box("FCDA");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    ASSERT_EQ(AppState.driveButtonCount, 5);
    ASSERT_EQ(AppState.driveBar->Count(), 5);
    const char* labels[] = {"A:", "C:", "D:", "F:", "*"};
    for (USHORT i = 0; i < 5; ++i) {
        HWND button = WinWindowFromID(AppState.driveBarWindow, 401 + i);
        EXPECT_EQ(button, AppState.driveBar->Button(i));
        EXPECT_EQ(WindowText(button), labels[i]);
        // The labels lie in one buffer, 4 bytes apart: "A:" at 0, "C:" at 4 and "*" at 16.
        EXPECT_STREQ(AppState.driveLabels + 4 * i, labels[i]);
    }
    // Indexed by letter from A, whether or not the drive exists: B is 1 and stays 0, F is 5.
    EXPECT_EQ(AppState.drivePresent[0], 1);
    EXPECT_EQ(AppState.drivePresent[1], 0);
    EXPECT_EQ(AppState.drivePresent[5], 1);
    EXPECT_EQ(AppState.driveBarSpec->buttonWidth, 24);
    EXPECT_EQ(AppState.driveBarSpec->buttonHeight, 20);
    SWP button{};
    WinQueryWindowPos(AppState.driveBar->Button(0), &button);
    EXPECT_EQ(button.cx, 24);
    EXPECT_EQ(button.cy, 20);
    char font[32] = "";
    ULONG colour = 0, id = 0;
    // Without inheritance, the font must be set on the button itself; one set only on the bar
    // would not be found.
    WinQueryPresParam(AppState.driveBar->Button(4), PP_FONTNAMESIZE, 0, &id, sizeof font, font, QPF_NOINHERIT);
    EXPECT_STREQ(font, "9.Tms Rmn Bold");
    WinQueryPresParam(AppState.driveBarWindow, PP_BACKGROUNDCOLOR, 0, &id, sizeof colour, &colour, QPF_NOINHERIT);
    EXPECT_EQ(colour, 0xC8C8C8u);
}

TEST(DriveBar, RebuildMakesANewBarOfTheSameDrives) {
    Sandbox box("CD");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    BuildDriveBar(true);
    EXPECT_EQ(AppState.driveBar->Count(), 3);
    // The extent pointer points into the bar object, so it must be set again whenever a new bar
    // replaces the old one.
    EXPECT_EQ(AppState.driveBarExtent, &AppState.driveBar->extent);
    EXPECT_EQ(WinWindowFromID(AppState.clientWindow, ID_DRIVEBAR), AppState.driveBar->BarWindow());
    EXPECT_EQ(WindowText(WinWindowFromID(AppState.driveBarWindow, 403)), "*");
}

TEST(DriveBar, RebuildShowsADriveThatAppearedAndDropsOneThatWent) {
    Sandbox box("CD");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    box.MakeDir(box.Root() + "/later");
    std::string map = "C=" + box.Drive('C') + ";F=" + box.Root() + "/later";
    setenv("DOVREL_DRIVES", map.c_str(), 1);
    // The reset stands between changing the variable and the rebuild, so that the bar is built
    // from the new map.
    DriveMapResetForTest();
    BuildDriveBar(true);
    ASSERT_EQ(AppState.driveButtonCount, 3);
    const char* labels[] = {"C:", "F:", "*"};
    for (USHORT i = 0; i < 3; ++i) EXPECT_EQ(WindowText(AppState.driveBar->Button(i)), labels[i]);
    EXPECT_EQ(AppState.drivePresent[3], 0);
    EXPECT_EQ(AppState.drivePresent[5], 1);
    // Three buttons take the ids 401 to 403; a window at 404 would be one too many.
    EXPECT_EQ(WinWindowFromID(AppState.driveBarWindow, 404), 0u);
}

TEST(VolumeLabels, LabelsOfOneDriveOrOfAllFromTheFirst) {
    Sandbox box("ACDE");
    VOLUMELABEL label{4, "DATA"};
    ASSERT_EQ(DosSetFSInfo(4, FSIL_VOLSER, &label, sizeof label), 0u);
    VOLUMELABEL floppy{3, "FLP"};
    ASSERT_EQ(DosSetFSInfo(1, FSIL_VOLSER, &floppy, sizeof floppy), 0u);
    std::filesystem::remove_all(box.Drive('E')); // not ready: its medium is out
    // Starts at C: and goes on through the later drives, which is why D: and E: are filled in
    // while A: stays empty.
    RefreshVolumeLabels(3, false);
    EXPECT_STREQ(AppState.volumeLabels[3].text, "DATA");
    EXPECT_EQ(AppState.volumeLabels[3].length, 4);
    EXPECT_STREQ(AppState.volumeLabels[0].text, ""); // A: is not read from C: on
    EXPECT_STREQ(AppState.volumeLabels[4].text, "?");
    RefreshVolumeLabels(1, true);
    EXPECT_STREQ(AppState.volumeLabels[0].text, "FLP");
    EXPECT_STREQ(AppState.volumeLabels[3].text, "DATA");
}

} // namespace

namespace {

// A drive whose medium is out: its mount point under /media is gone.
TEST(VolumeLabels, RemovableDriveWithoutAMediumShowsAQuestionMark) {
    Sandbox box("C");
    // The process id keeps the folder name from matching one that exists.
    std::string map = std::string(getenv("DOVREL_DRIVES")) + ";R=/media/dovrel-no-medium-" + std::to_string(getpid());
    setenv("DOVREL_DRIVES", map.c_str(), 1);
    // R is the 18th letter, so its label is at index 17.
    RefreshVolumeLabels(18, true);
    EXPECT_STREQ(AppState.volumeLabels[17].text, "?");
    RefreshVolumeLabels(3, true);
    EXPECT_STREQ(AppState.volumeLabels[2].text, "") << "a fixed drive without a label shows none";
}

} // namespace
