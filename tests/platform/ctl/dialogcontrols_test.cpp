// The dialog controls built from templates and used as the program's
// dialogs use them: a settings notebook whose pages are loaded dialogs, a
// page field handing its text back on EN_KILLFOCUS, and an attributes page
// with a list box, a check box, a spin button over an array and a
// drop-down list.
#include "platform/pmbutton.h"
#include "platform/pmcombo.h"
#include "platform/pmdlg.h"
#include "platform/pmentry.h"
#include "platform/pmlistbox.h"
#include "platform/pmnotebook.h"
#include "platform/pmspin.h"
#include "platform/testhook.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Runs the settings notebook as a modal dialog while a hook, set before WinDlgBox, plays the part
// of the user. NotebookProc inserts two pages at WM_INITDLG, loads the dialog of the first at once
// and that of the second when its page is first selected. The window procedures and the hooks
// share the globals below, whose handles and page ids mean something only after WM_INITDLG. The
// globals live on from one test to the next, so the second test sets g_source again before it
// runs.
const char kScript[] = R"(
DLGTEMPLATE 1300
{
  DIALOG "Dovrel Settings", 1300, 10, 10, 300, 200, WS_VISIBLE, FCF_TITLEBAR | FCF_SYSMENU
  {
    CONTROL "", 1301, 5, 25, 290, 170, WC_NOTEBOOK,
            BKS_BACKPAGESBR | BKS_MAJORTABRIGHT | BKS_ROUNDEDTABS | BKS_STATUSTEXTRIGHT | WS_TABSTOP | WS_VISIBLE
    DEFPUSHBUTTON "Done", 1303, 5, 5, 40, 14
  }
}
DLGTEMPLATE 1400
{
  DIALOG "Default paths", 1400, 0, 0, 200, 120, 0, 0
  {
    ENTRYFIELD "", 1401, 10, 80, 150, 8, ES_MARGIN
    ENTRYFIELD "", 1402, 10, 50, 150, 8, ES_MARGIN
  }
}
DLGTEMPLATE 1100
{
  DIALOG "Change File Attributes", 1100, 0, 0, 200, 120, 0, 0
  {
    LISTBOX 1105, 5, 50, 100, 60
    AUTOCHECKBOX "Read Only", 1101, 110, 100, 60, 10
    SPINBUTTON 1111, 110, 80, 30, 12, SPBS_MASTER | SPBS_READONLY
    COMBOBOX "", 1201, 110, 20, 60, 50, CBS_DROPDOWNLIST
  }
}
)";

// The program's state text behind field 1401, and what the pages saw.
std::string g_source = "C:\\WORK";
// Set by NotebookProc at WM_INITDLG; PageField and the hooks reach the notebook through it.
HWND g_book = 0;
ULONG g_pathsPage = 0, g_attrPage = 0;
// Stays 0 until the Attributes page is selected; NotebookProc tests it so that the dialog is
// loaded once.
HWND g_attrDialog = 0;
// AttrProc appends "id:code " for each WM_CONTROL, so the order of arrival can be compared as one
// string.
std::string g_notices;

