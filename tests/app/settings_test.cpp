// The settings profile: defaults of a profile without keys, the rules of
// single keys, the viewer table layouts and the storing at close.
#include "app/AppState.h"
#include "app/Settings.h"
#include "config/ViewerTable.h"
#include "platform/drivemap.h"
#include "platform/pmmenu.h"
#include "platform/profile.h"
#include "resources/dvIDs.h"
#include "tests/support/dovrelfixture.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Checks how the settings profile becomes AppState at start and turns back into stored keys at
// close. A test presets keys through a DovrelStart, starts the program on a Sandbox, looks at
// AppState or the menu, and after CloseDovrelForTest reads the keys again with StoredValue. Where
// a test needs several runs, the earlier ones go through RunInChild, which hands their findings
// back as a string, and the profile on the sandbox's drive carries the state from run to run.
// WaitForStartupTask has to come before checks of anything the start-up task loads.
std::string MenuText(USHORT item) {
    char text[64] = "";
    WinSendMsg(AppState.menuBar, MM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof text), MPFROMP(text));
    return text;
}

// The query is masked to MIA_DISABLED, so other attributes of the item cannot influence the
// answer. TRUE makes the menu search its submenus for the item too.
bool MenuEnabled(USHORT item) {
    ULONG attr =
        LONGFROMMR(WinSendMsg(AppState.menuBar, MM_QUERYITEMATTR, MPFROM2SHORT(item, TRUE), MPFROMSHORT(MIA_DISABLED)));
    return !(attr & MIA_DISABLED);
}

// Cuts a stored value at its first NUL, which drops the filler of a fixed-width slot: "SND", a NUL
// and three blanks give "SND". A value without a NUL comes back whole, because find then returns
// npos.
std::string Text(const std::string& stored) { return stored.substr(0, stored.find('\0')); }

// No key is preset, so each value checked here is a built-in default. A changed default has to be
// changed here as well.
TEST(Settings, ProfileWithoutKeysGivesEveryDefault) {
    Sandbox box("C");
    DovrelStart start;
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    ASSERT_TRUE(WaitForStartupTask());
    EXPECT_STREQ(AppState.sourcePath, "C:\\");
    // 0x37 is 0x31, the bits that a stored filter cannot switch off, plus hidden (0x02) and system
    // (0x04).
    EXPECT_EQ(AppState.attributeFilter, 0x37u);
    EXPECT_EQ(AppState.viewMode, 2u);
    EXPECT_EQ(AppState.sortOrder, 1u);
    EXPECT_EQ(AppState.toolBarPos, 0u);
    // The rows and columns may vary as long as they hold 18 places together and the bar is wider
    // than it is high, which fits the position 0 checked above.
    EXPECT_EQ(AppState.toolbarRows * AppState.toolbarColumns, 18);
    EXPECT_GT(AppState.toolbarColumns, AppState.toolbarRows);
    EXPECT_STREQ(AppState.editorName, "EPM.EXE");
    EXPECT_STREQ(AppState.editorParameters, "");
    EXPECT_STREQ(AppState.searchToolName, "PMSeek.EXE");
    EXPECT_STREQ(AppState.archiverName, "ZIP.EXE");
    EXPECT_STREQ(AppState.archiverParameters, "-j8");
    EXPECT_STREQ(AppState.unarchiverName, "UNZIP.EXE");
    EXPECT_STREQ(AppState.unarchiverParameters, "-j");
    const USHORT items[8] = {IDM_USER1, IDM_USER2, IDM_USER3, IDM_USER4, IDM_USER5, IDM_USER6, IDM_USER7, IDM_USER8};
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(AppState.userPrograms[i].menuName, "User Prog");
        // The menu name is padded with blanks to 16 characters before the digit: "User Prog" has 9
        // and gets 7 more. The tilde marks the digit as the mnemonic, and the part after the tab
        // names the accelerator.
        EXPECT_EQ(MenuText(items[i]), "User Prog       ~" + std::to_string(i + 1) + "\tAlt+" + std::to_string(i + 1));
        EXPECT_FALSE(MenuEnabled(items[i])) << i + 1;
    }
    EXPECT_STREQ(AppState.bookmarks[0], "C:\\");
    EXPECT_STREQ(AppState.bookmarks[1], "");
    EXPECT_EQ(AppState.dirRefreshSeconds, 0u);
    EXPECT_EQ(AppState.driveRefreshSeconds, 0u);
    // The built-in viewer table is written at once, without waiting for the close.
    EXPECT_EQ(AppState.viewerTypesLength, 91u);
    // Extensions lie in slots of 7 bytes and viewers in slots of 51, in the same order. The
    // built-in table has 13 entries, hence 13 * 7 = 91 and 13 * 51 = 663 bytes.
    std::string types, viewers;
    ASSERT_TRUE(StoredValue(start, "ViewerType", &types));
    ASSERT_TRUE(StoredValue(start, "Viewers", &viewers));
    EXPECT_EQ(types.size(), 91u);
    EXPECT_EQ(viewers.size(), 663u);
    EXPECT_EQ(types.substr(0, 7), std::string("<none>\0", 7));
    EXPECT_EQ(types.substr(84, 7), std::string("SND\0   ", 7));
    // Offset 102 is 2 * 51, the third viewer: 12 characters and a NUL, then 38 blanks to fill the
    // 51 bytes.
    EXPECT_EQ(viewers.substr(102, 51), std::string("ICONEDIT.EXE\0", 13) + std::string(38, ' '));
    EXPECT_EQ(memcmp(AppState.viewerPrograms, viewers.data(), 663), 0);
}

