// Modify Volume Label on a started Dovrel: the drive bar's drives with the
// selected one's label, a label written in capitals, the field's limit of
// 11 characters, and a refused label keeping the dialog open with its box.
#include "app/AppState.h"
#include "platform/dosdrive.h"
#include "platform/pmcombo.h"
#include "platform/pmdlg.h"
#include "platform/testhook.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/settingsdriver.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The dialog hook is a lambda that captures nothing, so Open hands it the test's steps through
// this global.
std::function<void(HWND)> g_steps;
// One frequency for each beep since the process started collecting, in order; the hook that Start
// installs drops the beep's second argument.
std::vector<ULONG> g_beeps;

// Each test calls Start and then Open, which runs the test's steps inside the dialog. What the
// steps see goes into locals that are checked once Open has returned.
class VolumeLabel : public ::testing::Test {
protected:
    VolumeLabel() : box("CDE") {}
    // ASSERT macros need a function returning void, so this cannot be done in the constructor.
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
        PlatformSetBeepHook([](ULONG frequency, ULONG) { g_beeps.push_back(frequency); });
    }
    // Ctrl+Down's command, and steps in the dialog it opens.
    void Open(const std::function<void(HWND)>& steps) {
        g_steps = steps;
        PlatformSetDialogHook([](HWND dlg, ULONG id) {
            // A hook call for a dialog with another id passes without running the steps.
            if (id == 2500) g_steps(dlg);
        });
        // A sent message is handled before the call returns, so the steps have finished by the
        // next line and the locals they capture by reference are still alive.
        WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(4105), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        PlatformSetDialogHook(nullptr);
    }
    Sandbox box;
    DovrelStart start;
};

HWND Drives(HWND dlg) { return WinWindowFromID(dlg, 2501); }

// The search gives the item's index, which then gets selected. The index is not checked, so pass a
// letter the sandbox has: C, D or E.
void SelectDrive(HWND dlg, const char* letter) {
    SHORT item = SHORT1FROMMR(
        WinSendMsg(Drives(dlg), LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), MPFROMP(letter)));
    WinSendMsg(Drives(dlg), LM_SELECTITEM, MPFROMSHORT(item), MPFROMSHORT(TRUE));
}

void Accept(HWND dlg) { WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(2503), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)); }

// Drives are numbered from 1 for A, so D is 4 and E is 5.
std::string StoredLabel(ULONG drive) {
    FSINFO info{};
    DosQueryFSInfo(drive, FSIL_VOLSER, &info, sizeof info);
    return info.vol.szVolLabel;
}

TEST_F(VolumeLabel, ListsTheDriveBarsDrivesWithTheSelectedDrivesLabel) {
    // The length comes first, without the terminator: 4 for "DATA".
    VOLUMELABEL data{4, "DATA"};
    Start();
    ASSERT_EQ(DosSetFSInfo(4, FSIL_VOLSER, &data, sizeof data), 0u);
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(4104), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    std::vector<std::string> drives;
    std::string first, labelOfD;
    Open([&](HWND dlg) {
        SHORT n = SHORT1FROMMR(WinSendMsg(Drives(dlg), LM_QUERYITEMCOUNT, nullptr, nullptr));
        for (SHORT i = 0; i < n; ++i) {
            char text[8] = "";
            WinSendMsg(Drives(dlg), LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            drives.push_back(text);
        }
        // Read before any drive is selected here, so it is the label shown for the drive the
        // dialog opens with.
        first = FieldText(dlg, 2502);
        SelectDrive(dlg, "D");
        labelOfD = FieldText(dlg, 2502);
    });
    EXPECT_EQ(drives, (std::vector<std::string>{"C", "D", "E"}));
    EXPECT_EQ(first, "");
    EXPECT_EQ(labelOfD, "DATA");
}

TEST_F(VolumeLabel, AcceptWritesTheLabelInCapitalsAndReadsTheLabelsAgain) {
    Start();
    bool closed = false;
    Open([&](HWND dlg) {
        SelectDrive(dlg, "E");
        WinSetDlgItemText(dlg, 2502, "work 2");
        Accept(dlg);
        closed = !WinIsWindowVisible(dlg);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(StoredLabel(5), "WORK 2");
    // This array counts from 0 for A, so E is index 4 here though it is drive 5 for StoredLabel.
    EXPECT_STREQ(AppState.volumeLabels[4].text, "WORK 2");
}

TEST_F(VolumeLabel, TheFieldTakesNoMoreThanElevenCharacters) {
    Start();
    std::string shown;
    Open([&](HWND dlg) {
        SelectDrive(dlg, "D");
        // Twelve characters; the field drops the L.
        WinSetDlgItemText(dlg, 2502, "ABCDEFGHIJKL");
        shown = FieldText(dlg, 2502);
        Accept(dlg);
    });
    EXPECT_EQ(shown, "ABCDEFGHIJK");
    EXPECT_EQ(StoredLabel(4), "ABCDEFGHIJK");
}

TEST_F(VolumeLabel, ElevenCharactersOfTwoBytesFitAndGoInCapitals) {
    Start();
    std::string shown;
    Open([&](HWND dlg) {
        SelectDrive(dlg, "D");
        // Twelve letters of two bytes each. The limit counts characters, so eleven stay, which is
        // 22 bytes; a limit in bytes would cut after the fifth letter.
        WinSetDlgItemText(dlg, 2502, "\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc");
        shown = FieldText(dlg, 2502);
        Accept(dlg);
    });
    EXPECT_EQ(shown, "\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6");
    EXPECT_EQ(StoredLabel(4), "\u00c4\u00d6\u00dc\u00c4\u00d6\u00dc\u00c4\u00d6\u00dc\u00c4\u00d6");
}

TEST_F(VolumeLabel, AnInvalidCharacterSaysInvalidNameAndKeepsTheDialogOpen) {
    Start();
    bool open = false;
    Open([&](HWND dlg) {
        SelectDrive(dlg, "D");
        WinSetDlgItemText(dlg, 2502, "a*b");
        Accept(dlg);
        open = WinIsWindowVisible(dlg);
    });
    EXPECT_TRUE(open);
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(ShownMessageBoxes().empty());
    const ShownMessageBox& b = ShownMessageBoxes().back();
    EXPECT_EQ(b.text, "Error writing Volume Label - Invalid Name!");
    EXPECT_EQ(b.caption, "ERROR!");
    EXPECT_EQ(b.id, 508u);
    EXPECT_EQ(g_beeps, (std::vector<ULONG>{200}));
    // The refused name must not reach the drive, not even in part.
    EXPECT_EQ(StoredLabel(4), "");
}

} // namespace