// Copies g_source into field 1401 at the start and back again when that field loses the focus.
// Nothing else saves the text, so whatever ends the dialog must take the focus off the field while
// the page still exists.
MRESULT PathsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        // The limit is raised before the text is set: a field starts at 32 characters and would
        // cut a longer path on its way in.
        WinSendDlgItemMsg(hwnd, 1401, EM_SETTEXTLIMIT, MPFROMSHORT(261), nullptr);
        WinSetDlgItemText(hwnd, 1401, g_source.c_str());
        return nullptr;
    case WM_CONTROL:
        // The low half of mp1 is the control's id and the high half its notice code. Field 1402
        // reports here too, and its notices are dropped.
        if (SHORT1FROMMP(mp1) == 1401 && SHORT2FROMMP(mp1) == EN_KILLFOCUS) {
            char text[264];
            WinQueryDlgItemText(hwnd, 1401, 261, text);
            g_source = text;
        }
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT AttrProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL)
        g_notices += std::to_string(SHORT1FROMMP(mp1)) + ":" + std::to_string(SHORT2FROMMP(mp1)) + " ";
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT NotebookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: {
        g_book = WinWindowFromID(hwnd, 1301);
        // The answer is the new page's id, which the later messages use to name the page.
        g_pathsPage = LONGFROMMR(
            WinSendMsg(g_book, BKM_INSERTPAGE, nullptr, MPFROM2SHORT(BKA_MAJOR | BKA_AUTOPAGESIZE, BKA_LAST)));
        WinSendMsg(g_book, BKM_SETTABTEXT, MPFROMLONG(g_pathsPage), MPFROMP("Paths"));
        // BKA_NEXT is relative to the page named in mp1, so Attributes comes right after Paths.
        g_attrPage = LONGFROMMR(WinSendMsg(g_book, BKM_INSERTPAGE, MPFROMLONG(g_pathsPage),
                                           MPFROM2SHORT(BKA_MAJOR | BKA_AUTOPAGESIZE, BKA_NEXT)));
        WinSendMsg(g_book, BKM_SETTABTEXT, MPFROMLONG(g_attrPage), MPFROMP("Attributes"));
        HWND paths = WinLoadDlg(g_book, g_book, PathsProc, 0, 1400, nullptr);
        WinSendMsg(g_book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(g_pathsPage), MPFROMHWND(paths));
        return nullptr;
    }
    case WM_CONTROL:
        // The code is checked first because mp2 points to a PAGESELECTNOTIFY only for this notice.
        if (SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
            auto* psn = static_cast<PAGESELECTNOTIFY*>(mp2);
            if (psn->ulPageIdNew == g_attrPage && !g_attrDialog) {
                g_attrDialog = WinLoadDlg(g_book, g_book, AttrProc, 0, 1100, nullptr);
                WinSendMsg(g_book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(g_attrPage), MPFROMHWND(g_attrDialog));
            }
            // The turn comes after the page has been given its window, so a page selected for the
            // first time has something to show.
            WinSendMsg(g_book, BKM_TURNTOPAGE, MPFROMLONG(psn->ulPageIdNew), nullptr);
        }
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class DialogControls : public ::testing::Test {
protected:
    void SetUp() override {
        WinInitialize(0);
        WinCreateMsgQueue(1, 0);
        ASSERT_EQ(PlatformLoadResources(kScript), 0u);
    }
    // Takes the hook away so that a dialog run by a later test does not call it.
    void TearDown() override { PlatformSetDialogHook(nullptr); }
};

// Works only while the notebook dialog is up, as it asks the notebook for the window of the Paths
// page.
HWND PageField(ULONG id) {
    HWND page = HWNDFROMMP(WinSendMsg(g_book, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(g_pathsPage), nullptr));
    return WinWindowFromID(page, id);
}

TEST_F(DialogControls, NotebookPageFieldHandsItsTextBackWhenTheFocusLeaves) {
    PlatformSetDialogHook([](HWND dlg, ULONG) {
        HWND field = PageField(1401);
        char text[64];
        WinQueryWindowText(field, sizeof text, text);
        EXPECT_STREQ(text, "C:\\WORK");
        EXPECT_TRUE(WinIsWindowVisible(field)) << "the Paths page is on top";
        // The field must have the focus first, or moving it to Done would send no EN_KILLFOCUS.
        WinSetFocus(HWND_DESKTOP, field);
        WinSetWindowText(field, "D:\\DATA");
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 1303)); // pressing Done takes the focus
        // NotebookProc leaves WM_COMMAND to WinDefDlgProc, which dismisses the dialog with the
        // command's id; WinDlgBox therefore answers 1303.
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(1303), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, NotebookProc, 0, 1300, nullptr), 1303u);
    EXPECT_EQ(g_source, "D:\\DATA");
}

