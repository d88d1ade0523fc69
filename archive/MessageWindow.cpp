/*
 * Shows a text in a scrollable window over its owner and returns only when that window has ended.
 * The window procedure and MessageWindow share a MessageState on the caller's stack, reached
 * through the client's window pointer: closing the window or losing the focus sets its ended flag,
 * which the nested loop is given to watch. Destruction is left to MessageWindow, after the loop.
 */
#include "archive/MessageWindow.h"

#include "archive/NestedLoop.h"
#include "platform/pmframe.h"
#include "platform/pmmle.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

constexpr PCSZ MessageWindowClass = "messagewin";
// Title bar, system menu, sizing border, minimise and maximise buttons.
constexpr ULONG MessageFrameFlags = 0x3B;

struct MessageState {
    HWND frame = 0;
    HWND text = 0;
    bool ended = false;
};

MessageState* StateOf(HWND client) { return static_cast<MessageState*>(WinQueryWindowPtr(client, QWL_USER)); }

void End(HWND client, MessageState* state) {
    state->ended = true;
    // The empty message gives a loop that waits for input something to wake up for, so that it can
    // see the flag.
    WinPostMsg(client, WM_NULL, nullptr, nullptr);
}

// The window closes when the focus goes to a window that is not its own: a
// click into the text or on its frame keeps it open.
void FocusChanged(HWND client, MessageState* state, MPARAM mp1, MPARAM mp2) {
    // Nonzero means that the client is gaining the focus; only a loss can end the window.
    if (SHORT1FROMMP(mp2)) return;
    HWND to = HWNDFROMMP(mp1);
    if (to == state->frame || (to && WinIsChild(to, state->frame))) return;
    End(client, state);
}

void Size(HWND client, MessageState* state) {
    SWP swp;
    if (state->text && WinQueryWindowPos(client, &swp))
        WinSetWindowPos(state->text, 0, 0, 0, swp.cx, swp.cy, SWP_MOVE | SWP_SIZE);
}

MRESULT MessageWindowProc(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MessageState* state = StateOf(client);
    // Messages that arrive during creation, before the pointer is set, and during destruction,
    // after it is cleared, get the default handling.
    if (!state) return WinDefWindowProc(client, msg, mp1, mp2);
    switch (msg) {
    case WM_SIZE: Size(client, state); return nullptr;
    case WM_FOCUSCHANGE: FocusChanged(client, state, mp1, mp2); return nullptr;
    case WM_CLOSE: End(client, state); return nullptr;
    }
    return WinDefWindowProc(client, msg, mp1, mp2);
}

void PlaceOverOwner(HWND frame, HWND owner) {
    SWP swp;
    if (!WinQueryWindowPos(owner, &swp)) return;
    // An owner of 600 by 300 at (100, 100) gives a window of 540 by 100 at (120, 165). The frame
    // was created without a visible style, so SWP_SHOW is what makes it appear.
    WinSetWindowPos(frame, HWND_TOP, swp.x + 20, swp.y + 65, swp.cx - 60, swp.cy / 3,
                    SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
}

void LoadText(HWND mle, PCSZ text) {
    size_t length = strlen(text);
    // The last character is left out, whatever it is; an empty text stays at 0 instead of wrapping
    // round.
    if (length > 0) --length;
    WinSendMsg(mle, MLM_SETTEXTLIMIT, MPFROMLONG(-1), nullptr);
    // Limit, format and buffer are set before the import, which uses all three.
    WinSendMsg(mle, MLM_FORMAT, MPFROMLONG(MLFIE_NOTRANS), nullptr);
    WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(text), MPFROMLONG(length));
    WinSendMsg(mle, MLM_IMPORT, MPFROMLONG(0), MPFROMLONG(length));
}

} // namespace

void MessageWindow(HWND owner, PCSZ title, PCSZ text) {
    HAB hab = WinInitialize(0);
    // The extra window bytes hold the state pointer at QWL_USER.
    WinRegisterClass(hab, MessageWindowClass, MessageWindowProc, CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_SIZEREDRAW,
                     sizeof(PVOID));
    MessageState state;
    ULONG flags = MessageFrameFlags;
    HWND client = 0;
    state.frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, MessageWindowClass, title, 0, 0, ID_MESSAGEWINDOW, &client);
    if (!state.frame) return;
    WinSetOwner(state.frame, owner);
    WinSetWindowPtr(client, QWL_USER, &state);
    state.text = WinCreateWindow(client, WC_MLE, "", WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL, 0, 0, 0, 0,
                                 client, HWND_TOP, ID_MESSAGETEXT, nullptr, nullptr);
    LoadText(state.text, text);
    PlaceOverOwner(state.frame, owner);
    // Sizes the text once by hand, since a WM_SIZE sent before it existed could not.
    Size(client, &state);
    WinSetFocus(HWND_DESKTOP, state.text);
    bool quit = !RunNestedLoop(hab, &state.ended);
    // Cleared before the frame is destroyed, so that the focus change this causes does not reach a
    // state that has finished.
    WinSetWindowPtr(client, QWL_USER, nullptr);
    WinDestroyWindow(state.frame);
    // A WM_QUIT that ended the nested loop is posted again after the clean-up, so the outer loop
    // ends too.
    if (quit) PostQuitAgain();
}
