// A drive whose folder is missing, or goes while it is shown, answers "not
// ready" as a removable drive without its medium does: the drive-ready
// test, the "?" label of its button, the free-space texts; nothing is made
// beneath it. A map that names no drive stops the start.
#include "app/AppState.h"
#include "app/Startup.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/dosdrive.h"
#include "platform/dosfile.h"
#include "platform/drivemap.h"
#include "platform/pmframe.h"
#include "resources/dvIDs.h"
#include "tests/support/dovrelfixture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string Text(HWND hwnd) {
    char text[300] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

void Command(USHORT id) {
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

TEST(DriveNotReady, ADriveFolderRemovedWhileShownAnswersNotReadyAndNothingIsMadeBeneathIt) {
    Sandbox box("CE");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    std::filesystem::remove_all(box.Drive('E'));
    EXPECT_EQ(DriveReady(5), 0u);
    Command(IDM_REFRESHLABELS);
    EXPECT_STREQ(AppState.volumeLabels[4].text, "?");
    // Its button does nothing, as for a drive without its medium.
    Command(IDD_FIRSTDRIVE + 1);
    EXPECT_EQ(AppState.sourceDrive, 3u);
    // Next Drive makes no ready test: the drive is shown, and says so.
    size_t before = ShownMessageBoxes().size();
    Command(IDM_NEXTDRIVE);
    ASSERT_EQ(AppState.sourceDrive, 5u);
    EXPECT_EQ(Text(AppState.treeTitle), "E:\\  not ready");
    ASSERT_EQ(ShownMessageBoxes().size(), before + 1);
    EXPECT_EQ(ShownMessageBoxes().back().text, "E:\\\nError 21\nThe drive is not ready");
    Command(IDM_SETDESTINATION);
    EXPECT_EQ(Text(AppState.statusLine1), "Destination: E:\\ not ready");
    // Nothing is created there, not even the drive's folder.
    EXPECT_EQ(DosCreateDir("E:\\", nullptr), ULONG(ERROR_NOT_READY));
    EXPECT_EQ(DosCreateDir("E:\\NEW", nullptr), ULONG(ERROR_NOT_READY));
    HFILE file = 0;
    ULONG action = 0;
    EXPECT_EQ(DosOpen("E:\\NEW.TXT", &file, &action, 0, 0, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                      OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, nullptr),
              ULONG(ERROR_NOT_READY));
    EXPECT_FALSE(box.Exists(box.Drive('E')));
    CloseDovrelForTest();
}

TEST(DriveNotReady, AMapThatNamesNoDriveStopsTheStartAndSaysSo) {
    Sandbox box("C");
    for (const char* map : {"", ";", ";;;"}) {
        std::string got = RunInChild([map] {
            setenv("DOVREL_DRIVES", map, 1);
            char name[] = "dovrel";
            char* argv[] = {name, nullptr};
            testing::internal::CaptureStderr();
            int rc = StartDovrel(1, argv);
            return std::to_string(rc) + "|" + testing::internal::GetCapturedStderr();
        });
        EXPECT_EQ(got, "1|dovrel: DOVREL_DRIVES maps no drive (expected LETTER=/absolute/folder;...)\n")
            << "DOVREL_DRIVES=\"" << map << "\"";
    }
}

} // namespace