// A stored 0 comes back as 0x31, which is read-only (0x01), directory (0x10) and archived (0x20).
// The filter is checked as soon as the start returns, without waiting for the start-up task.
TEST(Settings, FiltersAlwaysKeepReadOnlyDirectoriesAndArchived) {
    Sandbox box("C");
    DovrelStart start;
    start.profileWords["Filters"] = 0;
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    EXPECT_EQ(AppState.attributeFilter, 0x31u);
}

// For the parameters, an empty stored text is a choice of its own and differs from a missing key.
// For the editor name, empty counts as missing, since there would be no program to run.
TEST(Settings, StoredEmptyArchiverParametersStayEmptyAndAMissingKeyGivesTheDefault) {
    Sandbox box("C");
    DovrelStart start;
    start.profileTexts["ArchiverParms"] = "";
    start.profileTexts["UnArchiverParms"] = "";
    start.profileTexts["EdName"] = "";
    std::string first = RunInChild([&] {
        StartDovrelForTest(box, start);
        WaitForStartupTask();
        std::string got = std::string(AppState.archiverParameters) + "|" + AppState.unarchiverParameters + "|" +
                          AppState.editorName; // an empty name takes the default
        CloseDovrelForTest();
        return got;
    });
    EXPECT_EQ(first, "||EPM.EXE");
    HINI ini = PrfOpenProfile(0, "C:\\Dovrel.ini");
    // A null value deletes the key, while an empty string would store an empty text. This is the
    // difference the second start has to notice.
    PrfWriteProfileString(ini, "Dovrel.exe", "ArchiverParms", nullptr);
    PrfCloseProfile(ini);
    // A new DovrelStart presets nothing, so the profile left on the drive decides. The one above
    // still lists ArchiverParms, the key that was just deleted.
    ASSERT_EQ(StartDovrelForTest(box, DovrelStart()), 0);
    ASSERT_TRUE(WaitForStartupTask());
    EXPECT_STREQ(AppState.archiverParameters, "-j8");
    EXPECT_STREQ(AppState.unarchiverParameters, "");
}

