// Message queues, sending and posting across threads, and the message loop.
#include "platform/pmaccel.h"
#include "platform/testhook.h"
#include "platform/win/message_p.h"
#include "platform/win/timer_p.h"
#include "platform/win/window_p.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <map>

namespace {

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

bool QThread_isMain() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

std::mutex g_queuesLock;
std::map<HMQ, CoreQueue*> g_queues;
HMQ g_nextQueue = 1;
CoreQueue* g_guiQueue = nullptr;

void EndQueue(CoreQueue* q);

// The calling thread's queue. A thread that ends without WinDestroyMsgQueue
// ends its queue on the way out, so that no send waits for it for ever. The
// GUI thread's queue ends only by WinDestroyMsgQueue: at the process's exit
// its windows are left to the system, as PM leaves them.
struct QueueOfThread {
    CoreQueue* q = nullptr;
    ~QueueOfThread() {
        if (q && !q->gui) EndQueue(q);
    }
};
thread_local QueueOfThread t_queue;

// Lives on the GUI thread; a posted event wakes Qt's wait and answers sends.
class Pump : public QObject {
public:
    std::atomic<bool> pending{false};
    // Only the pump's own QEvent::User arrives here; Qt reads its type, so
    // nothing of the event that another thread made is read on this one.
    void customEvent(QEvent*) override {
        pending = false;
        if (!g_guiQueue) return;
        // A thread that sends once often sends again at once; answer a run of
        // sends before going back to Qt's wait.
        for (int spin = 0; spin < 4000; ++spin) {
            if (g_guiQueue->sentCount.load()) {
                CoreProcessSent(g_guiQueue);
                spin = 0;
            }
            SpinPause();
        }
    }
};
Pump* g_pump = nullptr;

CoreQueue* NewQueue(bool gui) {
    auto* q = new CoreQueue;
    q->thread = std::this_thread::get_id();
    q->gui = gui;
    std::lock_guard<std::mutex> guard(g_queuesLock);
    q->hmq = g_nextQueue++;
    g_queues[q->hmq] = q;
    return q;
}

// Runs Qt's events on the GUI thread, then deletes the widgets of windows
// destroyed meanwhile. Qt deletes a widget handed to deleteLater outside its
// own event handling only when asked, since this loop is not Qt's; it is
// asked only when no window procedure runs on the thread, so that no
// handler of such a widget is still running below.
void RunQtEvents(QEventLoop::ProcessEventsFlags flags) {
    QCoreApplication::processEvents(flags);
    if (!CoreInProcedure()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool InRange(ULONG msg, ULONG first, ULONG last) {
    if (first == 0 && last == 0) return true;
    return msg >= first && msg <= last;
}

// Takes the first posted message that passes the filter; q->lock held.
bool TakePosted(CoreQueue* q, PQMSG out, HWND filter, ULONG first, ULONG last, bool remove) {
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
        if (filter && it->hwnd != filter && it->msg != WM_QUIT) continue;
        if (!InRange(it->msg, first, last) && it->msg != WM_QUIT) continue;
        *out = *it;
        if (remove) q->posted.erase(it);
        return true;
    }
    return false;
}

// The frame's system keys: Alt+F4 closes it; F10 activates its menu bar;
// F1 asks for help on the window the key was meant for (WM_HELP goes up the
// owner chain to the help manager); Shift+F10 asks that window for its
// context menu (WM_CONTEXTMENU, from the keyboard).
bool TranslateSystemKey(HWND frame, PQMSG m) {
    USHORT fs = SHORT1FROMMP(m->mp1);
    USHORT vk = SHORT2FROMMP(m->mp2);
    USHORT state = fs & (KC_VIRTUALKEY | KC_ALT | KC_KEYUP | KC_CTRL | KC_SHIFT);
    if (state == (KC_VIRTUALKEY | KC_ALT) && vk == VK_F4) {
        *m = QMSG{frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE), 0, {0, 0}, 0};
        return true;
    }
    if (state == KC_VIRTUALKEY && vk == VK_F10) {
        *m = QMSG{frame, WM_SYSCOMMAND, MPFROMSHORT(SC_APPMENU), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE), 0, {0, 0}, 0};
        return true;
    }
    if (state == KC_VIRTUALKEY && vk == VK_F1) {
        *m = QMSG{m->hwnd, WM_HELP, nullptr, MPFROM2SHORT(CMDSRC_OTHER, TRUE), 0, {0, 0}, 0};
        return true;
    }
    if (state == (KC_VIRTUALKEY | KC_SHIFT) && vk == VK_F10) {
        *m = QMSG{m->hwnd, WM_CONTEXTMENU, nullptr, MPFROM2SHORT(0, FALSE), 0, {0, 0}, 0};
        return true;
    }
    return false;
}

