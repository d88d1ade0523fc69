// The Viewers page of the settings notebook on a started Dovrel: the sorted
// extension list, editing a viewer, adding and deleting extensions, Cancel,
// Defaults written at once, and the list position kept between openings.
#include "app/AppState.h"
#include "config/ViewerTable.h"
#include "platform/pmcombo.h"
#include "platform/testhook.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/settingsdriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int ViewersPage = 1;

// At namespace scope, so the beep hook can count without capturing anything.
int g_beeps = 0;

class ViewerEditor : public ::testing::Test {
protected:
    ViewerEditor() : box("C") {}
    void SetUp() override {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
        // The count is reset and the hook set after the startup, so each test counts just the
        // beeps of its own steps.
        g_beeps = 0;
        PlatformSetBeepHook([](ULONG, ULONG) { ++g_beeps; });
    }
    // Runs steps on the Viewers page, then closes the notebook with Done.
    void OnViewersPage(const std::function<void(HWND page)>& steps) {
        OpenSettingsNotebook([&](HWND dlg) {
            steps(TurnToPage(dlg, ViewersPage));
            WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(1303), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        });
    }
    Sandbox box;
    DovrelStart start;
};

HWND List(HWND page) { return WinWindowFromID(page, 1201); }

std::vector<std::string> Items(HWND page) {
    std::vector<std::string> items;
    SHORT n = SHORT1FROMMR(WinSendMsg(List(page), LM_QUERYITEMCOUNT, nullptr, nullptr));
    for (SHORT i = 0; i < n; ++i) {
        // Starts out empty, so an item whose text can't be read shows up as an empty string. Up to
        // 15 characters fit.
        char text[16] = "";
        WinSendMsg(List(page), LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
        items.push_back(text);
    }
    return items;
}

SHORT ItemOf(HWND page, const char* extension) {
    // With neither a prefix nor a substring flag the whole item text must match. The search starts
    // at the top, so of two equal extensions the upper one is found.
    return SHORT1FROMMR(
        WinSendMsg(List(page), LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), MPFROMP(extension)));
}

// Selects the extension's item as a click in the list does.
void Choose(HWND page, const char* extension) {
    WinSendMsg(List(page), LM_SELECTITEM, MPFROMSHORT(ItemOf(page, extension)), MPFROMSHORT(TRUE));
}