// The program decides first: without one the item gets the standard name and is disabled, whatever
// name is stored. With a program, a missing name gives the standard one and a stored name is used
// as it is, even when empty.
TEST(Settings, UserProgramWithoutProgramOrWithoutStoredNameGetsTheStandardMenuName) {
    Sandbox box("C");
    DovrelStart start;
    start.profileTexts["User3Name"] = "Mine";
    start.profileTexts["User3Prog"] = "";
    start.profileTexts["User5Name"] = "Thirteen char";
    start.profileTexts["User5Prog"] = "tool.exe";
    start.profileTexts["User6Prog"] = "other.exe"; // no User6Name at all
    start.profileTexts["User7Prog"] = "third.exe";
    start.profileTexts["User7Name"] = ""; // a name stored empty stays empty
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    ASSERT_TRUE(WaitForStartupTask());
    EXPECT_EQ(MenuText(IDM_USER3), "User Prog       ~3\tAlt+3");
    EXPECT_FALSE(MenuEnabled(IDM_USER3));
    // Thirteen characters get three blanks, so the digit stands in the same column as for the
    // other names.
    EXPECT_EQ(MenuText(IDM_USER5), "Thirteen char   ~5\tAlt+5");
    EXPECT_TRUE(MenuEnabled(IDM_USER5));
    EXPECT_EQ(MenuText(IDM_USER6), "User Prog       ~6\tAlt+6");
    EXPECT_TRUE(MenuEnabled(IDM_USER6));
    EXPECT_EQ(MenuText(IDM_USER7), std::string(16, ' ') + "~7\tAlt+7");
    CloseDovrelForTest();
    std::string stored;
    // The close stores the name the program holds, so the standard name replaces "Mine" in the
    // profile.
    ASSERT_TRUE(StoredValue(start, "User3Name", &stored));
    EXPECT_EQ(Text(stored), "User Prog");
}

// The entry count is the stored length divided by 7, rounded down, and the close writes count * 7
// + 1 bytes. 90 bytes give 12 entries and 85 bytes; 91 and 92 both give 13 entries and 92 bytes,
// so a stored table no longer grows from run to run.
TEST(Settings, ViewerTypeLengthGivesTheEntryCountAndTheStoredLength) {
    Sandbox box("C");
    const std::pair<size_t, size_t> cases[] = {{92, 92}, {90, 85}, {91, 92}};
    for (const auto& [length, storedLength] : cases) {
        DovrelStart start;
        start.profileBinaries["ViewerType"] = std::string(length, 'x');
        // The viewers match the extensions in number, so the length of ViewerType alone makes the
        // cases differ.
        start.profileBinaries["Viewers"] = std::string(length / 7 * 51, 'v');
        std::string got = RunInChild([&] {
            StartDovrelForTest(box, start);
            WaitForStartupTask();
            std::string entries = std::to_string(ViewerEntries(AppState.viewerTypesLength));
            CloseDovrelForTest();
            std::string types, viewers;
            StoredValue(start, "ViewerType", &types);
            StoredValue(start, "Viewers", &viewers);
            return entries + " " + std::to_string(types.size()) + " " + std::to_string(viewers.size());
        });
        size_t n = length / 7;
        EXPECT_EQ(got, std::to_string(n) + " " + std::to_string(storedLength) + " " + std::to_string(n * 51 + 1))
            << length;
    }
}

