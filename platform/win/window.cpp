// Window classes and windows: creation and destruction, relations, window
// words, texts, and the default window procedure.
#include "platform/doschars.h"
#include "platform/testhook.h"
#include "platform/win/message_p.h"
#include "platform/win/timer_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"
#include "platform/win/window_p.h"

#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <shared_mutex>
#include <thread>
#include <unordered_map>

namespace {

// The window table. A handle is a slot's index in its low 16 bits and the
// slot's generation in its high 16 bits; a destroyed window's slot is given
// out again with the next generation, so that its old handle names nothing.
// A slot that has given out every generation is not used again: no handle
// ever comes back. Generations start at 1, so that a handle is never 0 nor
// one of the HWND_* values.
struct Slot {
    CoreWindow* w = nullptr;
    USHORT generation = 0; // of the handle it holds, or last held
};
constexpr size_t kSlots = 0x10000;
constexpr USHORT kLastGeneration = 0xFFFF;

std::shared_mutex g_tableLock;
std::vector<Slot> g_slots;       // under g_tableLock
std::vector<USHORT> g_freeSlots; // under g_tableLock; the last freed is taken first
unsigned long long g_made = 0;   // under g_tableLock
std::atomic<ULONG> g_records{0};

// The record of a handle; the table's lock held.
CoreWindow* Lookup(HWND hwnd) {
    size_t index = hwnd & 0xFFFF;
    auto generation = (USHORT)(hwnd >> 16);
    if (generation == 0 || index >= g_slots.size()) return nullptr;
    const Slot& s = g_slots[index];
    return s.generation == generation ? s.w : nullptr;
}

std::mutex g_classLock;
std::unordered_map<std::string, CoreClass*> g_classes;

const CoreClass* FindClass(PCSZ name) {
    std::lock_guard<std::mutex> guard(g_classLock);
    auto it = g_classes.find(name ? name : "");
    return it == g_classes.end() ? nullptr : it->second;
}

// Enters w in the table; false when every slot is taken.
bool NewHandle(CoreWindow* w) {
    std::unique_lock<std::shared_mutex> guard(g_tableLock);
    size_t index;
    if (!g_freeSlots.empty()) {
        index = g_freeSlots.back();
        g_freeSlots.pop_back();
    } else if (g_slots.size() < kSlots) {
        index = g_slots.size();
        g_slots.emplace_back();
    } else {
        return false;
    }
    Slot& s = g_slots[index];
    s.w = w;
    ++s.generation;
    w->hwnd = (HWND)s.generation << 16 | (HWND)index;
    w->serial = ++g_made;
    return true;
}

// Takes w out of the table: its handle names nothing from now on, for any
// thread.
void DropHandle(const CoreWindow* w) {
    std::unique_lock<std::shared_mutex> guard(g_tableLock);
    size_t index = w->hwnd & 0xFFFF;
    Slot& s = g_slots[index];
    s.w = nullptr;
    if (s.generation != kLastGeneration) g_freeSlots.push_back((USHORT)index);
}

// What the record owns goes with it: its texts, words, presentation
// parameters and children's list; the widget went when the window was
// destroyed, the control's state in its WM_DESTROY.
void Free(CoreWindow* w) {
    delete w;
    --g_records;
}

void Unlink(CoreWindow* w) {
    if (CoreWindow* p = CoreFind(w->parent)) {
        std::unique_lock<std::shared_mutex> guard(g_tableLock);
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
    }
}

// The children's lists change under the table's lock, so that another
// thread may walk them under it.
} // namespace

void CoreInsertInZOrder(CoreWindow* parent, HWND hwnd, HWND behind) {
    std::unique_lock<std::shared_mutex> guard(g_tableLock);
    auto& c = parent->children;
    c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    if (behind == HWND_BOTTOM) {
        c.push_back(hwnd);
        return;
    }
    if (behind == HWND_TOP || behind == 0) {
        c.insert(c.begin(), hwnd);
        return;
    }
    auto it = std::find(c.begin(), c.end(), behind);
    c.insert(it == c.end() ? c.end() : it + 1, hwnd);
}

