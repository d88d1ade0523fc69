// Dialogs: loading from templates, the modal loop, dismissal and the default
// dialog procedure with its keyboard interface.
#include "platform/ctl/controls_p.h"
#include "platform/ctl/dlgtemplate_p.h"
#include "platform/ctl/frame_p.h"
#include "platform/pmbutton.h"
#include "platform/pmdlg.h"
#include "platform/res/resource_p.h"
#include "platform/testhook.h"
#include "platform/win/message_p.h"
#include "platform/win/window_p.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// What is kept for each loaded dialog, by handle. dismissed and result outlive the hiding of the
// window, so the modal loop can still read them.
struct DlgState {
    ULONG id = 0;
    PFNWP frameProc = nullptr; // the frame's procedure under the dialog procedure
    bool focusPending = false; // WM_INITDLG left the first focus to us
    HWND firstFocus = 0;
    bool dismissed = false;
    ULONG result = 0;
};

// Guards g_dialogs. It is not recursive and must not be held while a message is sent or a window
// call is made, since those can come back into StateOf or Update.
std::mutex g_lock;
std::map<HWND, DlgState> g_dialogs;

// Hands out a copy that goes stale once messages run, so callers ask again after anything that may
// dismiss the dialog. False means no dialog is recorded under that handle.
bool StateOf(HWND hwnd, DlgState* out) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_dialogs.find(hwnd);
    if (it == g_dialogs.end()) return false;
    *out = it->second;
    return true;
}

// change runs under the lock, so it may only touch the record. An unknown handle is ignored.
template <typename F>
void Update(HWND hwnd, F change) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_dialogs.find(hwnd);
    if (it != g_dialogs.end()) change(it->second);
}

bool IsClass(HWND hwnd, PCSZ cls) {
    char name[64];
    return WinQueryClassName(hwnd, sizeof name, name) > 0 && strcmp(name, cls) == 0;
}

bool IsPushButton(HWND hwnd) {
    return IsClass(hwnd, WC_BUTTON) && (WinQueryWindowULong(hwnd, QWL_STYLE) & BS_PRIMARYSTYLES) == BS_PUSHBUTTON;
}

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