// The older layout keeps viewer names in slots of 13 bytes under ViewerName. The start spreads
// them to 51-byte slots in AppState and deletes the old key, and the close writes them as Viewers.
TEST(Settings, OldViewerNamesAreConvertedAndTheirKeyDeleted) {
    Sandbox box("C");
    DovrelStart start;
    const std::vector<std::string> types = {"<none>", "TXT", "GIF", "C", "H"};
    // "TWELVECHARS1" with its NUL fills a 13-byte slot to the last byte, and the empty name at the
    // end must still count as an entry.
    const std::vector<std::string> names = {"<epm>", "E.EXE", "IB.EXE", "TWELVECHARS1", ""};
    start.profileBinaries["ViewerType"] = ProfileSlots(types, 7);
    start.profileBinaries["ViewerName"] = ProfileSlots(names, 13);
    ASSERT_EQ(start.profileBinaries["ViewerName"].size(), 65u);
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    ASSERT_TRUE(WaitForStartupTask());
    std::string value;
    // This comes before the close on purpose: the old key has to be gone once the start-up task is
    // done.
    EXPECT_FALSE(StoredValue(start, "ViewerName", &value));
    EXPECT_STREQ(AppState.viewerPrograms + 3 * 51, "TWELVECHARS1");
    CloseDovrelForTest();
    ASSERT_TRUE(StoredValue(start, "Viewers", &value));
    ASSERT_EQ(value.size(), 5u * 51 + 1);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Text(value.substr(i * 51, 51)), names[i]);
}

// The number of extensions sets the size of the table. Two of the three entries have no stored
// viewer and must read as empty, and the close writes all three slots, 3 * 51 + 1 = 154 bytes.
TEST(Settings, FewerStoredViewersThanExtensionsLeaveTheRestEmpty) {
    Sandbox box("C");
    DovrelStart start;
    start.profileBinaries["ViewerType"] = ProfileSlots({"<none>", "TXT", "GIF"}, 7);
    start.profileBinaries["Viewers"] = ProfileSlots({"<epm>"}, 51);
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    ASSERT_TRUE(WaitForStartupTask());
    EXPECT_STREQ(AppState.viewerPrograms, "<epm>");
    EXPECT_STREQ(AppState.viewerPrograms + 51, "");
    EXPECT_STREQ(AppState.viewerPrograms + 102, "");
    CloseDovrelForTest();
    std::string value;
    ASSERT_TRUE(StoredValue(start, "Viewers", &value));
    EXPECT_EQ(value.size(), 3u * 51 + 1);
}

