// The help library Dovrel.hlp with help table 250: the help manager loads the
// real library, every panel the program shows is in it, every entry of the
// table names one of its panels, and the keys panel names every key of the
// main window's accelerator table.
#include "platform/pmhelp.h"
#include "platform/pmmenu.h"
#include "platform/pmwin.h"
#include "platform/res/resource_p.h"
#include "resources/dvIDs.h"
#include "tests/support/sandbox.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern const char dvResourceScript[];

namespace {

// Every panel the program shows: the main window's table, the keys panel,
// the dialogs' own panels and the zip viewer's.
const ULONG kPanels[] = {
    1000, 1200,                                                       // general help, keys
    2100, 2109, 2110, 2115, 2120, 2130, 2140, 2150, 2160, 2170, 2180, // File
    2200, 2210, 2220, 2230, 2240, 2250,                               // Directories
    2300, 2310, 2320, 2330, 2340,                                     // Drives
    2400, 2405, 2410, 2415, 2420, 2425, 2430, 2431, 2435, 2436,       // View
    2440, 2441, 2445, 2446, 2450, 2455, 2460, 2465,                   //
    2500, 2510, 2520, 2528, 2529, 2530, 2540, 2545, 2550, 2560, 2570, // Options
    2600, 2700, 2800,                                                 // Settings
    3000,                                                             // product information
    3200,                                                             // zip viewer
};

// The main window's item panels (item, panel).
const std::pair<ULONG, ULONG> kMainItems[] = {
    {4000, 2100}, {4001, 2110}, {4011, 2115}, {4002, 2120}, {4003, 2130}, {4004, 2140}, {4006, 2170}, {4007, 2160},
    {4008, 2150}, {4010, 2180}, {4009, 2109}, {4100, 2300}, {4102, 2310}, {4103, 2320}, {4104, 2330}, {4105, 2340},
    {4200, 2400}, {4201, 2410}, {4202, 2405}, {4203, 2415}, {4204, 2420}, {4205, 2425}, {4214, 2431}, {4215, 2441},
    {4216, 2436}, {4217, 2446}, {4206, 2430}, {4207, 2440}, {4208, 2435}, {4209, 2445}, {4210, 2455}, {4211, 2450},
    {4212, 2460}, {4213, 2465}, {4300, 2500}, {4301, 2510}, {4302, 2520}, {4303, 2550}, {4304, 2530}, {4305, 2540},
    {4313, 2545}, {4307, 2560}, {4308, 2560}, {4310, 2560}, {4311, 2560}, {4314, 2560}, {4315, 2560}, {4316, 2560},
    {4317, 2560}, {4312, 2570}, {4309, 2528}, {4306, 2529}, {4400, 2800}, {4401, 2600}, {4402, 2700}, {4504, 1200},
    {4505, 3000}, {4501, 3000}, {4600, 2200}, {4601, 2210}, {4602, 2220}, {4603, 2230}, {4604, 2240}, {4605, 2250},
};

// The extended help of each window in the table: the main frame, the zip
// viewer and the dialogs.
const std::pair<ULONG, ULONG> kExtendedHelp[] = {
    {1000, 1000}, {260, 3200},  {500, 2110},  {600, 2130},  {700, 2210},  {800, 2140},  {900, 2120},  {1100, 2170},
    {1300, 1000}, {1800, 2530}, {1900, 3000}, {2300, 1000}, {2400, 2250}, {2500, 2340}, {2800, 2115},
};

std::string SourceResources() { return std::string(DOVREL_SOURCE_DIR) + "/resources"; }

ULONG Value(const ResourceArg& arg) {
    bool ok = false;
    LONG v = ResourceValue(arg, &ok);
    EXPECT_TRUE(ok) << arg.text;
    return (ULONG)v;
}

// The table's windows: window id -> (subtable id, extended help panel).
std::map<ULONG, std::pair<ULONG, ULONG>> TableWindows() {
    std::map<ULONG, std::pair<ULONG, ULONG>> windows;
    const ResourceNode* table = ResourceFind("HELPTABLE", 250);
    if (!table) return windows;
    for (const ResourceNode& item : table->children) {
        EXPECT_EQ(item.keyword, "HELPITEM");
        EXPECT_EQ(item.args.size(), 3u) << "line " << item.line;
        if (item.args.size() != 3) continue;
        ULONG window = Value(item.args[0]);
        EXPECT_EQ(windows.count(window), 0u) << "window " << window << " twice";
        windows[window] = {Value(item.args[1]), Value(item.args[2])};
    }
    return windows;
}

// The item panels of a subtable (item -> panel).
std::map<ULONG, ULONG> SubtableItems(ULONG id) {
    std::map<ULONG, ULONG> items;
    const ResourceNode* sub = ResourceFind("HELPSUBTABLE", id);
    EXPECT_NE(sub, nullptr) << "subtable " << id;
    if (!sub) return items;
    for (const ResourceNode& s : sub->children) {
        EXPECT_EQ(s.keyword, "HELPSUBITEM");
        EXPECT_EQ(s.args.size(), 2u) << "line " << s.line;
        if (s.args.size() != 2) continue;
        ULONG item = Value(s.args[0]);
        EXPECT_EQ(items.count(item), 0u) << "item " << item << " twice";
        items[item] = Value(s.args[1]);
    }
    return items;
}

// The key of an accelerator entry as the keys panel writes it: "Ctrl+C",
// "Ctrl+Shift+F5", "Ctrl+Right Arrow", "Alt+1".
std::string KeyText(const ACCEL& a) {
    std::string mods;
    if (a.fs & AF_CONTROL) mods += "Ctrl+";
    if (a.fs & AF_ALT) mods += "Alt+";
    if (a.fs & AF_SHIFT) mods += "Shift+";
    if (!(a.fs & AF_VIRTUALKEY)) return mods + (char)toupper(a.key);
    if (a.key >= VK_F1 && a.key <= VK_F12) return mods + "F" + std::to_string(a.key - VK_F1 + 1);
    switch (a.key) {
    case VK_LEFT: return mods + "Left Arrow";
    case VK_RIGHT: return mods + "Right Arrow";
    case VK_UP: return mods + "Up Arrow";
    case VK_DOWN: return mods + "Down Arrow";
    }
    ADD_FAILURE() << "no name for virtual key " << a.key;
    return "";
}

bool IsKeyChar(char c) { return isalnum((unsigned char)c) || c == '+'; }

// Whether text names the key on its own: "F5" counts in "- F5: ..." but not
// inside "Shift+F5" or "F55".
bool NamesKey(const std::string& text, const std::string& key) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        bool startsAlone = at == 0 || !IsKeyChar(text[at - 1]);
        size_t end = at + key.size();
        bool endsAlone = end == text.size() || !isalnum((unsigned char)text[end]);
        if (startsAlone && endsAlone) return true;
    }
    return false;
}

class HelpLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        ASSERT_EQ(PlatformLoadResources(dvResourceScript), 0u);
        setenv("HELP", SourceResources().c_str(), 1);
        HELPINIT hi{};
        hi.cb = sizeof hi;
        hi.phtHelpTable = (PHELPTABLE)(uintptr_t)0xFFFF00FA;
        hi.pszHelpWindowTitle = (PSZ) "Dovrel Help";
        hi.fShowPanelId = CMIC_HIDE_PANEL_ID;
        hi.pszHelpLibraryName = (PSZ) "Dovrel.hlp";
        help = WinCreateHelpInstance(hab, &hi);
        ASSERT_NE(help, 0u) << "Dovrel.hlp was not loaded, return code " << hi.ulReturnCode;
        EXPECT_EQ(hi.ulReturnCode, 0u);
    }
    void TearDown() override {
        if (help) WinDestroyHelpInstance(help);
        unsetenv("HELP");
    }
    // Shows a panel; answers the help manager's result.
    ULONG Display(ULONG panel) {
        return LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID)));
    }
    // The text of the panel the help window shows.
    std::string ShownText(ULONG expectedPanel) {
        static char text[65536];
        ULONG panel = 0;
        EXPECT_TRUE(PlatformHelpQueryShown(help, &panel, sizeof text, text));
        EXPECT_EQ(panel, expectedPanel);
        return text;
    }
    Sandbox box{"C"};
    HAB hab = 0;
    HWND help = 0;
};