// The control's own flags, so that this holds before the dialog is shown.
bool CanTakeFocus(HWND hwnd) { return (StyleOf(hwnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The dialog's controls in template order.
std::vector<HWND> Items(HWND dlg) {
    std::vector<HWND> items;
    for (HWND c = WinQueryWindow(dlg, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) items.push_back(c);
    return items;
}

// The control of the dialog that holds the focus (the focus window or the
// control it lies in), or 0.
HWND FocusItem(HWND dlg) {
    // Climbs from the focus window until the parent is the dialog, so a focused part inside a
    // control yields that control. If the dialog itself has the focus, the climb ends with 0.
    for (HWND f = WinQueryFocus(HWND_DESKTOP); f; f = WinQueryWindow(f, QW_PARENT)) {
        HWND parent = WinQueryWindow(f, QW_PARENT);
        if (parent == dlg) return f;
        if (parent == HWND_DESKTOP || parent == 0) return 0;
    }
    return 0;
}

HWND FirstTabStop(HWND dlg) {
    for (HWND c : Items(dlg))
        if ((StyleOf(c) & WS_TABSTOP) && CanTakeFocus(c)) return c;
    return 0;
}

// Tab and Backtab: the next or previous tab stop, wrapping.
HWND NextTabStop(HWND dlg, HWND from, bool forward) {
    std::vector<HWND> items = Items(dlg);
    if (items.empty()) return 0;
    // Reversing the list lets the same loop serve both directions.
    if (!forward) std::reverse(items.begin(), items.end());
    auto at = std::find(items.begin(), items.end(), from);
    // With no starting control the search starts at the last place, so its first step lands on
    // index 0: of four items, (3 + 1) % 4 = 0. For Backtab that is the dialog's last control.
    size_t start = at == items.end() ? items.size() - 1 : (size_t)(at - items.begin());
    // Runs up to and including the full count, so a sole tab stop finds itself again.
    for (size_t k = 1; k <= items.size(); ++k) {
        HWND c = items[(start + k) % items.size()];
        if ((StyleOf(c) & WS_TABSTOP) && CanTakeFocus(c)) return c;
    }
    return 0;
}

// Arrows: the next or previous control of from's WS_GROUP group, wrapping.
HWND NextInGroup(HWND dlg, HWND from, bool forward) {
    std::vector<HWND> items = Items(dlg);
    auto at = std::find(items.begin(), items.end(), from);
    if (at == items.end()) return 0;
    size_t i = (size_t)(at - items.begin());
    size_t first = i;
    while (first > 0 && !(StyleOf(items[first]) & WS_GROUP)) --first;
    size_t end = i + 1;
    while (end < items.size() && !(StyleOf(items[end]) & WS_GROUP)) ++end;
    // With a group at places 2 to 4, first is 2 and n is 3. Forward from 4 gives 2 + (2 + 1) % 3 =
    // 2; backward from 2 gives 2 + (0 + 3 - 1) % 3 = 4. Adding n before subtracting k keeps the
    // unsigned value from going below zero.
    size_t n = end - first;
    // Stops short of n, so from itself is not tried and a group of one answers 0.
    for (size_t k = 1; k < n; ++k) {
        size_t j = forward ? first + (i - first + k) % n : first + (i - first + n - k) % n;
        // Static texts within a group are stepped over.
        if (CanTakeFocus(items[j]) && !IsClass(items[j], WC_STATIC)) return items[j];
    }
    return 0;
}

HWND DefaultButton(HWND dlg) {
    for (HWND c : Items(dlg))
        if (IsPushButton(c) && (StyleOf(c) & BS_DEFAULT) && CanTakeFocus(c)) return c;
    return 0;
}

// Sent, not posted, so the dialog procedure has run by the time this returns, and the dialog may
// already be dismissed or destroyed.
void Command(HWND dlg, USHORT id, USHORT source) {
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, FALSE));
}

// Sends the button's command straight to the dialog; the button itself gets no BM_CLICK.
void Press(HWND dlg, HWND button) { Command(dlg, (USHORT)WinQueryWindowUShort(button, QWS_ID), CMDSRC_PUSHBUTTON); }

// A dialog inside another window (a notebook page) leaves Enter and Escape
// to the window it sits in, unless it has a push button of its own to press.
bool IsChildDialog(HWND dlg) { return WinQueryWindow(dlg, QW_PARENT) != HWND_DESKTOP; }

MRESULT PassUp(HWND dlg, MPARAM mp1, MPARAM mp2) {
    HWND up = WinQueryWindow(dlg, QW_OWNER);
    if (!up) up = WinQueryWindow(dlg, QW_PARENT);
    return WinSendMsg(up, WM_CHAR, mp1, mp2);
}

// st is the copy taken by WinDefDlgProc; only its frameProc is used here. TRUE tells the sender
// that the key was used.
MRESULT Key(HWND dlg, MPARAM mp1, MPARAM mp2, const DlgState& st) {
    USHORT fs = SHORT1FROMMP(mp1);
    USHORT vk = SHORT2FROMMP(mp2);
    if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY)) return st.frameProc(dlg, WM_CHAR, mp1, mp2);
    HWND focus = FocusItem(dlg);
    switch (vk) {
    case VK_NEWLINE:
    case VK_ENTER:
        // The focused push button wins over the default one. With neither, a child dialog passes
        // the key up and a top-level dialog acts as if DID_OK had been given.
        if (focus && IsPushButton(focus))
            Press(dlg, focus);
        else if (HWND def = DefaultButton(dlg))
            Press(dlg, def);
        else if (IsChildDialog(dlg))
            return PassUp(dlg, mp1, mp2);
        else
            Command(dlg, DID_OK, CMDSRC_OTHER);
        return MRFROMLONG(TRUE);
    case VK_ESC:
        if (IsChildDialog(dlg)) return PassUp(dlg, mp1, mp2);
        Command(dlg, DID_CANCEL, CMDSRC_OTHER);
        return MRFROMLONG(TRUE);
    case VK_TAB:
    case VK_BACKTAB: {
        // Shift+Tab counts as Backtab, whichever of the two virtual keys arrives.
        bool forward = vk == VK_TAB && !(fs & KC_SHIFT);
        if (HWND next = NextTabStop(dlg, focus, forward)) WinSetFocus(HWND_DESKTOP, next);
        return MRFROMLONG(TRUE);
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        HWND next = focus ? NextInGroup(dlg, focus, vk == VK_RIGHT || vk == VK_DOWN) : 0;
        // FALSE reports the arrow as unused: no control has the focus, or its group has no other
        // control to go to.
        if (!next) return MRFROMLONG(FALSE);
        WinSetFocus(HWND_DESKTOP, next);
        // Moving to an automatic radio button also checks it. The click makes it uncheck the rest
        // of its group and notify the owner; other buttons get only the focus.
        if (IsClass(next, WC_BUTTON) && (StyleOf(next) & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON)
            WinSendMsg(next, BM_CLICK, MPFROMSHORT(TRUE), nullptr);
        return MRFROMLONG(TRUE);
    }
    case VK_F1:
        // Sent to the dialog itself, so the program's procedure sees WM_HELP before the default
        // does. The id is 0 when no control has the focus.
        WinSendMsg(dlg, WM_HELP, MPFROMSHORT(focus ? WinQueryWindowUShort(focus, QWS_ID) : 0),
                   MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return MRFROMLONG(TRUE);
    }
    return st.frameProc(dlg, WM_CHAR, mp1, mp2);
}

// A dialog inside another window leaves help to its owner, or to its parent if it has none; only a
// top-level dialog asks the frame.
MRESULT Help(HWND dlg, MPARAM mp1, MPARAM mp2) {
    if (WinQueryWindow(dlg, QW_PARENT) != HWND_DESKTOP) {
        HWND up = WinQueryWindow(dlg, QW_OWNER);
        if (!up) up = WinQueryWindow(dlg, QW_PARENT);
        return WinSendMsg(up, WM_HELP, mp1, mp2);
    }
    return MRFROMLONG(FrameHelp(dlg, mp1, mp2));
}

// The top-level window of the dialog's owner, which a modal dialog disables.
HWND OwnerTopLevel(HWND dlg) {
    // Climbs from the owner to the window just below the desktop, so an owner deep inside a main
    // window still yields the main window. The answer is 0 without an owner, or if the climb ends
    // at the dialog.
    HWND h = WinQueryWindow(dlg, QW_OWNER);
    while (h) {
        HWND parent = WinQueryWindow(h, QW_PARENT);
        if (parent == HWND_DESKTOP || !WinIsWindow(0, parent)) break;
        h = parent;
    }
    return h == dlg ? 0 : h;
}

// Keeps a top-level dialog above its owner's window on the desktop.
void StayAboveOwner(HWND dlg, HWND ownerTop) {
    CoreWindow* d = CoreFind(dlg);
    CoreWindow* o = CoreFind(ownerTop);
    if (!d || !o || !d->widget || !o->widget || !d->widget->isWindow()) return;
    // winId makes Qt create the native window; before that windowHandle is null and there is
    // nothing to link.
    d->widget->winId();
    o->widget->winId();
    if (d->widget->windowHandle() && o->widget->windowHandle())
        d->widget->windowHandle()->setTransientParent(o->widget->windowHandle());
}

// Called on loading a visible dialog and again by RunModal. The second call finds the window shown
// and focusPending cleared, so nothing is repeated. A dialog dismissed in WM_INITDLG stays hidden.
void ShowDialog(HWND dlg) {
    DlgState st;
    if (!StateOf(dlg, &st) || st.dismissed) return;
    if (!WinIsWindowVisible(dlg)) {
        WinShowWindow(dlg, TRUE);
        if (WinQueryWindow(dlg, QW_PARENT) == HWND_DESKTOP)
            WinSendMsg(dlg, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(dlg));
    }
    if (st.focusPending) {
        // Cleared before the focus moves, so a call that comes back in through the focus messages
        // does not set it again.
        Update(dlg, [](DlgState& s) { s.focusPending = false; });
        // Without a tab stop the dialog itself takes the keys.
        WinSetFocus(HWND_DESKTOP, st.firstFocus && WinIsWindow(0, st.firstFocus) ? st.firstFocus : dlg);
    }
}

// Runs a loaded dialog modally; the focus goes back to restoreFocus after.
ULONG RunModal(HWND dlg, HWND restoreFocus) {
    DlgState st;
    if (!StateOf(dlg, &st)) return DID_ERROR;
    HWND ownerTop = OwnerTopLevel(dlg);
    StayAboveOwner(dlg, ownerTop);
    // Remembered so that an owner already disabled, as under an outer modal dialog, is not enabled
    // at the end.
    bool ownerWasEnabled = ownerTop && WinIsWindowEnabled(ownerTop);
    if (ownerWasEnabled) WinEnableWindow(ownerTop, FALSE);
    ShowDialog(dlg);
    // An installed hook takes the place of the message loop. If it leaves the dialog open, the
    // dialog is cancelled, so RunModal still returns.
    if (PFNDLGHOOK hook = PlatformDialogHook()) {
        if (StateOf(dlg, &st) && !st.dismissed) hook(dlg, st.id);
        if (StateOf(dlg, &st) && !st.dismissed) WinDismissDlg(dlg, DID_CANCEL);
    } else {
        QMSG qmsg;
        // The state is read anew on each pass, because a dispatched message may dismiss or destroy
        // the dialog.
        while (StateOf(dlg, &st) && !st.dismissed && WinIsWindow(0, dlg)) {
            // WM_QUIT ends this loop too. It is posted again so that the loop outside also sees it
            // and the program can end.
            if (!WinGetMsg(0, &qmsg, 0, 0, 0)) {
                WinDismissDlg(dlg, DID_CANCEL);
                WinPostMsg(0, WM_QUIT, nullptr, nullptr);
                break;
            }
            WinDispatchMsg(0, &qmsg);
        }
    }
    // The owner is enabled before the focus returns to it. Both handles are checked again because
    // they may have been destroyed while the dialog ran.
    if (ownerWasEnabled && WinIsWindow(0, ownerTop)) WinEnableWindow(ownerTop, TRUE);
    if (restoreFocus && restoreFocus != dlg && WinIsWindow(0, restoreFocus) && !WinIsChild(restoreFocus, dlg))
        WinSetFocus(HWND_DESKTOP, restoreFocus);
    // A destroyed dialog has no state left; its dismissal came with it.
    return StateOf(dlg, &st) ? st.result : DID_CANCEL;
}

HWND LoadOnGui(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, ULONG idDlg, PVOID pCreateParams) {
    DlgTemplate t;
    if (!DlgReadTemplate(idDlg, &t)) return 0;
    HWND dlg = DlgBuild(t, hwndParent, hwndOwner);
    if (!dlg) return 0;
    DlgState st;
    st.id = idDlg;
    // Found before WM_INITDLG, which carries it as its first parameter.
    st.firstFocus = FirstTabStop(dlg);
    {
        // Recorded before the subclassing, so WinDefDlgProc can find the dialog. The inner block
        // releases the lock before any message is sent.
        std::lock_guard<std::mutex> guard(g_lock);
        g_dialogs[dlg] = st;
    }
    // Until frameProc is stored on the next line, WinDefDlgProc hands messages to
    // WinDefWindowProc.
    PFNWP frameProc = WinSubclassWindow(dlg, pfnDlgProc ? pfnDlgProc : WinDefDlgProc);
    Update(dlg, [&](DlgState& s) { s.frameProc = frameProc; });
    // A nonzero answer means the program has set the focus itself; otherwise ShowDialog does it
    // later, when the dialog is shown.
    BOOL focusSet = LONGFROMMR(WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(st.firstFocus), pCreateParams)) != 0;
    // The procedure may destroy its dialog during WM_INITDLG. The record is erased here too,
    // because a procedure that keeps WM_DESTROY to itself does not reach the erase in
    // WinDefDlgProc.
    if (!WinIsWindow(0, dlg)) {
        std::lock_guard<std::mutex> guard(g_lock);
        g_dialogs.erase(dlg);
        return 0;
    }
    Update(dlg, [&](DlgState& s) { s.focusPending = !focusSet; });
    if (t.style & WS_VISIBLE) ShowDialog(dlg);
    return dlg;
}

} // namespace

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE, ULONG idDlg, PVOID pCreateParams) {
    HWND dlg = 0;
    CoreRunOnGuiThread([&] { dlg = LoadOnGui(hwndParent, hwndOwner, pfnDlgProc, idDlg, pCreateParams); });
    return dlg;
}