// What a run leaves in the profile is what the next run starts with.
TEST(Settings, CloseWritesEveryKeySoThatTheNextStartReadsTheSameState) {
    Sandbox box("CD");
    box.MakeDir(box.Host('D', "WORK"));
    DovrelStart start;
    std::string first = RunInChild([&] {
        StartDovrelForTest(box, start);
        WaitForStartupTask();
        // The default paths are set here, not the current ones: they are what DSource and
        // DDestination carry into the next start.
        strcpy(AppState.defaultSourcePath, "D:\\WORK");
        strcpy(AppState.defaultDestinationPath, "C:\\");
        // 0x33 contains the 0x31 that is always kept, so it can come back unchanged. A value
        // without those bits would not.
        AppState.attributeFilter = 0x33;
        AppState.viewMode = 16;
        AppState.sortOrder = 7;
        strcpy(AppState.editorName, "vi");
        strcpy(AppState.editorParameters, "-R");
        strcpy(AppState.archiverParameters, "");
        strcpy(AppState.searchToolParameters, "-i");
        // Indexes count from 0 and keys from 1: userPrograms[1] belongs to the User2 keys and
        // IDM_USER2, and bookmarks[9] to Dir10.
        strcpy(AppState.userPrograms[1].program, "top");
        strcpy(AppState.userPrograms[1].parameters, "-b");
        strcpy(AppState.userPrograms[1].directory, "C:\\");
        strcpy(AppState.userPrograms[1].menuName, "Top");
        strcpy(AppState.bookmarks[9], "D:\\WORK");
        AppState.dirRefreshSeconds = 30;
        AppState.driveRefreshSeconds = 60;
        AppState.activeTitleBackground = 0x112233;
        AppState.passiveTitleBackground = 0x445566;
        strcpy(AppState.treeTitleFont, "12.Helv");
        CloseDovrelForTest();
        return std::string("done");
    });
    ASSERT_EQ(first, "done");
    const char* keys[] = {"DSource",
                          "DDestination",
                          "EdName",
                          "EdParms",
                          "Archiver",
                          "ArchiverParms",
                          "UnArchiver",
                          "UnArchiverParms",
                          "SearchToolName",
                          "STParms",
                          "User1Prog",
                          "User8Name",
                          "Dir1",
                          "Dir10",
                          "Filters",
                          "View",
                          "Sort",
                          "ToolBarPos",
                          "DividerPos",
                          "Treetitlefont",
                          "Filestitlefont",
                          "Passivetitlecolor",
                          "Activetitlecolor",
                          "DirRefresh",
                          "DriveRefresh",
                          "ViewerType",
                          "Viewers"};
    std::string value;
    for (const char* key : keys) EXPECT_TRUE(StoredValue(start, key, &value)) << key;

    // This start presets no keys, so the values below can only come from what the first run
    // stored.
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    ASSERT_TRUE(WaitForStartupTask());
    EXPECT_STREQ(AppState.sourcePath, "D:\\WORK");
    EXPECT_STREQ(AppState.destinationPath, "C:\\");
    EXPECT_EQ(AppState.attributeFilter, 0x33u);
    EXPECT_EQ(AppState.viewMode, 16u);
    EXPECT_EQ(AppState.sortOrder, 7u);
    EXPECT_STREQ(AppState.editorName, "vi");
    EXPECT_STREQ(AppState.editorParameters, "-R");
    // The empty text must not turn into the default "-j8" on the way through the profile.
    EXPECT_STREQ(AppState.archiverParameters, "");
    EXPECT_STREQ(AppState.searchToolParameters, "-i");
    EXPECT_STREQ(AppState.userPrograms[1].program, "top");
    EXPECT_STREQ(AppState.userPrograms[1].parameters, "-b");
    EXPECT_STREQ(AppState.userPrograms[1].directory, "C:\\");
    EXPECT_STREQ(AppState.userPrograms[1].menuName, "Top");
    EXPECT_TRUE(MenuEnabled(IDM_USER2));
    EXPECT_STREQ(AppState.bookmarks[0], "C:\\"); // the first run's source
    EXPECT_STREQ(AppState.bookmarks[9], "D:\\WORK");
    EXPECT_EQ(AppState.dirRefreshSeconds, 30u);
    EXPECT_EQ(AppState.driveRefreshSeconds, 60u);
    EXPECT_EQ(AppState.activeTitleBackground, 0x112233u);
    EXPECT_EQ(AppState.passiveTitleBackground, 0x445566u);
    EXPECT_STREQ(AppState.treeTitleFont, "12.Helv");
    // The first run began with the built-in 91 bytes, but its close stored 13 * 7 + 1 = 92, and
    // that length is what this run reads.
    EXPECT_EQ(AppState.viewerTypesLength, 92u);
}

// A run that stored its positions and title looks, then a run with -D.
TEST(Settings, DefaultsSwitchNeitherReadsNorKeepsTheStoredTitleLooks) {
    Sandbox box("C");
    std::string read = RunInChild([&] {
        StartDovrelForTest(box, DovrelStart());
        AppState.activeTitleBackground = 0x123456; // as a colour dropped on the title
        strcpy(AppState.treeTitleFont, "14.Helv");
        CloseDovrelForTest(); // stores StatusBar2 too, so the next plain start reads the looks
        return std::string("done");
    });
    ASSERT_EQ(read, "done");
    // A plain start first proves that the changed looks are stored and read. Without it, the -D
    // run could pass merely because nothing had been stored. This run does not call
    // CloseDovrelForTest.
    std::string plain = RunInChild([&] {
        StartDovrelForTest(box, DovrelStart());
        return std::to_string(AppState.activeTitleBackground) + " " + AppState.treeTitleFont;
    });
    EXPECT_EQ(plain, std::to_string(0x123456) + " 14.Helv");
    DovrelStart reset;
    reset.arguments = {"-D"};
    ASSERT_EQ(StartDovrelForTest(box, reset), 0);
    EXPECT_EQ(AppState.activeTitleBackground, 0x8CBCDCu);
    // Not the stored font: the one the title shows, captured when the focus
    // first came to the file list from outside the panes.
    EXPECT_STREQ(AppState.treeTitleFont, "5.System VIO");
    CloseDovrelForTest();
    std::string value;
    ASSERT_TRUE(StoredValue(reset, "Activetitlecolor", &value));
    // The close after -D writes the default 0x8CBCDC, low byte first, over the stored 0x123456.
    EXPECT_EQ(value, std::string("\xDC\xBC\x8C\x00", 4));
}