TEST_F(HelpLibrary, ShowsEveryPanelTheProgramNamesWithItsText) {
    for (ULONG panel : kPanels) {
        ASSERT_EQ(Display(panel), 0u) << "panel " << panel;
        std::string text = ShownText(panel);
        // A title alone is no help: every panel says what its command does.
        EXPECT_GT(text.size(), 100u) << "panel " << panel << ": " << text;
    }
}

TEST_F(HelpLibrary, HoldsNoPanelTheProgramNeverShows) {
    std::ifstream file(SourceResources() + "/Dovrel.hlp");
    ASSERT_TRUE(file);
    std::set<ULONG> inLibrary;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string word;
        ULONG id = 0;
        if (words >> word && word == ":panel" && words >> id) inLibrary.insert(id);
    }
    EXPECT_EQ(inLibrary, std::set<ULONG>(std::begin(kPanels), std::end(kPanels)));
}

TEST_F(HelpLibrary, AnswersAnUnknownPanelWithAnError) { EXPECT_EQ(Display(9999), HMERR_NO_PANEL); }

TEST_F(HelpLibrary, MainWindowTableGivesEachItemItsPanel) {
    std::map<ULONG, std::pair<ULONG, ULONG>> windows = TableWindows();
    ASSERT_EQ(windows.count(ID_MAINFRAME), 1u);
    std::map<ULONG, ULONG> items = SubtableItems(windows[ID_MAINFRAME].first);
    std::map<ULONG, ULONG> expected(std::begin(kMainItems), std::end(kMainItems));
    EXPECT_EQ(items, expected);
}

TEST_F(HelpLibrary, EachWindowHasItsExtendedHelp) {
    std::map<ULONG, ULONG> extended;
    for (const auto& [window, entry] : TableWindows()) extended[window] = entry.second;
    std::map<ULONG, ULONG> expected(std::begin(kExtendedHelp), std::end(kExtendedHelp));
    EXPECT_EQ(extended, expected);
}

TEST_F(HelpLibrary, EveryEntryOfTheTableNamesAPanelOfTheLibrary) {
    std::map<ULONG, std::pair<ULONG, ULONG>> windows = TableWindows();
    ASSERT_FALSE(windows.empty()) << "help table 250 is missing";
    for (const auto& [window, entry] : windows) {
        EXPECT_EQ(Display(entry.second), 0u) << "extended help of window " << window;
        if (!entry.first) continue;
        for (const auto& [item, panel] : SubtableItems(entry.first))
            EXPECT_EQ(Display(panel), 0u) << "window " << window << ", item " << item;
    }
}

TEST_F(HelpLibrary, KeysPanelNamesEveryKeyOfTheMainWindow) {
    HACCEL accel = WinLoadAccelTable(hab, 0, ID_MAINFRAME);
    ASSERT_NE(accel, 0u);
    std::vector<char> buffer(4 + 256 * sizeof(ACCEL));
    ASSERT_GT(WinCopyAccelTable(accel, buffer.data(), (ULONG)buffer.size()), 4u);
    USHORT count = *(const USHORT*)buffer.data();
    const ACCEL* entries = (const ACCEL*)(buffer.data() + 4);
    ASSERT_GT(count, 0u);

    ASSERT_EQ(Display(1200), 0u);
    std::string text = ShownText(1200);
    for (USHORT i = 0; i < count; ++i) {
        std::string key = KeyText(entries[i]);
        EXPECT_TRUE(NamesKey(text, key)) << key << " (command " << entries[i].cmd << ") is not in the keys panel";
    }
    WinDestroyAccelTable(accel);
}

} // namespace