// Leaves the dialog loaded but hidden, so the caller can still read its controls and must destroy
// it. A handle with no record gives DID_ERROR.
ULONG WinProcessDlg(HWND hwndDlg) {
    ULONG result = DID_ERROR;
    CoreRunOnGuiThread([&] {
        HWND focus = WinQueryFocus(HWND_DESKTOP);
        // A focus already inside the dialog is not worth restoring, since the dialog will be
        // hidden.
        result = RunModal(hwndDlg, focus && !WinIsChild(focus, hwndDlg) ? focus : 0);
    });
    return result;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
    ULONG result = DID_ERROR;
    CoreRunOnGuiThread([&] {
        // Taken before loading, because WM_INITDLG may already move the focus.
        HWND focus = WinQueryFocus(HWND_DESKTOP);
        HWND dlg = LoadOnGui(hwndParent, hwndOwner, pfnDlgProc, idDlg, pCreateParams);
        if (!dlg) return;
        // The result is fetched before the window is destroyed, as destruction can remove the
        // record that holds it.
        result = RunModal(dlg, focus);
        WinDestroyWindow(dlg);
        std::lock_guard<std::mutex> guard(g_lock);
        g_dialogs.erase(dlg);
    });
    return result;
}

// Marks the dialog and hides it but does not destroy it; the modal loop sees the mark and ends. A
// second call replaces the result. FALSE means no such dialog is recorded.
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
    bool known = false;
    Update(hwndDlg, [&](DlgState& s) {
        known = true;
        s.dismissed = true;
        s.result = usResult;
    });
    if (!known) return FALSE;
    // The control that holds the focus loses it before the dialog goes, so
    // a field typed into and left with Escape still reports EN_KILLFOCUS.
    if (WinIsChild(WinQueryFocus(HWND_DESKTOP), hwndDlg)) WinSetFocus(HWND_DESKTOP, hwndDlg);
    WinShowWindow(hwndDlg, FALSE);
    // Wakes a nested loop that waits for its next message.
    WinPostMsg(hwndDlg, WM_NULL, nullptr, nullptr);
    return TRUE;
}