// A stored window record as user.ini holds it, in hex: "DWP1", no state, a
// place of 10,10 300x200 and one font, the text with its NUL.
std::string FontRecord(const std::string& font) {
    std::string bytes = "DWP1" + std::string(4, '\0');
    auto word = [&bytes](ULONG value) {
        for (int i = 0; i < 4; ++i) bytes += char((value >> (8 * i)) & 0xff);
    };
    // Seven words follow the 8 bytes of mark and state: the place, the number of fonts, the kind
    // of parameter and the length of its text with the NUL. For "8.Helv" that length is 7 and the
    // whole record has 8 + 28 + 7 = 43 bytes, or 86 hex digits.
    for (ULONG value : {10u, 10u, 300u, 200u, 1u, ULONG(PP_FONTNAMESIZE), ULONG(font.size() + 1)}) word(value);
    bytes += font + '\0';
    std::string hex;
    // The bytes are taken as unsigned: 200 is 0xc8, which a signed char would widen to ffffffc8,
    // and the three-byte buffer would then keep "ff".
    for (unsigned char c : bytes) {
        char digits[3];
        snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    return hex;
}

// The font a window has of its own, as a text.
std::string OwnFont(HWND hwnd) {
    // QPF_NOINHERIT leaves out fonts inherited from an owner, so a window without a font of its
    // own gives an empty text.
    char font[64] = "";
    WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, QPF_NOINHERIT);
    return font;
}

TEST(Settings, StoredFontsOfSizesNoReaderCanUseGiveTheDefaultAndAreNotStoredBack) {
    Sandbox box("C");
    // The sizes are too large, zero, negative, and one with too many digits for a 32-bit or 64-bit
    // integer.
    for (const char* font : {"100000.Helv", "145.Helv", "0.Helv", "-12.Helv", "99999999999999999999.Helv"}) {
        // StatusBar2 gets a usable font as a control: if it did not come through as "8.Helv", the
        // other windows might show defaults just because the records were not read at all.
        box.WriteFile(box.Root() + "/home/.config/dovrel/user.ini",
                      "[Dovrel]\nFiles = hex:" + FontRecord(font) + "\nStatusBar1 = hex:" + FontRecord(font) +
                          "\nStatusBar2 = hex:" + FontRecord("8.Helv") + "\n");
        DovrelStart start;
        start.profileTexts["Treetitlefont"] = font;
        start.profileTexts["Filestitlefont"] = font;
        std::string shown = RunInChild([&] {
            StartDovrelForTest(box, start);
            std::string fonts = OwnFont(AppState.fileContainer) + "|" + OwnFont(AppState.statusLine1) + "|" +
                                OwnFont(AppState.treeTitle) + "|" + OwnFont(AppState.filesTitle) + "|" +
                                OwnFont(AppState.statusLine2);
            CloseDovrelForTest();
            return fonts;
        });
        // The file list ends up with no font of its own, hence the empty first field, while the
        // status line and both titles get the default font.
        EXPECT_EQ(shown, "|5.System VIO|5.System VIO|5.System VIO|8.Helv") << font;
        std::string stored[4];
        ASSERT_TRUE(StoredUserValue("Dovrel", "Files", &stored[0])) << font;
        ASSERT_TRUE(StoredUserValue("Dovrel", "StatusBar1", &stored[1])) << font;
        ASSERT_TRUE(StoredValue(start, "Treetitlefont", &stored[2])) << font;
        ASSERT_TRUE(StoredValue(start, "Filestitlefont", &stored[3])) << font;
        // The close must not carry the unusable font on to the next start, neither in the window
        // records nor in the title font keys.
        for (const std::string& value : stored) EXPECT_EQ(value.find(font), std::string::npos) << font;
        EXPECT_EQ(Text(stored[2]), "5.System VIO") << font;
    }
}

