// Start-up: the source and destination from the profile, the command-line
// switch, the second copy, the help failure and the objects made at start.
#include "app/AppState.h"
#include "panels/ButtonBar.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "platform/dosdrive.h"
#include "platform/pmframe.h"
#include "platform/pmhelp.h"
#include "platform/pmmsgbox.h"
#include "platform/profile.h"
#include "platform/winpos.h"
#include "tests/support/dovrelfixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The buffer starts empty, so a query that writes nothing gives "". It holds 299 characters and
// the terminator, so a longer title would come back cut.
std::string WindowText(HWND hwnd) {
    char text[300] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

TEST(Startup, EmptyProfileListsTheRootOfTheStartupDriveNotTheStartupDirectory) {
    Sandbox box("CD");
    DovrelStart start;
    start.drive = 'D';
    start.directory = "APPS/TOOLS";
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    // Drives are numbered from A: as 1, so D: is 4 here, C: is 3 and E: is 5 in the tests below.
    EXPECT_EQ(AppState.startupDrive, 4u);
    // The fixture is given the folder with a forward slash; the program must hold it with
    // backslashes and without a leading one, while startupPath adds the drive and the root.
    EXPECT_STREQ(AppState.startupDirectory, "APPS\\TOOLS");
    EXPECT_STREQ(AppState.startupPath, "D:\\APPS\\TOOLS");
    EXPECT_EQ(AppState.sourceDrive, 4u);
    EXPECT_STREQ(AppState.sourcePath, "D:\\");
    EXPECT_EQ(WindowText(AppState.filesTitle), "D:\\");
    // Without DDestination the destination is the source.
    EXPECT_EQ(AppState.destinationDrive, 4u);
    EXPECT_STREQ(AppState.destinationPath, "D:\\");
    // Only the six bits of the mask are compared, and all must be set; 0x10, 0x20 and higher bits
    // may have either value.
    EXPECT_EQ(AppState.stateFlags & 0xCF, 0xCF);
    EXPECT_TRUE(WinIsWindowVisible(AppState.frameWindow));
    EXPECT_EQ(AppState.activePane, AppState.fileContainer);
    EXPECT_NE(AppState.fileContainer, 0u);
    EXPECT_EQ(WinQueryWindowULong(AppState.fileContainer, QWL_USER), OwnWindowMarker);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), AppState.fileContainer);
    EXPECT_STREQ(AppState.shellName, "cmd.exe");
}

// One start in a child process per case; what it reports, joined by '|'.
std::string StartAndReport(const Sandbox& box, const DovrelStart& start) {
    // AppState is global, so a child process gives each case a fresh one, and whatever the start
    // changes there ends with the child. Only the returned string reaches the test.
    return RunInChild([&] {
        if (StartDovrelForTest(box, start) != 0) return std::string("start failed");
        std::ostringstream out;
        // These six fields are taken while the program still runs; the seventh, the stored
        // DSource, can only be read after the close has written the profile.
        out << AppState.sourceDrive << "|" << AppState.sourcePath << "|" << WindowText(AppState.filesTitle) << "|"
            << AppState.defaultSourcePath << "|" << AppState.destinationDrive << "|" << AppState.destinationPath;
        CloseDovrelForTest();
        std::string stored;
        // The result is ignored on purpose of the format: with no DSource stored the string stays
        // empty and the report ends in a bare "|".
        StoredValue(start, "DSource", &stored);
        // c_str() ends the text at its first zero byte, so a terminator stored with the value does
        // not get into the report.
        out << "|" << stored.c_str();
        return out.str();
    });
}