// The default that a program's procedure falls back on. A window without a record or a stored
// frame procedure gets the plain window default.
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    DlgState st;
    if (!StateOf(hwndDlg, &st) || !st.frameProc) return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    switch (msg) {
    case WM_INITDLG: return MRFROMLONG(FALSE);
    // Any command the program does not handle closes the dialog, with the command's id as the
    // result.
    case WM_COMMAND: WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1)); return nullptr;
    // Turned into a DID_CANCEL command, so the program's procedure can handle closing and Cancel
    // in one place.
    case WM_CLOSE: Command(hwndDlg, DID_CANCEL, CMDSRC_OTHER); return nullptr;
    case WM_CHAR: return Key(hwndDlg, mp1, mp2, st);
    case WM_HELP: return Help(hwndDlg, mp1, mp2);
    case WM_DESTROY: {
        // The frame cleans up first, through the copied pointer and without the lock; the record
        // is erased after that.
        MRESULT r = st.frameProc(hwndDlg, msg, mp1, mp2);
        std::lock_guard<std::mutex> guard(g_lock);
        g_dialogs.erase(hwndDlg);
        return r;
    }
    }
    return st.frameProc(hwndDlg, msg, mp1, mp2);
}

// Adds no window class: a dialog is built as a frame and then subclassed.
void DialogRegister() {
    static const ResourceName names[] = {RESOURCE_NAME(DID_OK), RESOURCE_NAME(DID_CANCEL)};
    ResourceAddNames(names);
}