// Nothing had the focus before the notebook: the dismissal itself tells the
// field it lost the focus, while the page still exists.
TEST_F(DialogControls, EscapeRightAfterTypingStillHandsTheFieldsTextBack) {
    g_source = "C:\\WORK";
    PlatformSetDialogHook([](HWND, ULONG) {
        HWND field = PageField(1401);
        WinSetFocus(HWND_DESKTOP, field);
        WinSetWindowText(field, "E:\\TYPED");
        // Escape is sent to the field, not to the dialog; the DID_CANCEL result shows that it
        // found its way up.
        WinSendMsg(field, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_ESC));
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, NotebookProc, 0, 1300, nullptr), (ULONG)DID_CANCEL);
    // Cancelling does not bring the old text back, since PathsProc stores it on the loss of focus
    // whatever the result.
    EXPECT_EQ(g_source, "E:\\TYPED");
}

TEST_F(DialogControls, PageLoadedOnSelectionAnswersItsControlMessages) {
    PlatformSetDialogHook([](HWND dlg, ULONG) {
        EXPECT_EQ(g_attrDialog, 0u) << "loaded only when first selected";
        // The turn raises BKN_PAGESELECTED, and NotebookProc loads the dialog before this call
        // returns.
        WinSendMsg(g_book, BKM_TURNTOPAGE, MPFROMLONG(g_attrPage), nullptr);
        ASSERT_NE(g_attrDialog, 0u);
        EXPECT_TRUE(WinIsWindowVisible(g_attrDialog));
        EXPECT_FALSE(WinIsWindowVisible(PageField(1401)));

        HWND list = WinWindowFromID(g_attrDialog, 1105);
        int records[2];
        // The handle is set at the index the sorted insertion answers, and at once, because a
        // later insertion can move the item.
        auto insert = [&](const char* text, void* record) {
            MRESULT at = WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(text));
            WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(SHORT1FROMMR(at)), MPFROMP(record));
        };
        insert("----  b.txt", &records[1]);
        insert("----  a.txt", &records[0]);
        // a.txt goes in second but sorts first, so index 0 carries records[0].
        EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(0), nullptr), &records[0]);

        HWND spin = WinWindowFromID(g_attrDialog, 1111);
        const char* halves[] = {"AM", "PM"};
        WinSendMsg(spin, SPBM_SETARRAY, MPFROMP(halves), MPFROMLONG(2));
        // The value is an index into the array: 1 picks "PM".
        WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(1), nullptr);
        char half[4];
        WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(half), MPFROM2SHORT(sizeof half, SPBQ_DONOTUPDATE));
        EXPECT_STREQ(half, "PM");

        HWND check = WinWindowFromID(g_attrDialog, 1101);
        WinSendMsg(check, BM_CLICK, nullptr, nullptr);
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(check, BM_QUERYCHECK, nullptr, nullptr)), 1);

        HWND drives = WinWindowFromID(g_attrDialog, 1201);
        // D goes in first, but sorting puts C at index 0, the item selected next.
        for (const char* d : {"D", "C"}) WinSendMsg(drives, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(d));
        WinSendMsg(drives, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
        char letter[4];
        WinQueryWindowText(drives, sizeof letter, letter);
        EXPECT_STREQ(letter, "C");
        WinDismissDlg(dlg, DID_OK);
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, NotebookProc, 0, 1300, nullptr), (ULONG)DID_OK);
    // List box 1105 leaves no entry, as inserting items and setting handles sends no notice.
    EXPECT_EQ(g_notices, "1111:525 1111:525 1101:1 1201:1 1201:4 ")
        << "the page hears SPBN_CHANGE (array, value), BN_CLICKED, CBN_EFCHANGE and CBN_LBSELECT";
}

} // namespace