TEST(Startup, DSourceFormsGiveTheSourceDriveAndPath) {
    Sandbox box("CDE");
    box.MakeDir(box.Host('D', "DATA"));
    // E: is mapped but its folder is gone: not ready.
    std::filesystem::remove_all(box.Drive('E'));
    struct Case {
        const char* stored;
        const char* expected; // drive|source|title|DSource kept|dest drive|destination|DSource stored
    };
    const Case cases[] = {
        {"D:\\DATA\\", "4|D:\\DATA|D:\\DATA|D:\\DATA|4|D:\\DATA|D:\\DATA"},
        {"D:\\", "4|D:\\|D:\\|D:\\|4|D:\\|D:\\"},
        {"d:\\DATA", "4|d:\\DATA|d:\\DATA|d:\\DATA|4|d:\\DATA|d:\\DATA"},
        {"D:", "4|D:|D:|D:|4|D:|D:"},
        {"\\DATA", "3|\\DATA|\\DATA|\\DATA|3|\\DATA|\\DATA"},
        {"E:\\WORK", "3|C:\\|C:\\|E:\\WORK|3|C:\\|E:\\WORK"},
        {nullptr, "3|C:\\|C:\\||3|C:\\|"},
    };
    for (const Case& c : cases) {
        DovrelStart start;
        if (c.stored) start.profileTexts["DSource"] = c.stored;
        EXPECT_EQ(StartAndReport(box, start), c.expected) << "DSource " << (c.stored ? c.stored : "absent");
        // The sandbox is shared by the cases and the close has just stored a profile in it. It
        // must go before the next case, above all the last, which needs DSource to be absent.
        std::filesystem::remove(ProfilePath(box, start));
    }
}

TEST(Startup, DDestinationIsTakenAsItIsEvenOnADriveThatIsNotReady) {
    Sandbox box("CDE");
    std::filesystem::remove_all(box.Drive('E'));
    DovrelStart start;
    start.profileTexts["DSource"] = "D:\\";
    start.profileTexts["DDestination"] = "E:\\OUT\\";
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    // Unlike a source on the same missing drive, which falls back to the start-up drive's root,
    // the destination stays on E:. Only its trailing backslash is dropped, and the status line
    // tells the user of the state.
    EXPECT_EQ(AppState.destinationDrive, 5u);
    EXPECT_STREQ(AppState.destinationPath, "E:\\OUT");
    EXPECT_STREQ(AppState.defaultDestinationPath, "E:\\OUT");
    EXPECT_EQ(WindowText(AppState.statusLine1), "Destination: E:\\OUT not ready");
}

TEST(Startup, OnlyAFirstArgumentOfDashAndDSetsTheDefaultsSwitch) {
    Sandbox box("C");
    // The second character decides, in either case, and what follows it is ignored, so -Dxyz
    // counts. A slash, a bare D, a lone dash, or -D as the second argument leaves the switch at 0.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-d"}, "1"}, {{"-D"}, "1"},      {{"-Dxyz"}, "1"}, {{"/D"}, "0"},
        {{"D"}, "0"},  {{"x", "-D"}, "0"}, {{"-"}, "0"},     {{}, "0"},
    };
    for (const auto& [args, expected] : cases) {
        DovrelStart start;
        start.arguments = args;
        std::string got = RunInChild([&] {
            StartDovrelForTest(box, start);
            return std::to_string(AppState.defaultsSwitch);
        });
        EXPECT_EQ(got, expected) << (args.empty() ? "(none)" : args[0]);
    }
}

// A frame position stored by one run, as the next run restores it.
std::string FramePlacement() {
    // Gives "x,y widthxheight", such as "10,20 500x400"; the tests compare and search this text,
    // so its spacing matters.
    SWP swp{};
    WinQueryWindowPos(AppState.frameWindow, &swp);
    return std::to_string(swp.x) + "," + std::to_string(swp.y) + " " + std::to_string(swp.cx) + "x" +
           std::to_string(swp.cy);
}

std::string RunMovingFrameTo(const Sandbox& box, const DovrelStart& start, LONG x, LONG y) {
    return RunInChild([&] {
        StartDovrelForTest(box, start);
        // Read before the move, so the result is the place this start restored. The place moved to
        // is stored by the close and shows only in the result of a later run on the same sandbox.
        std::string restored = FramePlacement();
        WinSetWindowPos(AppState.frameWindow, 0, x, y, 500, 400, SWP_MOVE | SWP_SIZE);
        CloseDovrelForTest();
        return restored;
    });
}

TEST(Startup, SecondCopyKeepsItsFramePositionUnderAltPosition) {
    Sandbox box("C");
    // Four runs share one sandbox. After the first copy stores 10,20 and the second 30,40, each
    // must get its own place back; one common key would make the third run come up at 30,40.
    DovrelStart first, second;
    second.asSecondCopy = true;
    RunMovingFrameTo(box, first, 10, 20);
    std::string secondRestored = RunMovingFrameTo(box, second, 30, 40);
    EXPECT_NE(secondRestored, "10,20 500x400"); // nothing stored under AltPosition yet
    EXPECT_EQ(RunMovingFrameTo(box, first, 10, 20), "10,20 500x400");
    EXPECT_EQ(RunMovingFrameTo(box, second, 30, 40), "30,40 500x400");
}

