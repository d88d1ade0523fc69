// Accelerator tables: Dovrel's table 1000, matching rules, and keys reaching
// the client as commands through the message loop.
#include "platform/pmframe.h"
#include "platform/pmmenu.h"
#include "platform/win/window_p.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

// The program's own resource script, so these tests fail when its table 1000 changes.
extern const char dvResourceScript[];

namespace {

// Builds the first parameter of a WM_CHAR: the key flags, a repeat count of 1 and the scan code.
MPARAM KeyMp1(USHORT fs, UCHAR scan = 0) { return MPFROMSH2CH(fs, 1, scan); }

// ch matters for keys with KC_CHAR and vkey for those with KC_VIRTUALKEY; the other one stays 0.
struct KeyCase {
    const char* name;
    USHORT fs;
    USHORT ch;
    USHORT vkey;
    USHORT cmd; // 0: no command
};

// Shift is treated in two ways. For a character it already shows in the letter's case, so
// Ctrl+Shift+V finds the entry for "V". For a virtual key the modifiers must match exactly:
// Ctrl+Right is 4102, but with Shift added there is no command.
const KeyCase kDovrelKeys[] = {
    {"CtrlLowerC", KC_CHAR | KC_CTRL, 'c', 0, 4001},
    {"CtrlUpperC", KC_CHAR | KC_CTRL, 'C', 0, 4001},
    {"CtrlZ", KC_CHAR | KC_CTRL, 'z', 0, 4202},
    {"AltOne", KC_CHAR | KC_ALT, '1', 0, 4307},
    {"AltEight", KC_CHAR | KC_ALT, '8', 0, 4317},
    {"CtrlRightIsNextDrive", KC_VIRTUALKEY | KC_CTRL, 0, VK_RIGHT, 4102},
    {"CtrlLeftIsPreviousDrive", KC_VIRTUALKEY | KC_CTRL, 0, VK_LEFT, 4103},
    {"CtrlDown", KC_VIRTUALKEY | KC_CTRL, 0, VK_DOWN, 4105},
    {"F5", KC_VIRTUALKEY, 0, VK_F5, 4008},
    {"ShiftF5", KC_VIRTUALKEY | KC_SHIFT, 0, VK_F5, 4206},
    {"CtrlShiftF5", KC_VIRTUALKEY | KC_SHIFT | KC_CTRL, 0, VK_F5, 4214},
    {"ShiftF3", KC_VIRTUALKEY | KC_SHIFT, 0, VK_F3, 4313},
    {"CtrlF12", KC_VIRTUALKEY | KC_CTRL, 0, VK_F12, 4402},
    {"KeyUpNeverMatches", KC_CHAR | KC_CTRL | KC_KEYUP, 'c', 0, 0},
    {"PlainCharIsNoCommand", KC_CHAR, 'c', 0, 0},
    {"CtrlShiftLetterFindsTheUpperCaseEntry", KC_CHAR | KC_CTRL | KC_SHIFT, 'V', 0, 4205},
    {"ExtraShiftOnAVirtualKeyIsNoMatch", KC_VIRTUALKEY | KC_CTRL | KC_SHIFT, 0, VK_RIGHT, 0},
    {"AltLetterIsNoCommand", KC_CHAR | KC_ALT, 'c', 0, 0},
    {"CtrlF1Unbound", KC_VIRTUALKEY | KC_CTRL, 0, VK_F1, 0},
    {"RightWithoutCtrl", KC_VIRTUALKEY, 0, VK_RIGHT, 0},
};

class DovrelKeys : public ::testing::TestWithParam<KeyCase> {};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

TEST_P(DovrelKeys, TranslateAsTheTableSays) {
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    ASSERT_EQ(PlatformLoadResources(dvResourceScript), 0u);
    HACCEL table = WinLoadAccelTable(hab, 0, 1000);
    ASSERT_NE(table, 0u);
    const KeyCase& k = GetParam();
    // The table is handed over directly, so no window is needed and 77 is just a number.
    QMSG q{};
    q.hwnd = 77;
    q.msg = WM_CHAR;
    q.mp1 = KeyMp1(k.fs);
    q.mp2 = MPFROM2SHORT(k.ch, k.vkey);
    // A match rewrites q in place into the command message; without one q must stay the WM_CHAR it
    // was.
    BOOL translated = WinTranslateAccel(hab, 0, table, &q);
    if (!k.cmd) {
        EXPECT_FALSE(translated);
        EXPECT_EQ(q.msg, (ULONG)WM_CHAR);
        return;
    }
    ASSERT_TRUE(translated);
    EXPECT_EQ(q.msg, (ULONG)WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(q.mp1), k.cmd);
    EXPECT_EQ(q.mp2, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
}

INSTANTIATE_TEST_SUITE_P(Accel, DovrelKeys, ::testing::ValuesIn(kDovrelKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Accel, DovrelTableHas68EntriesWithBothCasesOfCtrlLetters) {
    HAB hab = WinInitialize(0);
    ASSERT_EQ(PlatformLoadResources(dvResourceScript), 0u);
    HACCEL table = WinLoadAccelTable(hab, 0, 1000);
    // Without a buffer the call answers the size needed: a head of 4 bytes, whose first two hold
    // the number of entries, then the entries.
    ULONG size = WinCopyAccelTable(table, nullptr, 0);
    ASSERT_EQ(size, 4 + 68 * sizeof(ACCEL));
    std::vector<BYTE> image(size);
    ASSERT_EQ(WinCopyAccelTable(table, image.data(), size), size);
    USHORT count = 0;
    memcpy(&count, image.data(), sizeof count);
    EXPECT_EQ(count, 68);
    const ACCEL* entries = (const ACCEL*)(image.data() + 4);
    int ctrlChars = 0, altChars = 0, virtualKeys = 0;
    for (int i = 0; i < count; ++i) {
        const ACCEL& a = entries[i];
        // Character entries are compared with their exact flags. Virtual keys come with various
        // modifiers, so there one bit is tested. The counts expected below, 32 + 8 + 28, add up to
        // all 68 entries, so none falls outside the three groups.
        if (a.fs == (AF_CHAR | AF_CONTROL))
            ++ctrlChars;
        else if (a.fs == (AF_CHAR | AF_ALT))
            ++altChars;
        else if (a.fs & AF_VIRTUALKEY)
            ++virtualKeys;
        // For "c", code 99, there must be an entry "C", code 67, with the same flags and command;
        // otherwise the key would stop working with Caps Lock on.
        if (a.fs == (AF_CHAR | AF_CONTROL) && a.key >= 'a' && a.key <= 'z') {
            bool upper = false;
            for (int j = 0; j < count; ++j)
                upper |= entries[j].fs == a.fs && entries[j].key == a.key - 32 && entries[j].cmd == a.cmd;
            EXPECT_TRUE(upper) << (char)a.key;
        }
    }
    EXPECT_EQ(ctrlChars, 32);
    EXPECT_EQ(altChars, 8);
    EXPECT_EQ(virtualKeys, 28);
    EXPECT_EQ(WinCopyAccelTable(table, image.data(), 6), 6u); // a short buffer gets the first bytes
}

// Menu and table share the id 1 because MakeFrame passes a single id for both. Item 12 is disabled
// and has a key, "q" has no flags and so counts as a character, and the F4 and F1 entries lead to
// messages other than WM_COMMAND.
const char kScript[] = R"(
MENU 1
{
    SUBMENU "~File", 10
    {
        MENUITEM "~Copy", 11
        MENUITEM "~Grey", 12, MIS_TEXT, MIA_DISABLED
    }
}
ACCELTABLE 1
{
    "c", 11, CHAR, CONTROL
    "g", 12, CHAR, CONTROL
    VK_F4, SC_CLOSE, VIRTUALKEY, ALT, SYSCOMMAND
    VK_F1, 300, VIRTUALKEY, HELP
    "q", 13
}
)";

// A window procedure is a plain function and cannot reach the fixture, so the running test's list
// is passed through this pointer. While it is null nothing is recorded.
std::vector<QMSG>* g_received = nullptr;

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The recorded messages end here; the rest get the default handling.
    if (g_received && (msg == WM_COMMAND || msg == WM_CHAR || msg == WM_HELP)) {
        g_received->push_back(QMSG{hwnd, msg, mp1, mp2, 0, {0, 0}, 0});
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A test loads a script, makes a frame, presses keys and then looks at received. The script has to
// come first, since the frame takes its menu and table from it.
class AccelLoop : public ::testing::Test {
protected:
    void SetUp() override {
        g_received = &received;
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "AccelTestClient", ClientProc, 0, 0));
    }
    void TearDown() override {
        // Cleared before the queue goes, so messages sent while things are taken down are not
        // recorded.
        g_received = nullptr;
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    // A frame with the menu and accelerator table `id`, as the program makes its windows.
    void MakeFrame(ULONG id) {
        // The two resource flags make the frame look up a menu and an accelerator table under id,
        // so the loaded script needs both.
        ULONG flags = FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "AccelTestClient", "t", 0, 0, id, &client);
        ASSERT_NE(frame, 0u);
        ASSERT_NE(WinQueryAccelTable(hab, frame), 0u);
    }
    // Posts a key press to the client and runs the loop until it is handled.
    void Press(USHORT fs, USHORT ch, USHORT vkey) {
        WinPostMsg(client, WM_CHAR, KeyMp1(fs), MPFROM2SHORT(ch, vkey));
        WinPostMsg(client, WM_USER, 0, 0); // a marker: everything before it has been dispatched
        QMSG q;
        while (WinGetMsg(hab, &q, 0, 0, 0)) {
            // The marker ends the loop without being dispatched. The window is compared too, as
            // another window may get a WM_USER of its own.
            if (q.msg == WM_USER && q.hwnd == client) break;
            WinDispatchMsg(hab, &q);
        }
    }

    HAB hab = 0;
    HMQ hmq = 0;
    HWND frame = 0, client = 0;
    std::vector<QMSG> received;
};

TEST_F(AccelLoop, CtrlRightReachesClientAsNextDriveCommand) {
    ASSERT_EQ(PlatformLoadResources(dvResourceScript), 0u);
    MakeFrame(1000);
    Press(KC_VIRTUALKEY | KC_CTRL, 0, VK_RIGHT);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].msg, (ULONG)WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(received[0].mp1), 4102);
    EXPECT_EQ(received[0].mp2, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
}

