#include "platform/drg/link_p.h"
#include "platform/drg/linkmessage_p.h"
#include "platform/drg/standin_p.h"
#include "platform/win/window_p.h"

#include <thread>

namespace {

constexpr const char* kClass = "#DrgStandIn";

// Sent from a thread of its own: the window's thread never waits on the
// other copy.
void Forward(const StandIn& s, ULONG msg) {
    PostRequest p{s.ticketHigh, s.ticketLow, s.handle, msg};
    // The thread gets its own copies, since the record is deleted as soon as the window is
    // destroyed, possibly before LinkSend finishes.
    std::thread([link = s.link, bytes = EncodePost(p)] { LinkSend(link, bytes); }).detach();
}

MRESULT EXPENTRY StandInProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    // Null during creation, as DrgMakeStandIn attaches the record afterwards; such messages get
    // default handling.
    auto* s = w ? static_cast<StandIn*>(w->control) : nullptr;
    if (msg == WM_DESTROY && s) {
        w->control = nullptr;
        delete s;
        return nullptr;
    }
    if (s && s->forwards && msg >= WM_USER && !mp1 && !mp2) {
        Forward(*s, msg);
        // Cleared first, so a message handled during the destruction is not forwarded again.
        s->forwards = false;
        WinDestroyWindow(hwnd);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

// The 4 bytes of window data hold the QWL_USER word.
void DrgRegisterStandIns() { WinRegisterClass(0, kClass, StandInProc, 0, 4); }

HWND DrgMakeStandIn(const StandIn& other, ULONG word) {
    HWND hwnd = WinCreateWindow(HWND_OBJECT, kClass, nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
    CoreWindow* w = CoreFind(hwnd);
    if (!w) return 0;
    w->control = new StandIn(other);
    WinSetWindowULong(hwnd, QWL_USER, word);
    return hwnd;
}

const StandIn* DrgStandInOf(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    // The class is compared before the cast, because another class may keep something else in
    // control.
    return w && w->cls && w->cls->name == kClass ? static_cast<const StandIn*>(w->control) : nullptr;
}