TEST(Startup, DefaultsSwitchIgnoresTheStoredPositionButStoresItAtClose) {
    Sandbox box("C");
    DovrelStart plain, reset;
    reset.arguments = {"-D"};
    RunMovingFrameTo(box, plain, 10, 20);
    // This run has two effects: its result shows that 10,20 was passed over, and its close stores
    // 30,40, which the plain run after it must restore.
    EXPECT_NE(RunMovingFrameTo(box, reset, 30, 40), "10,20 500x400");
    EXPECT_EQ(RunMovingFrameTo(box, plain, 10, 20), "30,40 500x400");
}

// A stored frame record as user.ini holds it: "DWP1", no state, x, y, cx,
// cy, no presentation parameters; every number 4 bytes, low byte first.
std::string PositionRecord(ULONG x, ULONG y, ULONG cx, ULONG cy) {
    std::string hex = "4457503100000000";
    // Eight hex digits for one 4-byte number, and the terminator.
    char word[9];
    // The closing zero says that no presentation parameters follow. The record is thus 8 + 5 * 4 =
    // 28 bytes, or 56 hex digits.
    for (ULONG value : {x, y, cx, cy, 0u}) {
        // The lowest byte is printed first: 500 is 0x1f4 and comes out as "f4010000".
        snprintf(word, sizeof word, "%02x%02x%02x%02x", value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff,
                 value >> 24);
        hex += word;
    }
    return hex;
}

// Where the frame comes up with this user.ini text ("" for none), and
// whether all of it lies on the screen.
std::string FrameWithUserProfile(const Sandbox& box, const std::string& userIni) {
    return RunInChild([&] {
        // An empty text writes nothing but does not remove a user.ini already in the sandbox, so
        // the call without one has to come before those with one.
        if (!userIni.empty()) box.WriteFile(box.Root() + "/home/.config/dovrel/user.ini", userIni);
        StartDovrelForTest(box);
        SWP swp{};
        WinQueryWindowPos(AppState.frameWindow, &swp);
        LONG screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        LONG screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        // The right and top edges may touch the screen's size: a frame at x 0 as wide as the
        // screen still counts as on screen.
        bool onScreen = swp.x >= 0 && swp.y >= 0 && swp.cx > 0 && swp.cy > 0 && swp.x + swp.cx <= screenX &&
                        swp.y + swp.cy <= screenY;
        return FramePlacement() + (onScreen ? " on screen" : " off screen");
    });
}

