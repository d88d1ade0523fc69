/*
 * Drives the settings notebook through window messages sent from the test's own thread.
 * OpenSettingsNotebook parks the caller's steps in g_steps, where the dialog hook finds them, and
 * the other helpers are meant to be called from within those steps, while the dialog window
 * exists. Pages are addressed by index, which NotebookPageId turns into the id the notebook's
 * messages need.
 */
#include "tests/support/settingsdriver.h"

#include "app/AppState.h"
#include "platform/pmdlg.h"
#include "platform/pmmenu.h"
#include "platform/pmnotebook.h"
#include "platform/testhook.h"
#include "resources/dvIDs.h"

namespace {

std::function<void(HWND)> g_steps;

void RunSteps(HWND dlg, ULONG id) {
    // The hook is told of other dialogs as well, so the id picks out the notebook.
    if (id == DLG_NOTEBOOK && g_steps) g_steps(dlg);
}

HWND Book(HWND dlg) { return WinWindowFromID(dlg, ID_NOTEBOOK); }

} // namespace

void OpenSettingsNotebook(const std::function<void(HWND dlg)>& steps) {
    g_steps = steps;
    PlatformSetDialogHook(RunSteps);
    // WinSendMsg returns only after the command has been handled, so the hook and g_steps can be
    // cleared straight after it.
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_NOTEBOOK), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    PlatformSetDialogHook(nullptr);
    g_steps = nullptr;
}

ULONG NotebookPageId(HWND dlg, int index) {
    ULONG id = LONGFROMMR(WinSendMsg(Book(dlg), BKM_QUERYPAGEID, nullptr, MPFROM2SHORT(BKA_FIRST, 0)));
    // Index 2 takes the first page and then two steps of BKA_NEXT; an id of 0 ends the walk early
    // and is returned.
    for (int i = 0; i < index && id; ++i)
        id = LONGFROMMR(WinSendMsg(Book(dlg), BKM_QUERYPAGEID, MPFROMLONG(id), MPFROM2SHORT(BKA_NEXT, 0)));
    return id;
}

HWND PageWindow(HWND dlg, int index) {
    return HWNDFROMMP(WinSendMsg(Book(dlg), BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(NotebookPageId(dlg, index)), nullptr));
}

HWND TurnToPage(HWND dlg, int index) {
    WinSendMsg(Book(dlg), BKM_TURNTOPAGE, MPFROMLONG(NotebookPageId(dlg, index)), nullptr);
    return PageWindow(dlg, index);
}

void TypeInto(HWND page, USHORT field, const char* text) {
    HWND f = WinWindowFromID(page, field);
    WinSetFocus(HWND_DESKTOP, f);
    WinSetWindowText(f, text);
    // The Done button belongs to the dialog, which is reached as the page's owner.
    HWND dlg = WinQueryWindow(page, QW_OWNER);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_NOTEBOOKDONE));
}

std::string FieldText(HWND page, USHORT field) {
    HWND item = WinWindowFromID(page, field);
    // One byte more than the text for the terminating null; the resize below cuts it off again by
    // the length actually copied.
    std::string text(size_t(WinQueryWindowTextLength(item)) + 1, '\0');
    text.resize(size_t(WinQueryWindowText(item, LONG(text.size()), text.data())));
    return text;
}

void PressKey(HWND hwnd, USHORT vk) {
    WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_SCANCODE, 1, 0), MPFROM2SHORT(0, vk));
}

std::string MenuItemText(HWND menu, USHORT item) {
    // Starts empty, so an item that yields no text gives ""; the buffer holds at most 63
    // characters and the null.
    char text[64] = "";
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof text), MPFROMP(text));
    return text;
}

bool MenuItemEnabled(HWND menu, USHORT item) {
    return !WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(item, TRUE), MPFROMSHORT(MIA_DISABLED));
}