namespace {

// Runs the creation on the window's thread: the GUI thread for windows with
// a visible parent, the caller's thread for object windows.
HWND CreateOnThisThread(HWND hwndParent, const CoreClass* cls, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                        LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams) {
    auto* w = new CoreWindow;
    w->id = id;
    w->parent = hwndParent;
    w->owner = hwndOwner;
    w->cls = cls;
    w->style = (flStyle | (cls->style & 0xFFFF0000u & ~WS_VISIBLE)) & ~WS_VISIBLE;
    w->text = pszName ? pszName : "";
    w->words.assign(cls->cbWindowData, 0);
    w->proc = cls->proc;
    w->queue = hwndParent == HWND_OBJECT ? CoreCurrentQueue() : CoreGuiQueue();
    w->x = x;
    w->y = y;
    w->cx = cx;
    w->cy = cy;
    if (!NewHandle(w)) {
        delete w;
        return 0;
    }
    ++g_records;
    // A procedure that destroys its window while it is being made leaves the
    // record to this call.
    CoreHold hold(w);
    CoreWindow* parent = CoreFind(hwndParent);
    if (parent) CoreInsertInZOrder(parent, w->hwnd, hwndInsertBehind);
    if (hwndParent != HWND_OBJECT) CoreMakeGenericWidget(w);

    CREATESTRUCT cs{pPresParams, pCtlData, id,      hwndInsertBehind, hwndOwner,         cy,        cx,
                    y,           x,        flStyle, pszName,          cls->name.c_str(), hwndParent};
    if (CoreCallProc(w, WM_CREATE, pCtlData, &cs, false)) {
        WinDestroyWindow(w->hwnd);
        return 0;
    }
    if (w->widget) CorePlaceWidget(w);
    if (flStyle & WS_VISIBLE) WinShowWindow(w->hwnd, TRUE);
    return w->hwnd;
}

// Set by a test while other threads' messages run.
std::atomic<PFNMSGSPY> g_spy = nullptr;

// Window procedures nested deeper than this on one thread are one that
// sends to itself without end: further calls are refused (they answer 0)
// before the stack runs out, and the first refusal is reported.
const int kMaxNesting = 64;
thread_local int t_nesting = 0;
// Set by the first refusal and cleared when the thread's outermost procedure returns, so one
// runaway gives one report and a later one is reported again.
thread_local bool t_refusing = false;

MRESULT RefuseNested(const CoreWindow* w, ULONG msg) {
    if (!t_refusing) {
        t_refusing = true;
        std::fprintf(stderr,
                     "dovrel: window procedures nested %d deep on one thread; message 0x%04x to window 0x%x "
                     "and the calls below it are refused\n",
                     kMaxNesting, (unsigned)msg, (unsigned)w->hwnd);
    }
    return nullptr;
}

} // namespace

void PlatformSetMessageSpy(PFNMSGSPY spy) { g_spy = spy; }

ULONG PlatformWindowRecords() { return g_records; }

CoreWindow* CoreFind(HWND hwnd) {
    std::shared_lock<std::shared_mutex> guard(g_tableLock);
    return Lookup(hwnd);
}

bool CoreReadWindow(HWND hwnd, const std::function<void(const CoreWindow&)>& read) {
    std::shared_lock<std::shared_mutex> guard(g_tableLock);
    const CoreWindow* w = Lookup(hwnd);
    if (w) read(*w);
    return w != nullptr;
}

CoreQueue* CoreQueueOf(HWND hwnd) {
    CoreQueue* q = nullptr;
    CoreReadWindow(hwnd, [&](const CoreWindow& w) { q = w.queue; });
    return q;
}

bool CoreInProcedure() { return t_nesting > 0; }

CoreHold::CoreHold(CoreWindow* w) : w_(w) { ++w_->holds; }

CoreHold::~CoreHold() {
    if (--w_->holds == 0 && w_->released) Free(w_);
}

