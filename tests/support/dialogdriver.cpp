/*
 * Opens a dialog by sending its menu command to the main client window, and answers it from within
 * that send. RunDialog sets the script and the dialog id in file globals and installs Answer as
 * the layer's dialog hook; Answer runs the script when that id comes up. Because of these globals,
 * only one RunDialog can be under way at a time. The remaining functions send messages to controls
 * for the script to use, while beeps gather until TakeBeeps fetches them.
 */
#include "tests/support/dialogdriver.h"

#include "app/AppState.h"
#include "platform/pmbutton.h"
#include "platform/pmlistbox.h"
#include "platform/pmspin.h"
#include "platform/testhook.h"
#include "tests/support/dovrelfixture.h"

namespace {

// Points at the caller's function, so it is valid only while RunDialog runs and is null otherwise.
const std::function<void(HWND)>* script = nullptr;
ULONG scriptedDialog = 0;
bool cameUp = false;
std::vector<std::pair<ULONG, ULONG>> beeps;

void Answer(HWND dialog, ULONG id) {
    if (id != scriptedDialog || !script) return;
    // Set before the script runs: it tells that the dialog came up, not that the script got
    // through.
    cameUp = true;
    (*script)(dialog);
}

void Beep(ULONG frequency, ULONG duration) { beeps.emplace_back(frequency, duration); }

} // namespace

bool RunDialog(USHORT command, ULONG dialogId, const std::function<void(HWND dialog)>& drive) {
    script = &drive;
    scriptedDialog = dialogId;
    cameUp = false;
    PlatformSetDialogHook(Answer);
    // This hook stays in place after the return, so later beeps are still recorded.
    PlatformSetBeepHook(Beep);
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    PlatformSetDialogHook(nullptr);
    script = nullptr;
    PumpMessages();
    return cameUp;
}

void Click(HWND dialog, USHORT id) {
    WinSendMsg(WinWindowFromID(dialog, id), BM_CLICK, nullptr, nullptr);
    // The button posts its command: the dialog acts on it here.
    PumpMessages();
}

void Check(HWND dialog, USHORT id, bool on) {
    WinSendMsg(WinWindowFromID(dialog, id), BM_SETCHECK, MPFROMSHORT(on ? 1 : 0), nullptr);
}

std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> texts;
    LONG count = (LONG)(intptr_t)WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr);
    for (LONG i = 0; i < count; ++i) {
        char text[PathSize] = "";
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), text);
        texts.push_back(text);
    }
    return texts;
}

void EnterOnItem(HWND list, int index) {
    // The Enter message names no item, so the item has to be selected first.
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
    WinSendMsg(list, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_ENTER));
}

std::string SpinText(HWND dialog, USHORT id) {
    char text[32] = "";
    WinSendMsg(WinWindowFromID(dialog, id), SPBM_QUERYVALUE, text, MPFROM2SHORT(sizeof text, SPBQ_DONOTUPDATE));
    return text;
}

void SetSpin(HWND dialog, USHORT id, long value) {
    WinSendMsg(WinWindowFromID(dialog, id), SPBM_SETCURRENTVALUE, MPFROMLONG(value), nullptr);
}

std::string ItemText(HWND dialog, USHORT id) {
    HWND item = WinWindowFromID(dialog, id);
    // One byte more than the text, for the NUL the query writes; the second resize drops it again.
    std::string text(size_t(WinQueryWindowTextLength(item)) + 1, '\0');
    text.resize(size_t(WinQueryWindowText(item, LONG(text.size()), text.data())));
    return text;
}

std::vector<std::pair<ULONG, ULONG>> TakeBeeps() {
    std::vector<std::pair<ULONG, ULONG>> taken;
    // The swap leaves the shared list empty, so the next call gets only newer beeps.
    taken.swap(beeps);
    return taken;
}