// Alt+F4 can arrive before the start-up task has read the settings it loads.
TEST(Settings, CloseBeforeTheSettingsAreLoadedKeepsTheStoredOnes) {
    Sandbox box("C");
    // This test calls StoreSettings itself and never starts the program, so it sets up the drive
    // map before it opens a path on C:.
    ASSERT_EQ(DriveMapInit(), 0);
    HINI ini = PrfOpenProfile(0, "C:\\Dovrel.ini");
    PrfWriteProfileString(ini, "Dovrel.exe", "EdName", "vi");
    PrfWriteProfileString(ini, "Dovrel.exe", "User1Prog", "top");
    PrfWriteProfileString(ini, "Dovrel.exe", "Dir2", "C:\\WORK");
    BYTE thirty[4] = {30, 0, 0, 0};
    PrfWriteProfileData(ini, "Dovrel.exe", "DirRefresh", thirty, sizeof thirty);
    PrfCloseProfile(ini);
    // What start-up itself has settled by then.
    AppState.startupDrive = AppState.sourceDrive = 3;
    strcpy(AppState.startupPath, "C:\\");
    strcpy(AppState.defaultSourcePath, "C:\\WORK");
    // Stored before LoadSettings has run: DSource is written from AppState, while keys whose
    // settings are not loaded yet must keep their bytes.
    StoreSettings();
    const DovrelStart start;
    std::string value;
    ASSERT_TRUE(StoredValue(start, "DSource", &value));
    EXPECT_EQ(Text(value), "C:\\WORK");
    const std::pair<const char*, std::string> kept[] = {
        {"EdName", std::string("vi\0", 3)},
        {"User1Prog", std::string("top\0", 4)},
        {"Dir2", std::string("C:\\WORK\0", 8)},
        {"DirRefresh", std::string("\x1E\0\0\0", 4)},
    };
    for (const auto& [key, stored] : kept) {
        ASSERT_TRUE(StoredValue(start, key, &value)) << key;
        EXPECT_EQ(value, stored) << key;
    }
    // Missing keys must stay missing. An ArchiverParms stored empty here would count as a choice
    // at the next start and hide the default "-j8".
    EXPECT_FALSE(StoredValue(start, "ArchiverParms", &value));
    EXPECT_FALSE(StoredValue(start, "Viewers", &value));
    // Once loaded, the close stores what the program holds.
    LoadSettings();
    EXPECT_STREQ(AppState.editorName, "vi");
    // Changed after loading, so that "nano" in the profile shows that StoreSettings now writes
    // from AppState and no longer spares the stored "vi".
    strcpy(AppState.editorName, "nano");
    StoreSettings();
    ASSERT_TRUE(StoredValue(start, "EdName", &value));
    EXPECT_EQ(Text(value), "nano");
    EXPECT_TRUE(StoredValue(start, "ArchiverParms", &value));
}

TEST(Settings, StoredColoursAreLowByteFirstWords) {
    Sandbox box("C");
    DovrelStart start;
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    AppState.activeTitleBackground = 0x8CBCDC;
    CloseDovrelForTest();
    std::string value;
    ASSERT_TRUE(StoredValue(start, "Activetitlecolor", &value));
    // 0x8CBCDC is stored as DC BC 8C 00. The explicit length of 4 takes in the zero high byte,
    // which is part of the stored word.
    EXPECT_EQ(value, std::string("\xDC\xBC\x8C\x00", 4));
}

} // namespace