TEST(Startup, AStoredFrameSizeNotPositiveOrLargerThanTheScreenGivesTheDefaultPlace) {
    Sandbox box("C");
    // Taken first, while the sandbox has no user.ini yet; the bad records below must lead to this
    // same place.
    const std::string defaultPlace = FrameWithUserProfile(box, "");
    ASSERT_NE(defaultPlace.find(" on screen"), std::string::npos) << defaultPlace;
    // The record holds unsigned 4-byte words, so negative numbers are given by their two's
    // complement bit patterns: 0xffffffff is read back as -1.
    const ULONG intMin = 0x80000000u, intMax = 0x7fffffffu, minusOne = 0xffffffffu;
    // Sizes are wrong in each row but the last. There the sizes are good, but 48 hex digits keep
    // only 24 of the 28 bytes: the header, x, y, width and height, without the final number.
    const struct {
        const char* what;
        std::string record;
    } cases[] = {
        {"width INT_MIN", PositionRecord(160, 112, intMin, 675)},
        {"height INT_MIN", PositionRecord(160, 112, 675, intMin)},
        {"width -1", PositionRecord(160, 112, minusOne, 400)},
        {"height -500", PositionRecord(160, 112, 500, ULONG(-500))},
        {"width 0", PositionRecord(160, 112, 0, 400)},
        {"height 0", PositionRecord(160, 112, 500, 0)},
        {"width INT_MAX", PositionRecord(0, 0, intMax, 400)},
        {"height INT_MAX", PositionRecord(0, 0, 500, intMax)},
        {"wider than the screen", PositionRecord(0, 0, 100000, 400)},
        {"both INT_MIN", PositionRecord(intMin, intMin, intMin, intMin)},
        {"cut after the height", PositionRecord(10, 20, 500, 400).substr(0, 48)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameWithUserProfile(box, "[Dovrel]\nPosition = hex:" + c.record + "\n"), defaultPlace) << c.what;
    // A usable size far off the screen is kept and moved back onto it.
    const struct {
        // Here the size is usable and only one coordinate is extreme, so the program must keep
        // 500x400 and correct the position instead of dropping the record.
        const char* what;
        std::string record;
    } moved[] = {
        {"x INT_MAX", PositionRecord(intMax, 20, 500, 400)},
        {"x INT_MIN", PositionRecord(intMin, 20, 500, 400)},
        {"y INT_MAX", PositionRecord(10, intMax, 500, 400)},
        {"y INT_MIN", PositionRecord(10, intMin, 500, 400)},
    };
    for (const auto& c : moved) {
        std::string place = FrameWithUserProfile(box, "[Dovrel]\nPosition = hex:" + c.record + "\n");
        // The exact spot is left open; only the size and lying on the screen count. The leading
        // space keeps a width such as 1500 from matching.
        EXPECT_NE(place.find(" 500x400 on screen"), std::string::npos) << c.what << ": " << place;
    }
}

TEST(Startup, MissingHelpLibraryIsReportedAndStartupGoesOn) {
    Sandbox box("C");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    EXPECT_EQ(AppState.helpInstance, 0u);
    // An assertion that ends the test, since the next line takes element 0 and would read past an
    // empty list.
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    const ShownMessageBox& shown = ShownMessageBoxes()[0];
    EXPECT_EQ(shown.text, "Can't find Dovrel.hlp\nHelp not available");
    EXPECT_EQ(shown.caption, "ERROR!");
    EXPECT_EQ(shown.id, 508u);
    EXPECT_EQ(shown.style, MB_OK | MB_ICONHAND);
    EXPECT_TRUE(WinIsWindowVisible(AppState.frameWindow));
}

TEST(Startup, DesktopObjectNamesTheProgramInTheStartupDirectory) {
    Sandbox box("C");
    const std::pair<std::string, std::string> cases[] = {{"", "C:\\dovrel.exe"}, {"APPS", "C:\\APPS\\dovrel.exe"}};
    for (const auto& [dir, exe] : cases) {
        std::string launcher = box.Root() + "/home/Desktop/DV_FILEMANAGER.desktop";
        // Both cases use the same launcher path. Removing it first means that the file found
        // afterwards was written by this case's start.
        std::filesystem::remove(launcher);
        DovrelStart start;
        start.directory = dir;
        std::string exec = RunInChild([&] {
            StartDovrelForTest(box, start);
            return std::string(AppState.startupPath);
        });
        // The root keeps its backslash, C:\, while a folder is held without one at the end,
        // C:\APPS.
        EXPECT_EQ(exec, dir.empty() ? "C:\\" : "C:\\" + dir);
        ASSERT_TRUE(box.Exists(launcher)) << exe;
        // The program path does not exist as a host file: the launcher runs
        // this executable; its folder is the start-up directory.
        std::string text = box.ReadFile(launcher);
        // Path= holds the host's folder, not the DOS path that startupPath reports.
        EXPECT_NE(text.find("Path=" + (dir.empty() ? box.Drive('C') : box.Host('C', dir))), std::string::npos) << text;
    }
}

TEST(Startup, RemovesTheApplicationTolvd16FromTheUserProfile) {
    Sandbox box("C");
    BYTE one = 1;
    // Written before the start, so that there is an entry for the start to remove.
    PrfWriteProfileData(HINI_USERPROFILE, "tolvd16", "Key", &one, 1);
    ASSERT_EQ(StartDovrelForTest(box), 0);
    std::string value;
    EXPECT_FALSE(StoredUserValue("tolvd16", "Key", &value));
}

TEST(Startup, LocksAreCreatedAndTheSourceTitleShowsFreeSpace) {
    Sandbox box("CD");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    EXPECT_NE(AppState.operationLock, 0u);
    EXPECT_NE(AppState.scrollLock, 0u);
    std::string title = WindowText(AppState.treeTitle);
    // rfind with position 0 looks only at the beginning, so this checks that the title starts with
    // the root and two spaces.
    EXPECT_EQ(title.rfind("C:\\  ", 0), 0u) << title;
    EXPECT_NE(title.find(" bytes free"), std::string::npos) << title;
}

} // namespace