void Press(HWND page, USHORT button) {
    // The message is sent, not posted, so the button's work is done when this returns. The tests
    // use 1208 for Accept, 1204 for Cancel, 1207 for Delete and 1203 for Defaults.
    WinSendMsg(page, WM_COMMAND, MPFROMSHORT(button), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

// Types an extension into "Add Extension" and leaves the field.
void TypeExtension(HWND page, const char* extension) { TypeInto(page, 1205, extension); }

// Takes the entry number in the viewer table, which is not the position in the sorted list: GIF is
// entry 3 but list item 4.
std::string Viewer(ULONG entry) {
    char text[ViewerSlot];
    QueryViewerProgram(entry, text);
    return text;
}

std::string Extension(ULONG entry) {
    char text[ViewerTypeSlot];
    QueryViewerExtension(entry, text);
    return text;
}

TEST_F(ViewerEditor, ListsTheExtensionsSortedEachWithItsEntry) {
    OnViewersPage([](HWND page) {
        EXPECT_EQ(Items(page), (std::vector<std::string>{"<none>", "AVI", "BMP", "DOC", "GIF", "ICO", "INF", "JPG",
                                                         "MPG", "PCX", "SND", "TIF", "WAV"}));
        // The item handle carries the table entry, which links the sorted list to the unsorted
        // table.
        EXPECT_EQ(WinSendMsg(List(page), LM_QUERYITEMHANDLE, MPFROMSHORT(ItemOf(page, "GIF")), nullptr), MPFROMLONG(3));
        EXPECT_EQ(FieldText(page, 1202), "<epm>") << "the first item's viewer";
        Choose(page, "INF");
        // Field 1202 follows the selection without a button being pressed.
        EXPECT_EQ(FieldText(page, 1202), "VIEW.EXE");
    });
}

TEST_F(ViewerEditor, AcceptStoresTheViewerOfTheSelectedExtension) {
    OnViewersPage([](HWND page) {
        Choose(page, "GIF");
        TypeInto(page, 1202, "gimp");
        Press(page, 1208);
    });
    EXPECT_EQ(Viewer(3), "gimp");
    // BMP is the next slot in the table, where a write running past GIF's slot would show.
    EXPECT_EQ(Viewer(4), "IB.EXE") << "BMP keeps its viewer";
}

TEST_F(ViewerEditor, AddingAnExtensionGrowsTheTableAndSelectsItForItsViewer) {
    OnViewersPage([](HWND page) {
        TypeExtension(page, "PNG");
        // The first Accept only enters the extension. It selects the new item, empties both fields
        // and moves the focus to the viewer field, and the second Accept stores what is typed
        // there.
        Press(page, 1208);
        EXPECT_EQ(Items(page).size(), 14u);
        SHORT selected = SHORT1FROMMR(WinSendMsg(List(page), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
        EXPECT_EQ(selected, ItemOf(page, "PNG"));
        EXPECT_EQ(FieldText(page, 1202), "");
        EXPECT_EQ(FieldText(page, 1205), "");
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(page, 1202));
        TypeInto(page, 1202, "eog");
        Press(page, 1208);
        TypeExtension(page, "DOC");
        Press(page, 1208);
    });
    ASSERT_EQ(ViewerCount(), 15u);
    // An extension slot takes 7 bytes, so the 13 built-in entries plus PNG and DOC make 105.
    EXPECT_EQ(AppState.viewerTypesLength, 15u * 7);
    EXPECT_EQ(Extension(13), "PNG");
    EXPECT_EQ(Viewer(13), "eog");
    EXPECT_EQ(Extension(14), "DOC") << "an extension that exists already makes a second entry";
    EXPECT_EQ(Viewer(14), "");
    EXPECT_EQ(Viewer(12), "AB.EXE") << "the entries before stay";
}

TEST_F(ViewerEditor, AcceptWhileAddingWithNoExtensionStoresNothingUntilCancel) {
    OnViewersPage([](HWND page) {
        Choose(page, "WAV");
        // Going through the Add Extension field turns on adding even when nothing is typed, so the
        // next Accept no longer edits WAV.
        TypeExtension(page, "");
        TypeInto(page, 1202, "play");
        Press(page, 1208);
        EXPECT_EQ(Viewer(8), "AB.EXE") << "the adding flag is still set";
        // Cancel ends the adding. After it the same choice, text and Accept store the viewer in
        // WAV's entry 8.
        Press(page, 1204);
        Choose(page, "WAV");
        TypeInto(page, 1202, "play");
        Press(page, 1208);
    });
    EXPECT_EQ(Viewer(8), "play");
    EXPECT_EQ(ViewerCount(), 13u);
}

TEST_F(ViewerEditor, DeletingNoneDoesNothingAndDeletingAnotherMovesTheRestUp) {
    OnViewersPage([](HWND page) {
        Choose(page, "<none>");
        Press(page, 1207);
        // Checked before the next deletion, which would hide a wrongly removed first entry.
        EXPECT_EQ(ViewerCount(), 13u);
        Choose(page, "BMP");
        Press(page, 1207);
        EXPECT_EQ(Items(page).size(), 12u);
        SHORT selected = SHORT1FROMMR(WinSendMsg(List(page), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
        // After a deletion the selection returns to the top item, and the viewer field shows that
        // item's program.
        EXPECT_EQ(selected, 0);
        EXPECT_EQ(FieldText(page, 1202), "<epm>");
    });
    ASSERT_EQ(ViewerCount(), 12u);
    EXPECT_EQ(Extension(3), "GIF");
    // BMP was entry 4, so the entries behind it move one number lower: PCX from 5 to 4, and SND
    // from 12 to 11.
    EXPECT_EQ(Extension(4), "PCX");
    EXPECT_EQ(Viewer(4), "IB.EXE");
    EXPECT_EQ(Extension(11), "SND");
    EXPECT_EQ(g_beeps, 0);
}

TEST_F(ViewerEditor, DeleteWithNothingSelectedOnlyBeeps) {
    OnViewersPage([](HWND page) {
        // LIT_NONE takes the selection away altogether, which no click on an item can do.
        WinSendMsg(List(page), LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
        Press(page, 1207);
    });
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(ViewerCount(), 13u);
}

TEST_F(ViewerEditor, AfterTheLastItemIsDeletedTheEditGoesToTheSelectedItem) {
    OnViewersPage([](HWND page) {
        // WAV is last in the list but entry 8 in the table. If the page kept that number after the
        // deletion, the edit would land in the entry that moved into slot 8; the loop below looks
        // for such a stray write.
        Choose(page, "WAV");
        Press(page, 1207);
        TypeInto(page, 1202, "viewer");
        Press(page, 1208);
    });
    EXPECT_EQ(Viewer(0), "viewer") << "the first item, <none>, is selected after a deletion";
    for (ULONG entry = 1; entry < ViewerCount(); ++entry) EXPECT_NE(Viewer(entry), "viewer") << entry;
}

TEST_F(ViewerEditor, DefaultsRestoresTheBuiltInTableAndWritesItAtOnce) {
    OnViewersPage([](HWND page) {
        Choose(page, "JPG");
        // One built-in entry is removed and a foreign one added, so the count alone would be 13
        // again even without Defaults. JPG being back at entry 9 proves the restore.
        Press(page, 1207);
        TypeExtension(page, "XYZ");
        Press(page, 1208);
        Press(page, 1203);
        EXPECT_EQ(Items(page).size(), 13u);
        EXPECT_EQ(FieldText(page, 1202), "<epm>");
    });
    EXPECT_EQ(ViewerCount(), 13u);
    EXPECT_EQ(Extension(9), "JPG");
    std::string types, viewers;
    // Read while Dovrel is still running, so the values can't come from the writing at its close.
    ASSERT_TRUE(StoredValue(start, "ViewerType", &types));
    ASSERT_TRUE(StoredValue(start, "Viewers", &viewers));
    // 13 entries of 7 bytes make 91, and 13 viewer slots of 51 bytes make 663.
    EXPECT_EQ(types.size(), 91u);
    EXPECT_EQ(viewers.size(), 663u);
    // Entry 9 begins at byte 9 * 7 = 63. Its slot holds the text, a zero byte and spaces up to 7
    // bytes, hence the explicit length.
    EXPECT_EQ(types.substr(63, 7), std::string("JPG\0   ", 7));
}

TEST_F(ViewerEditor, ReopeningShowsTheExtensionEditedLast) {
    // Selecting is enough for the position to be kept; nothing is accepted here.
    OnViewersPage([](HWND page) { Choose(page, "TIF"); });
    OnViewersPage([](HWND page) {
        char text[16] = "";
        WinQueryWindowText(List(page), sizeof text, text);
        EXPECT_STREQ(text, "TIF");
        EXPECT_EQ(FieldText(page, 1202), "IB.EXE");
    });
}

} // namespace