MRESULT CoreCallProc(CoreWindow* w, ULONG msg, MPARAM mp1, MPARAM mp2, bool posted) {
    CORE_CHECK(w->proc);
    if (t_nesting >= kMaxNesting) return RefuseNested(w, msg);
    if (PFNMSGSPY spy = g_spy) spy(w->hwnd, msg, mp1, mp2, posted);
    if (CoreTracing(kTraceMessages)) CoreTraceMessage(w->hwnd, msg, mp1, mp2, posted);
    CoreHold hold(w);
    HWND hwnd = w->hwnd;
    ++t_nesting;
    MRESULT result = w->proc(hwnd, msg, mp1, mp2);
    if (--t_nesting == 0) t_refusing = false;
    return result;
}

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
    if (!pszClassName || !pfnWndProc) return FALSE;
    std::lock_guard<std::mutex> guard(g_classLock);
    // Registering a name again fills the same record, since windows keep a pointer to it. Existing
    // windows go on with the procedure they copied at creation; new ones get the new one.
    CoreClass*& c = g_classes[pszClassName];
    if (!c) c = new CoreClass;
    c->name = pszClassName;
    c->proc = pfnWndProc;
    c->style = flStyle;
    c->cbWindowData = cbWindowData;
    return TRUE;
}

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                     HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams) {
    const CoreClass* cls = FindClass(pszClass);
    if (!cls) return 0;
    // The desktop and the object window are accepted by value; another parent must be a live
    // window.
    if (hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT && !CoreFind(hwndParent)) return 0;
    if (hwndParent == HWND_OBJECT || CoreIsGuiThread())
        return CreateOnThisThread(hwndParent, cls, pszName, flStyle, x, y, cx, cy, hwndOwner, hwndInsertBehind, id,
                                  pCtlData, pPresParams);
    HWND made = 0;
    CoreRunOnGuiThread([&] {
        made = CreateOnThisThread(hwndParent, cls, pszName, flStyle, x, y, cx, cy, hwndOwner, hwndInsertBehind, id,
                                  pCtlData, pPresParams);
    });
    return made;
}

BOOL WinDestroyWindow(HWND hwnd) {
    CoreQueue* q = CoreQueueOf(hwnd);
    if (!q) return FALSE;
    if (q->thread != std::this_thread::get_id()) {
        // Only the owner's thread takes a window apart: a widget's owner is
        // the GUI thread, an object window's the thread that made it.
        BOOL ok = FALSE;
        CoreRunOnQueue(q, [&] { ok = WinDestroyWindow(hwnd); });
        return ok;
    }
    CoreWindow* w = CoreFind(hwnd);
    if (!w || w->destroying) return FALSE;
    CoreHold hold(w);
    w->destroying = true;
    CoreCallProc(w, WM_DESTROY, nullptr, nullptr, false);
    std::vector<HWND> children = w->children;
    for (HWND c : children) WinDestroyWindow(c);
    CoreDestroyTimers(hwnd);
    Unlink(w);
    CoreForgetWidget(w);
    DropHandle(w);
    // Messages posted to it that still wait are not for anyone now.
    CoreDropPosted(w->queue, hwnd);
    // The record goes when the last call that holds it returns.
    w->released = true;
    return TRUE;
}

void CoreDestroyQueueWindows(const CoreQueue* q) {
    std::vector<std::pair<unsigned long long, HWND>> owned;
    {
        std::shared_lock<std::shared_mutex> guard(g_tableLock);
        for (const Slot& s : g_slots)
            if (s.w && s.w->queue == q) owned.emplace_back(s.w->serial, s.w->hwnd);
    }
    // In the order they were made: a parent goes before its children, which
    // go with it, and a handle already gone is passed over.
    std::sort(owned.begin(), owned.end());
    for (const auto& [serial, hwnd] : owned)
        if (CoreFind(hwnd)) WinDestroyWindow(hwnd);
}

BOOL WinIsWindow(HAB, HWND hwnd) { return CoreFind(hwnd) != nullptr; }

// The calls below may come from any thread: they read and write the record
// under the table's lock.

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    CoreWindow* w = CoreFind(hwnd);
    if (!w || !pfnwp) return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
    std::shared_lock<std::shared_mutex> guard(g_tableLock);
    const CoreWindow* p = Lookup(hwndParent);
    if (!p) return 0;
    for (HWND c : p->children) {
        const CoreWindow* w = Lookup(c);
        if (w && w->id == id) return c;
    }
    return 0;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    std::shared_lock<std::shared_mutex> guard(g_tableLock);
    const CoreWindow* w = Lookup(hwnd);
    if (!w) return 0;
    const CoreWindow* p = Lookup(w->parent);
    switch (cmd) {
    case QW_PARENT: return w->parent;
    case QW_OWNER: return w->owner;
    case QW_TOP: return w->children.empty() ? 0 : w->children.front();
    case QW_BOTTOM: return w->children.empty() ? 0 : w->children.back();
    case QW_NEXT:
    case QW_PREV: {
        if (!p) return 0;
        auto& c = p->children;
        auto it = std::find(c.begin(), c.end(), hwnd);
        if (it == c.end()) return 0;
        if (cmd == QW_NEXT) return it + 1 == c.end() ? 0 : *(it + 1);
        return it == c.begin() ? 0 : *(it - 1);
    }
    }
    return 0;
}

BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) {
    CoreWindow* w = CoreFind(hwnd);
    CoreWindow* p = CoreFind(hwndNewParent);
    if (!w || (!p && hwndNewParent != HWND_DESKTOP)) return FALSE;
    Unlink(w);
    w->parent = hwndNewParent;
    if (p) CoreInsertInZOrder(p, hwnd, HWND_TOP);
    if (w->widget) {
        w->widget->setParent(p ? CoreParentWidget(p) : nullptr);
        CorePlaceWidget(w);
        if (w->style & WS_VISIBLE) w->widget->show();
    }
    return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
    CoreWindow* w = CoreFind(hwnd);
    if (!w) return FALSE;
    w->owner = hwndNewOwner;
    return TRUE;
}

BOOL WinIsChild(HWND hwnd, HWND hwndParent) {
    std::shared_lock<std::shared_mutex> guard(g_tableLock);
    for (const CoreWindow* w = Lookup(hwnd); w; w = Lookup(w->parent))
        if (w->parent == hwndParent) return TRUE;
    return FALSE;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
    std::shared_lock<std::shared_mutex> guard(g_tableLock);
    const CoreWindow* w = Lookup(hwnd);
    if (!w || cchMax <= 0) return 0;
    LONG n = std::min<LONG>(cchMax - 1, (LONG)w->cls->name.size());
    memcpy(pch, w->cls->name.data(), n);
    pch[n] = 0;
    return n;
}

// ---- Window words ----------------------------------------------------------------

namespace {

// The words are never resized, so the lock is a shared one even to store.
BYTE* WordAt(CoreWindow* w, LONG index, size_t size) {
    if (!w || index < 0 || (size_t)index + size > w->words.size()) return nullptr;
    return w->words.data() + index;
}

template <typename T>
BOOL StoreWord(HWND hwnd, LONG index, T value) {
    std::shared_lock<std::shared_mutex> guard(g_tableLock);
    BYTE* p = WordAt(Lookup(hwnd), index, sizeof value);
    if (!p) return FALSE;
    memcpy(p, &value, sizeof value);
    return TRUE;
}

template <typename T>
T LoadWord(HWND hwnd, LONG index) {
    std::shared_lock<std::shared_mutex> guard(g_tableLock);
    T value{};
    if (BYTE* p = WordAt(Lookup(hwnd), index, sizeof value)) memcpy(&value, p, sizeof value);
    return value;
}

} // namespace

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    if (index == QWL_STYLE) {
        std::shared_lock<std::shared_mutex> guard(g_tableLock);
        CoreWindow* w = Lookup(hwnd);
        if (!w) return FALSE;
        w->style = (ul & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        return TRUE;
    }
    return StoreWord(hwnd, index, ul);
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    if (index == QWL_STYLE) {
        std::shared_lock<std::shared_mutex> guard(g_tableLock);
        const CoreWindow* w = Lookup(hwnd);
        return w ? w->style : 0;
    }
    return LoadWord<ULONG>(hwnd, index);
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
    if (index == QWS_ID) {
        std::shared_lock<std::shared_mutex> guard(g_tableLock);
        CoreWindow* w = Lookup(hwnd);
        if (!w) return FALSE;
        w->id = us;
        return TRUE;
    }
    return StoreWord(hwnd, index, us);
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    if (index == QWS_ID) {
        std::shared_lock<std::shared_mutex> guard(g_tableLock);
        const CoreWindow* w = Lookup(hwnd);
        return w ? (USHORT)w->id : 0;
    }
    return LoadWord<USHORT>(hwnd, index);
}

// Pointer-sized words take two ULONG slots on this platform; a class that
// keeps a pointer asks for 8 bytes at that index.
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID ptr) {
    if (index == QWP_PFNWP) return WinSubclassWindow(hwnd, (PFNWP)ptr) != nullptr;
    return StoreWord(hwnd, index, ptr);
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
    if (index == QWP_PFNWP) {
        std::shared_lock<std::shared_mutex> guard(g_tableLock);
        const CoreWindow* w = Lookup(hwnd);
        return w ? (PVOID)w->proc : nullptr;
    }
    return LoadWord<PVOID>(hwnd, index);
}