// Accelerators: a WM_CHAR becomes the command of its window's frame, from
// the frame's table or its system keys.
void TranslateAccel(HAB hab, PQMSG m) {
    if (m->msg != WM_CHAR) return;
    for (HWND h = m->hwnd; h; h = WinQueryWindow(h, QW_PARENT)) {
        CoreWindow* w = CoreFind(h);
        if (!w) return;
        if (w->accel && WinTranslateAccel(hab, h, w->accel, m)) return;
        if (w->parent == HWND_DESKTOP) {
            if (w->cls->name == WC_FRAME) TranslateSystemKey(h, m);
            return;
        }
    }
}

bool GetOnGui(CoreQueue* q, HAB hab, PQMSG out, HWND filter, ULONG first, ULONG last) {
    using clock = std::chrono::steady_clock;
    static clock::time_point lastQt;
    for (;;) {
        CoreProcessSent(q);
        bool got;
        {
            std::lock_guard<std::mutex> guard(q->lock);
            got = TakePosted(q, out, filter, first, last, true);
        }
        if (got) {
            // Keep Qt's own events flowing while a long run of posted
            // messages is dispatched.
            auto now = clock::now();
            if (now - lastQt > std::chrono::milliseconds(2)) {
                lastQt = now;
                RunQtEvents(QEventLoop::AllEvents);
            }
            TranslateAccel(hab, out);
            return out->msg != WM_QUIT;
        }
        lastQt = clock::now();
        RunQtEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

bool GetOnThread(CoreQueue* q, HAB hab, PQMSG out, HWND filter, ULONG first, ULONG last) {
    std::unique_lock<std::mutex> guard(q->lock);
    for (;;) {
        if (!q->sent.empty()) {
            guard.unlock();
            CoreProcessSent(q);
            guard.lock();
            continue;
        }
        auto next = CoreFireTimers(q);
        if (TakePosted(q, out, filter, first, last, true)) {
            guard.unlock();
            TranslateAccel(hab, out);
            return out->msg != WM_QUIT;
        }
        if (q->timers.empty())
            q->wake.wait(guard);
        else
            q->wake.wait_until(guard, next);
    }
}

// Queues a send (or a call) to another thread's queue and waits for its
// answer, answering the sends made to this thread meanwhile. A queue that
// has ended answers 0 at once.
MRESULT SendAndWait(CoreQueue* target, CoreSent* s) {
    CoreQueue* me = CoreCurrentQueue();
    s->replyTo = me;
    {
        std::lock_guard<std::mutex> guard(target->lock);
        if (!target->alive) return nullptr;
        target->sent.push_back(s);
        ++target->sentCount;
    }
    target->wake.notify_one();
    if (target->gui) CoreWakeGui();

    // A quick answer is waited for without sleeping: a thread wake-up costs
    // more than most window procedures take.
    for (int spin = 0; spin < 4000 && !s->done; ++spin) SpinPause();
    std::unique_lock<std::mutex> guard(me->lock);
    while (!s->done) {
        if (!me->sent.empty()) {
            guard.unlock();
            CoreProcessSent(me);
            guard.lock();
            continue;
        }
        me->wake.wait(guard);
    }
    return s->result;
}

// Hands a send its result and wakes the thread that waits for it.
void Answer(CoreSent* s, MRESULT r) {
    CoreQueue* reply = s->replyTo;
    {
        std::lock_guard<std::mutex> guard(reply->lock);
        s->result = r;
        s->done = true;
    }
    reply->wake.notify_all();
    if (reply->gui) CoreWakeGui();
}

// The end of a queue, on its own thread: its windows are destroyed there,
// and every send still waiting for it is answered 0, as is every later one.
// The record stays, since windows of other threads' sends may still name it.
void EndQueue(CoreQueue* q) {
    CoreDestroyQueueWindows(q);
    std::deque<CoreSent*> waiting;
    {
        std::lock_guard<std::mutex> guard(q->lock);
        q->alive = false;
        waiting.swap(q->sent);
        q->sentCount = 0;
        q->posted.clear();
        q->timers.clear();
    }
    for (CoreSent* s : waiting) Answer(s, nullptr);
    std::lock_guard<std::mutex> guard(g_queuesLock);
    g_queues.erase(q->hmq);
}

} // namespace

CoreQueue* CoreCurrentQueue() {
    if (!t_queue.q) t_queue.q = NewQueue(false);
    return t_queue.q;
}

CoreQueue* CoreGuiQueue() { return g_guiQueue; }

bool CoreIsGuiThread() { return g_guiQueue && g_guiQueue->thread == std::this_thread::get_id(); }

bool CoreIsOwnerThread(const CoreWindow* w) { return w->queue && w->queue->thread == std::this_thread::get_id(); }

void CoreWakeGui() {
    if (g_pump && !g_pump->pending.exchange(true)) QCoreApplication::postEvent(g_pump, new QEvent(QEvent::User));
}

bool CorePost(CoreQueue* q, const QMSG& m) {
    {
        std::lock_guard<std::mutex> guard(q->lock);
        if (!q->alive) return false;
        q->posted.push_back(m);
    }
    q->wake.notify_one();
    if (q->gui && !CoreIsGuiThread()) CoreWakeGui();
    return true;
}

void CoreDropPosted(CoreQueue* q, HWND hwnd) {
    std::lock_guard<std::mutex> guard(q->lock);
    std::erase_if(q->posted, [hwnd](const QMSG& m) { return m.hwnd == hwnd; });
}

void CoreProcessSent(CoreQueue* q) {
    for (;;) {
        CoreSent* s;
        {
            std::lock_guard<std::mutex> guard(q->lock);
            if (q->sent.empty()) return;
            s = q->sent.front();
            q->sent.pop_front();
            --q->sentCount;
        }
        MRESULT r = nullptr;
        if (s->call) {
            (*s->call)();
        } else if (CoreWindow* w = CoreFind(s->hwnd)) {
            r = CoreCallProc(w, s->msg, s->mp1, s->mp2, false);
        }
        Answer(s, r);
    }
}

HMQ WinCreateMsgQueue(HAB, LONG) {
    if (t_queue.q) return t_queue.q->hmq;
    bool gui = QCoreApplication::instance() && QThread_isMain();
    t_queue.q = NewQueue(gui);
    if (gui) {
        g_guiQueue = t_queue.q;
        if (!g_pump) g_pump = new Pump;
    }
    return t_queue.q->hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    CoreQueue* q = t_queue.q;
    if (!q || q->hmq != hmq) return FALSE; // only the queue's own thread ends it
    t_queue.q = nullptr;
    EndQueue(q);
    return TRUE;
}

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast) {
    CoreQueue* q = CoreCurrentQueue();
    if (q->gui) return GetOnGui(q, hab, pqmsg, hwndFilter, msgFirst, msgLast);
    return GetOnThread(q, hab, pqmsg, hwndFilter, msgFirst, msgLast);
}

BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast, ULONG fl) {
    CoreQueue* q = CoreCurrentQueue();
    if (q->gui) RunQtEvents(QEventLoop::AllEvents);
    CoreProcessSent(q);
    std::lock_guard<std::mutex> guard(q->lock);
    if (!q->gui) CoreFireTimers(q);
    if (!TakePosted(q, pqmsg, hwndFilter, msgFirst, msgLast, fl & PM_REMOVE)) return FALSE;
    TranslateAccel(hab, pqmsg);
    return TRUE;
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
    if (pqmsg->msg == WM_TIMER) CoreTimerDispatched(pqmsg->hwnd, SHORT1FROMMP(pqmsg->mp1));
    CoreWindow* w = CoreFind(pqmsg->hwnd);
    if (!w) return nullptr;
    return CoreCallProc(w, pqmsg->msg, pqmsg->mp1, pqmsg->mp2, true);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreQueue* q = hwnd == 0 ? CoreCurrentQueue() : CoreQueueOf(hwnd);
    if (!q) return FALSE;
    return CorePost(q, QMSG{hwnd, msg, mp1, mp2, 0, {0, 0}, 0});
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreQueue* q;
    {
        std::lock_guard<std::mutex> guard(g_queuesLock);
        auto it = g_queues.find(hmq);
        if (it == g_queues.end()) return FALSE;
        q = it->second;
    }
    return CorePost(q, QMSG{0, msg, mp1, mp2, 0, {0, 0}, 0});
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreQueue* q = CoreQueueOf(hwnd);
    if (!q) return nullptr;
    if (q->thread == std::this_thread::get_id()) {
        CoreWindow* w = CoreFind(hwnd);
        return w ? CoreCallProc(w, msg, mp1, mp2, false) : nullptr;
    }
    CoreSent s{hwnd, msg, mp1, mp2};
    return SendAndWait(q, &s);
}

void CoreRunOnQueue(CoreQueue* q, const std::function<void()>& fn) {
    if (!q || q->thread == std::this_thread::get_id()) {
        fn();
        return;
    }
    CoreSent s{0, WM_NULL, nullptr, nullptr};
    s.call = &fn;
    SendAndWait(q, &s);
}

void CoreRunOnGuiThread(const std::function<void()>& fn) { CoreRunOnQueue(g_guiQueue, fn); }