TEST_F(AccelLoop, QtKeyPressOnClientBecomesCommand) {
    ASSERT_EQ(PlatformLoadResources(dvResourceScript), 0u);
    MakeFrame(1000);
    CoreWindow* w = CoreFind(client);
    ASSERT_TRUE(w && w->widget);
    // The text is character 3, which Ctrl+C produces, not the letter. The command can therefore
    // only be found through the key code and the modifier.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
    QCoreApplication::sendEvent(w->widget, &press);
    // The release must not give a second command; the comparison below allows exactly one 4001.
    QCoreApplication::sendEvent(w->widget, &release);
    Press(KC_VIRTUALKEY | KC_SHIFT, 0, VK_F12); // runs the loop over the Qt keys too
    std::vector<USHORT> commands;
    for (const QMSG& q : received)
        if (q.msg == WM_COMMAND) commands.push_back(SHORT1FROMMP(q.mp1));
    // 4001 comes from the Qt key and 4009 from Shift+F12, in the order they were sent.
    EXPECT_EQ(commands, (std::vector<USHORT>{4001, 4009}));
}

TEST_F(AccelLoop, SetAndQueryTableOfFrame) {
    ASSERT_EQ(PlatformLoadResources(dvResourceScript), 0u);
    MakeFrame(1000);
    HACCEL other = WinLoadAccelTable(hab, 0, 1000);
    ASSERT_NE(other, 0u);
    EXPECT_NE(other, WinQueryAccelTable(hab, frame)); // every load is a table of its own
    EXPECT_TRUE(WinSetAccelTable(hab, other, frame));
    EXPECT_EQ(WinQueryAccelTable(hab, frame), other);
    // An unknown handle is refused and the frame keeps the table it has.
    EXPECT_FALSE(WinSetAccelTable(hab, 12345, frame));
    EXPECT_EQ(WinQueryAccelTable(hab, frame), other);
    // 0 is accepted, unlike an unknown handle, and takes the table away.
    EXPECT_TRUE(WinSetAccelTable(hab, 0, frame));
    Press(KC_VIRTUALKEY | KC_CTRL, 0, VK_RIGHT);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].msg, (ULONG)WM_CHAR); // without a table the key stays a key
}

