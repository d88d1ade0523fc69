// Inside the window core: the per-thread message queues, and running work
// on the thread a window belongs to. Not for the program.
#pragma once

#include "platform/pmwin.h"
#include "platform/win/timer_p.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A send waiting for its answer on another thread: a message for a window,
// or a call the thread makes for the sender.
struct CoreSent {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    const std::function<void()>* call = nullptr;
    MRESULT result = nullptr;
    std::atomic<bool> done{false};
    struct CoreQueue* replyTo = nullptr;
};

struct CoreQueue {
    HMQ hmq = 0;
    std::thread::id thread;
    bool gui = false;
    std::mutex lock;
    bool alive = true; // false once the queue has ended; under the lock
    std::condition_variable wake;
    std::deque<QMSG> posted;
    std::deque<CoreSent*> sent;
    std::atomic<int> sentCount{0}; // sends waiting, readable without the lock
    std::vector<CoreTimer> timers; // object-window timers of non-GUI threads
};

struct CoreWindow;

// The calling thread's queue, made on first use when the thread has none
// (a thread may wait for a send without having called WinCreateMsgQueue).
CoreQueue* CoreCurrentQueue();
CoreQueue* CoreGuiQueue();
bool CoreIsGuiThread();
// The thread that owns the window: whether the caller may touch it directly.
bool CoreIsOwnerThread(const CoreWindow* w);

// Runs fn on q's thread and waits for it (directly when q is the caller's
// own, or none). Sends made to the waiting thread are still answered
// meanwhile; q's thread runs fn when it next answers sends.
void CoreRunOnQueue(CoreQueue* q, const std::function<void()>& fn);
// The same on the GUI thread.
void CoreRunOnGuiThread(const std::function<void()>& fn);

// Answers every send waiting in q (the caller is q's thread).
void CoreProcessSent(CoreQueue* q);
// Queues a posted message and wakes q's thread; false when q has ended.
bool CorePost(CoreQueue* q, const QMSG& m);
// Drops the messages waiting in q for a window just destroyed.
void CoreDropPosted(CoreQueue* q, HWND hwnd);
// Wakes the GUI thread out of Qt's event wait.
void CoreWakeGui();