// ---- Texts ----------------------------------------------------------------------------

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    // The text goes as a message and not straight into the record, so a control or subclass can
    // keep its text in its own way.
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.pszText = const_cast<PSZ>(pszText ? pszText : "");
    wp.cchText = (ULONG)strlen(wp.pszText);
    return WinSendMsg(hwnd, WM_SETWINDOWPARAMS, &wp, nullptr) ? TRUE : FALSE;
}

LONG WinQueryWindowTextLength(HWND hwnd) {
    WNDPARAMS wp{};
    wp.fsStatus = WPM_CCHTEXT;
    if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &wp, nullptr)) return 0;
    return (LONG)wp.cchText;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    if (cchBufferMax <= 0 || !pchBuffer) return 0;
    // Emptied first, so the caller has a valid string even when the message is not answered.
    pchBuffer[0] = 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT | WPM_CCHTEXT;
    // Goes in as the size of the buffer and can come back as the length of the full text. Hence
    // the strlen below: with a buffer of 4, "Hello" is cut to "Hel", cchText returns as 5 and the
    // answer is 3.
    wp.cchText = (ULONG)cchBufferMax;
    wp.pszText = pchBuffer;
    if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &wp, nullptr)) return 0;
    return (LONG)strlen(pchBuffer);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    return WinSetWindowText(WinWindowFromID(hwndDlg, idItem), pszText);
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
    return (ULONG)WinQueryWindowText(WinWindowFromID(hwndDlg, idItem), cchBufferMax, pchBuffer);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinSendMsg(WinWindowFromID(hwndDlg, idItem), msg, mp1, mp2);
}

// ---- Default window procedure ------------------------------------------------------------

namespace {

// Answers TRUE whether or not the request carries a text; a null text empties the window's.
MRESULT SetParams(CoreWindow* w, const WNDPARAMS* wp) {
    if (wp->fsStatus & WPM_TEXT) {
        w->text.assign(wp->pszText ? wp->pszText : "");
        CoreTextChanged(w);
    }
    return (MRESULT)TRUE;
}

MRESULT QueryParams(CoreWindow* w, WNDPARAMS* wp) {
    if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText > 0) {
        size_t n = platform::FitChars(w->text.data(), w->text.size(), wp->cchText - 1);
        memcpy(wp->pszText, w->text.data(), n);
        wp->pszText[n] = 0;
    }
    if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = (ULONG)w->text.size();
    if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = 0;
    return (MRESULT)TRUE;
}

// Messages a control does not use go up to its owner, as PM does for keys
// and focus notices; the desktop ends the chain.
MRESULT PassToOwner(CoreWindow* w, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND up = w->owner ? w->owner : w->parent;
    if (!CoreFind(up)) return nullptr;
    return WinSendMsg(up, msg, mp1, mp2);
}

// A system command chosen in a client's pop-up menu is the frame's to carry
// out.
MRESULT PassToFrame(CoreWindow* w, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Takes the parent even when there is an owner, unlike PassToOwner. If that window leaves the
    // command to the default procedure too, it climbs one more parent.
    CoreWindow* p = CoreFind(w->parent);
    if (!p) return nullptr;
    return WinSendMsg(p->hwnd, msg, mp1, mp2);
}

} // namespace

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    if (!w) return nullptr;
    switch (msg) {
    case WM_SETWINDOWPARAMS: return SetParams(w, (const WNDPARAMS*)mp1);
    case WM_QUERYWINDOWPARAMS: return QueryParams(w, (WNDPARAMS*)mp1);
    // Quitting is the default for a close, so a window that should close without ending the
    // message loop must handle WM_CLOSE itself.
    case WM_CLOSE: WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr); return nullptr;
    case WM_SYSCOMMAND: return PassToFrame(w, msg, mp1, mp2);
    case WM_CHAR:
    case WM_FOCUSCHANGE:
    case WM_HELP: return PassToOwner(w, msg, mp1, mp2);
    // mp2 is the pointer now in use, so answering it leaves the pointer as it is.
    case WM_CONTROLPOINTER: return mp2;
    case WM_NULL: return nullptr;
    }
    return nullptr;
}