namespace {

TEST(Startup, HelpLibraryFoundGivesTheClientItsHelpInstance) {
    Sandbox box("C");
    // The build folder holds the library, one above the test programs.
    std::string build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    // Set before the start, because the help library is looked for while the program starts.
    setenv("HELP", build.c_str(), 1);
    ASSERT_EQ(StartDovrelForTest(box), 0);
    EXPECT_TRUE(ShownMessageBoxes().empty());
    ASSERT_NE(AppState.helpInstance, 0u);
    EXPECT_EQ(WinQueryHelpInstance(AppState.clientWindow), AppState.helpInstance);
}

} // namespace

namespace {

TEST(Startup, StoredSourcePathIsListedAndCounted) {
    Sandbox box("CD");
    box.WriteFile(box.Host('D', "DATA/a.txt"), "12345");
    box.WriteFile(box.Host('D', "DATA/b.txt"), std::string(2000, 'x'));
    box.MakeDir(box.Host('D', "DATA/SUB"));
    box.MakeDir(box.Host('D', "OTHER"));
    DovrelStart start;
    start.profileTexts["DSource"] = "D:\\DATA\\";
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    ASSERT_NE(AppState.fileList, nullptr);
    EXPECT_STREQ(AppState.fileList->directory, "\\DATA");
    ListingTotals totals = AppState.fileList->ListTotals();
    // 5 bytes of a.txt and 2,000 of b.txt; the folder SUB adds none.
    EXPECT_EQ(totals.bytes, 2005u);
    EXPECT_EQ(WindowText(AppState.statusLine2),
              "Source: " + std::to_string(totals.count) + " File(s) using 2,005 bytes ");
    EXPECT_EQ(AppState.directoryTree->drive, 4u);
    EXPECT_NE(WinSendMsg(AppState.treeContainer, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)),
              nullptr);
    std::string title = WindowText(AppState.treeTitle);
    EXPECT_EQ(title.rfind("D:\\  ", 0), 0u) << title;
}

} // namespace

namespace {

TEST(Startup, ScreensWiderThan800PixelsGetLargerToolbarButtons) {
    Sandbox box("C");
    // 800 is the limit itself and must still give the small buttons; 1024 lies above it.
    for (int width : {800, 1024}) {
        std::string config = box.Root() + "/screen" + std::to_string(width) + ".json";
        box.WriteFile(config, "{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": " +
                                  std::to_string(width) + ", \"height\": 768, \"logicalDpi\": 96, \"dpr\": 1}]}");
        std::string size = RunInChild([&] {
            // Qt reads this variable when its application object is made, so it has to be set
            // before the start. Set in the child, it does not carry over to the other width.
            setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
            StartDovrelForTest(box);
            SWP button{};
            WinQueryWindowPos(WinWindowFromID(AppState.toolbarWindow, 101), &button);
            // The screen width is reported with the button size, so a configuration that was not
            // taken up fails the test instead of passing for the wrong reason.
            return std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)) + " " + std::to_string(button.cx) + "x" +
                   std::to_string(button.cy);
        });
        EXPECT_EQ(size, std::to_string(width) + (width > 800 ? " 37x37" : " 29x29"));
    }
}

TEST(Startup, ToolbarButtonsCarryTheirIdsAndIcons) {
    Sandbox box("C");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    ASSERT_EQ(AppState.toolbar->Count(), 18);
    for (USHORT i = 0; i < 18; ++i) {
        // The ids run without a gap from 101 to 118, in the order of the toolbar's own index, so
        // both ways of finding a button must give the same window.
        HWND button = WinWindowFromID(AppState.toolbarWindow, 101 + i);
        EXPECT_EQ(button, AppState.toolbar->Button(i));
        // One of the two bits 0x800 and 0x80 is enough to pass.
        EXPECT_TRUE(WinQueryWindowULong(button, QWL_STYLE) & 0x880);
        EXPECT_TRUE(WinIsWindowVisible(button));
    }
}

} // namespace
