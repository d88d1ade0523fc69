// Timers: WM_TIMER posted to the window, at most one pending per timer.
// GUI-thread windows use Qt timers; object windows of other threads are
// timed by their own queue's wait.
#include "platform/win/message_p.h"
#include "platform/win/timer_p.h"
#include "platform/win/window_p.h"

#include <QTimer>
#include <map>

namespace {

// One entry per running GUI timer. `pending` goes up when a tick posts WM_TIMER and comes down in
// CoreTimerDispatched; ticks in between post nothing.
struct GuiTimer {
    QTimer* timer = nullptr;
    bool pending = false;
};
std::map<std::pair<HWND, ULONG>, GuiTimer> g_guiTimers; // GUI thread only

// Starting an id that already runs keeps its QTimer and its `pending` flag; only the interval
// changes and the countdown begins again.
void StartGuiTimer(HWND hwnd, ULONG id, ULONG ms) {
    GuiTimer& t = g_guiTimers[{hwnd, id}];
    if (!t.timer) {
        t.timer = new QTimer;
        // The lambda keeps the key, not a reference to the entry, because the entry can be erased
        // while the QTimer still awaits its deferred deletion.
        QObject::connect(t.timer, &QTimer::timeout, [hwnd, id] {
            auto it = g_guiTimers.find({hwnd, id});
            if (it == g_guiTimers.end() || it->second.pending) return;
            it->second.pending = true;
            WinPostMsg(hwnd, WM_TIMER, MPFROMSHORT(id), nullptr);
        });
    }
    t.timer->start((int)ms);
}

bool StopGuiTimer(HWND hwnd, ULONG id) {
    auto it = g_guiTimers.find({hwnd, id});
    if (it == g_guiTimers.end()) return false;
    // deleteLater leaves the QTimer alive until the event loop runs, so a stop during its own
    // timeout does not delete the sender.
    it->second.timer->deleteLater();
    g_guiTimers.erase(it);
    return true;
}

} // namespace

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    CoreQueue* q = CoreQueueOf(hwnd);
    if (!q) return 0;
    if (q == CoreGuiQueue()) {
        bool started = false;
        // The window may be destroyed before the GUI thread gets to it.
        CoreRunOnGuiThread([&] {
            if (!CoreFind(hwnd)) return;
            StartGuiTimer(hwnd, idTimer, dtTimeout);
            started = true;
        });
        return started ? idTimer : 0;
    }
    {
        std::lock_guard<std::mutex> guard(q->lock);
        auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(dtTimeout);
        bool found = false;
        // A restart moves the due time but not `pending`, so a WM_TIMER still in the queue is not
        // doubled.
        for (CoreTimer& t : q->timers)
            if (t.hwnd == hwnd && t.id == idTimer) {
                t.interval = dtTimeout;
                t.due = due;
                found = true;
            }
        if (!found) q->timers.push_back(CoreTimer{hwnd, idTimer, dtTimeout, due, false});
    }
    // The queue's thread may be sleeping towards a later due time; waking it lets it take the new
    // one into account.
    q->wake.notify_one();
    return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
    CoreQueue* q = CoreQueueOf(hwnd);
    if (!q) return FALSE;
    if (q == CoreGuiQueue()) {
        bool ok = false;
        CoreRunOnGuiThread([&] { ok = StopGuiTimer(hwnd, idTimer); });
        return ok;
    }
    std::lock_guard<std::mutex> guard(q->lock);
    for (auto it = q->timers.begin(); it != q->timers.end(); ++it)
        if (it->hwnd == hwnd && it->id == idTimer) {
            q->timers.erase(it);
            return TRUE;
        }
    return FALSE;
}

std::chrono::steady_clock::time_point CoreFireTimers(CoreQueue* q) {
    auto now = std::chrono::steady_clock::now();
    // With no timer due sooner, the answer is a day ahead.
    auto next = now + std::chrono::hours(24);
    for (CoreTimer& t : q->timers) {
        if (t.due <= now) {
            if (!t.pending) {
                QMSG m{t.hwnd, WM_TIMER, MPFROMSHORT(t.id), nullptr, 0, {0, 0}, 0};
                q->posted.push_back(m);
                t.pending = true;
            }
            // Counted from now, not from the old due time, so missed ticks are not made up:
            // interval 100, due at 1000, served at 1350 gives one message and next due 1450. It
            // moves on even while a message is pending, otherwise the answer would stay in the
            // past.
            t.due = now + std::chrono::milliseconds(t.interval);
        }
        if (t.due < next) next = t.due;
    }
    return next;
}

// A timer stopped before its message was dispatched is simply not found.
void CoreTimerDispatched(HWND hwnd, ULONG id) {
    CoreWindow* w = CoreFind(hwnd);
    if (!w) return;
    if (w->queue == CoreGuiQueue()) {
        auto it = g_guiTimers.find({hwnd, id});
        if (it != g_guiTimers.end()) it->second.pending = false;
        return;
    }
    std::lock_guard<std::mutex> guard(w->queue->lock);
    for (CoreTimer& t : w->queue->timers)
        if (t.hwnd == hwnd && t.id == id) t.pending = false;
}

// Must run while the handle is still in the window table, since CoreFind supplies the queue;
// WinDestroyWindow therefore calls it before DropHandle.
void CoreDestroyTimers(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    if (!w) return;
    if (w->queue == CoreGuiQueue()) {
        for (auto it = g_guiTimers.begin(); it != g_guiTimers.end();) {
            if (it->first.first == hwnd) {
                it->second.timer->deleteLater();
                it = g_guiTimers.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    std::lock_guard<std::mutex> guard(w->queue->lock);
    auto& ts = w->queue->timers;
    for (auto it = ts.begin(); it != ts.end();) it = it->hwnd == hwnd ? ts.erase(it) : it + 1;
}