TEST_F(AccelLoop, KeysWithoutEntryReachClientAsChar) {
    ASSERT_EQ(PlatformLoadResources(dvResourceScript), 0u);
    MakeFrame(1000);
    Press(KC_CHAR, 'c', 0);
    // The release of Ctrl+C has the right character and modifier, but as a key-up it matches no
    // entry and arrives as it is.
    Press(KC_CHAR | KC_CTRL | KC_KEYUP, 'c', 0);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].msg, (ULONG)WM_CHAR);
    EXPECT_EQ(received[1].msg, (ULONG)WM_CHAR);
}

TEST_F(AccelLoop, DisabledMenuItemKeyGivesNoCommand) {
    ASSERT_EQ(PlatformLoadResources(kScript), 0u);
    MakeFrame(1);
    // The key has an entry, but its menu item is disabled: the client gets neither the command nor
    // the character. The Ctrl+C after it shows that the loop still translates, and is the one
    // message received.
    Press(KC_CHAR | KC_CTRL, 'g', 0);
    Press(KC_CHAR | KC_CTRL, 'c', 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(received[0].mp1), 11);
}

TEST(Accel, SysCommandHelpAndDefaultCharEntries) {
    HAB hab = WinInitialize(0);
    ASSERT_EQ(PlatformLoadResources(kScript), 0u);
    HACCEL table = WinLoadAccelTable(hab, 0, 1);
    struct {
        USHORT fs, ch, vkey;
        ULONG msg;
        USHORT cmd;
    } cases[] = {
        {KC_VIRTUALKEY | KC_ALT, 0, VK_F4, WM_SYSCOMMAND, SC_CLOSE},
        {KC_VIRTUALKEY, 0, VK_F1, WM_HELP, 300},
        {KC_CHAR, 'q', 0, WM_COMMAND, 13},
    };
    for (const auto& c : cases) {
        QMSG q{};
        q.msg = WM_CHAR;
        q.mp1 = KeyMp1(c.fs);
        q.mp2 = MPFROM2SHORT(c.ch, c.vkey);
        // q.hwnd is still 0 here; the translated message must be addressed to the window given to
        // the call, 55.
        ASSERT_TRUE(WinTranslateAccel(hab, 55, table, &q));
        EXPECT_EQ(q.hwnd, 55u);
        EXPECT_EQ(q.msg, c.msg);
        EXPECT_EQ(SHORT1FROMMP(q.mp1), c.cmd);
    }
    QMSG other{};
    other.msg = WM_COMMAND;
    // Only key messages are translated; a WM_COMMAND is left alone.
    EXPECT_FALSE(WinTranslateAccel(hab, 55, table, &other));
    EXPECT_TRUE(WinDestroyAccelTable(table));
    // The same key was translated in the loop above, so the refusal now comes from the destroyed
    // table.
    QMSG key{};
    key.msg = WM_CHAR;
    key.mp1 = KeyMp1(KC_CHAR);
    key.mp2 = MPFROM2SHORT('q', 0);
    EXPECT_FALSE(WinTranslateAccel(hab, 55, table, &key));
    // The handle is already gone, so destroying it again answers FALSE.
    EXPECT_FALSE(WinDestroyAccelTable(table));
}

TEST(Accel, BadEntriesAreReportedAtLoad) {
    EXPECT_EQ(PlatformLoadResources("ACCELTABLE 1\n{\n \"ab\", 1, CHAR\n}\n"), 3u);
    EXPECT_EQ(PlatformLoadResources("ACCELTABLE 1\n{\n VK_F5, 1, VIRTUALKEY\n VK_F5, 2, BOGUS\n}\n"), 4u);
    EXPECT_EQ(PlatformLoadResources("ACCELTABLE 1\n{\n \"a\"\n}\n"), 3u);
    EXPECT_EQ(PlatformLoadResources("ACCELTABLE 1\n{\n VK_NOPE, 1, VIRTUALKEY\n}\n"), 3u);
    HAB hab = WinInitialize(0);
    EXPECT_EQ(WinLoadAccelTable(hab, 0, 1), 0u); // nothing was loaded
}

} // namespace
