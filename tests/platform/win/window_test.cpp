// The window core driven by messages: sends and posts across threads,
// subclassing, window words, PM coordinates, timers, frames and message boxes.
#include "platform/pmframe.h"
#include "platform/pmmsgbox.h"
#include "platform/pmstatic.h"
#include "platform/testhook.h"
#include "platform/win/message_p.h"
#include "platform/win/window_p.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/wait.h"

#include <QWidget>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

constexpr ULONG kEcho = WM_USER + 1;     // answers mp1 + 1 and notes its thread
constexpr ULONG kPingBack = WM_USER + 2; // sends kEcho to the window in mp1 first
constexpr ULONG kRecurse = WM_USER + 3;  // sends itself kRecurse again, without end

// These two are written on whichever thread runs the window procedure and read on the test's
// thread, hence atomic.
std::atomic<std::thread::id> g_ranOn;
std::atomic<std::thread::id> g_destroyedOn;
// Plain integers are enough, as kRecurse is sent only to a window of the GUI thread. g_deepest
// keeps the maximum that g_nesting reached.
int g_nesting = 0, g_deepest = 0;

// The procedure of the class "Test", shared by windows on the GUI thread and on task threads.
// Messages without a case here, and WM_DESTROY after it is noted, go on to the default procedure.
MRESULT TestProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case kEcho: g_ranOn = std::this_thread::get_id(); return MRFROMLONG(LONGFROMMP(mp1) + 1);
    // The mp2 of this message becomes the mp1 of the echo, so the sender gets mp2 + 1 back through
    // two nested sends.
    case kPingBack: return WinSendMsg(HWNDFROMMP(mp1), kEcho, mp2, nullptr);
    case kRecurse:
        // Counted up before the nested send and down after it. Once the innermost send is refused,
        // every level unwinds and the count is back at 0.
        g_deepest = std::max(g_deepest, ++g_nesting);
        WinSendMsg(hwnd, kRecurse, nullptr, nullptr);
        --g_nesting;
        return MRFROMLONG(1);
    case WM_DESTROY: g_destroyedOn = std::this_thread::get_id(); break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Gives each test a queue on its own thread, which is the GUI thread here, and a visible 400 by
// 300 parent window. Several tests calculate with that size.
class WindowCore : public ::testing::Test {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        // The 8 is the number of window-word bytes per window: enough for two ULONGs or one 64-bit
        // pointer.
        WinRegisterClass(hab, "Test", TestProc, 0, 8);
        parent = WinCreateWindow(HWND_DESKTOP, "Test", "parent", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP, 1, nullptr,
                                 nullptr);
        ASSERT_NE(parent, 0u);
    }
    // Runs the message loop until fn is true (bounded by the tests' limit).
    void PumpUntil(const std::function<bool()>& fn) {
        // The outcome of the wait is not passed on, so a caller has to check its condition again
        // afterwards.
        WaitUntil(fn, [this] {
            QMSG q;
            if (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE))
                WinDispatchMsg(hab, &q);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    HAB hab = 0;
    HMQ hmq = 0;
    HWND parent = 0;
};

// A thread with its own queue and object window, running its message loop.
struct ObjectThread {
    // Written by the new thread and read by the test without a lock. That works because the
    // constructor does not return before the thread has set ready, which comes after these writes.
    HWND window = 0;
    HMQ queue = 0;
    std::thread thread;
    std::thread::id id;
    ObjectThread() {
        // A local of the constructor that the thread uses by reference. The thread must not touch
        // it after setting it, since the constructor may then return.
        std::atomic<bool> ready{false};
        thread = std::thread([this, &ready] {
            HAB hab = WinInitialize(0);
            queue = WinCreateMsgQueue(hab, 0);
            window = WinCreateWindow(HWND_OBJECT, "Test", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 50, nullptr, nullptr);
            id = std::this_thread::get_id();
            ready = true;
            QMSG q;
            while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
        });
        while (!ready) std::this_thread::yield();
    }
    ~ObjectThread() {
        // Posted to the queue and not to the window, so the loop also ends when a test has already
        // destroyed the window.
        WinPostQueueMsg(queue, WM_QUIT, nullptr, nullptr);
        thread.join();
    }
};

TEST_F(WindowCore, SendToAnotherThreadRunsThereAndReturnsItsResult) {
    ObjectThread other;
    // The sender blocks until the other thread's loop has run TestProc, which answers 41 + 1.
    MRESULT r = WinSendMsg(other.window, kEcho, MPFROMLONG(41), nullptr);
    EXPECT_EQ(LONGFROMMR(r), 42u);
    EXPECT_EQ(g_ranOn.load(), other.id);
}

TEST_F(WindowCore, ThreadsSendingToEachOtherDoNotDeadlock) {
    ObjectThread other;
    // The other thread, while answering, sends back to a window of this thread.
    MRESULT r = WinSendMsg(other.window, kPingBack, MPFROMHWND(parent), MPFROMLONG(7));
    // The other thread echoes 7 to the parent window, and 7 + 1 comes back through both sends. The
    // echo can only run if this thread answers sends while it waits in its own.
    EXPECT_EQ(LONGFROMMR(r), 8u);
    EXPECT_EQ(g_ranOn.load(), std::this_thread::get_id());
}

// A window of a task thread is taken apart by that thread, whichever thread
// asks: the GUI thread, or a third thread with no windows of its own.
enum class Destroyer { GuiThread, ThirdThread };
const char* NameOf(Destroyer d) { return d == Destroyer::GuiThread ? "FromTheGuiThread" : "FromAThirdThread"; }
// gtest prints a parameter through this, so a failure shows a name instead of the raw bytes of the
// enum.
void PrintTo(Destroyer d, std::ostream* os) { *os << NameOf(d); }

class TaskWindowDestroy : public WindowCore, public ::testing::WithParamInterface<Destroyer> {};

TEST_P(TaskWindowDestroy, RunsOnTheTaskThreadWhoeverCallsIt) {
    ObjectThread task;
    // A plain variable will do: in the third-thread case the join comes before it is read.
    BOOL destroyed = FALSE;
    if (GetParam() == Destroyer::GuiThread)
        destroyed = WinDestroyWindow(task.window);
    else
        std::thread([&] { destroyed = WinDestroyWindow(task.window); }).join();
    EXPECT_TRUE(destroyed);
    // The destroy has to be complete when the call returns, even though the work was done on
    // another thread, because nothing here waits for it.
    EXPECT_FALSE(WinIsWindow(hab, task.window));
    EXPECT_EQ(g_destroyedOn.load(), task.id) << "WM_DESTROY reaches the window on its own thread";
    EXPECT_FALSE(WinDestroyWindow(task.window)) << "a second destroy finds no window";
}

INSTANTIATE_TEST_SUITE_P(WindowCore, TaskWindowDestroy, ::testing::Values(Destroyer::GuiThread, Destroyer::ThirdThread),
                         [](const ::testing::TestParamInfo<Destroyer>& info) {
                             // The text becomes part of the test's name, where gtest allows only
                             // letters, digits and underscores.
                             return std::string(NameOf(info.param));
                         });

// Runs call on a thread of its own and answers its result when it returns
// within five seconds; a call that waits for ever is left behind.
std::optional<MRESULT> AnswerWithin5s(std::function<MRESULT()> call) {
    // The result is written before done is set and read only after done was seen, so the atomic
    // flag also guards the plain field.
    struct Outcome {
        std::atomic<bool> done{false};
        MRESULT result = nullptr;
    };
    // Shared with the detached thread, which may still be running when this function gives up; a
    // local would be gone by then. For the same reason the call is copied into the thread.
    auto outcome = std::make_shared<Outcome>();
    std::thread([call, outcome] {
        outcome->result = call();
        outcome->done = true;
    }).detach();
    // An empty optional means that the time ran out. An answer of 0 is an optional that holds a
    // null result, and the two do not compare equal.
    if (!WaitUntil([&] { return outcome->done.load(); },
                   [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }))
        return std::nullopt;
    return outcome->result;
}

// A thread's windows go with its queue, whether the thread destroys the queue
// or just ends; sends to them, and destroying them again, answer at once.
enum class QueueEnd { DestroyMsgQueue, ThreadReturns };
const char* NameOf(QueueEnd e) { return e == QueueEnd::DestroyMsgQueue ? "ByWinDestroyMsgQueue" : "ByTheThreadsEnd"; }
void PrintTo(QueueEnd e, std::ostream* os) { *os << NameOf(e); }

class EndedQueue : public WindowCore, public ::testing::WithParamInterface<QueueEnd> {};

TEST_P(EndedQueue, DestroysTheThreadsWindowsAndSendsToThemAnswerZeroAtOnce) {
    HWND window = 0;
    std::thread::id id;
    std::thread([&] {
        HAB threadHab = WinInitialize(0);
        HMQ queue = WinCreateMsgQueue(threadHab, 0);
        window = WinCreateWindow(HWND_OBJECT, "Test", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 51, nullptr, nullptr);
        id = std::this_thread::get_id();
        // In the other case nothing is destroyed explicitly, and the clean-up has to come from the
        // end of the thread itself.
        if (GetParam() == QueueEnd::DestroyMsgQueue) {
            EXPECT_TRUE(WinDestroyMsgQueue(queue));
        }
    }).join();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(g_destroyedOn.load(), id) << "WM_DESTROY reaches the window on its own thread";
    EXPECT_FALSE(WinIsWindow(hab, window));
    // Captures the handle by value, since the call may outlast the test if it hangs. The expected
    // value holds a null result, so a time-out would not pass for an answer of 0.
    EXPECT_EQ(AnswerWithin5s([window] { return WinSendMsg(window, kEcho, MPFROMLONG(1), nullptr); }),
              std::optional<MRESULT>(nullptr));
    EXPECT_EQ(AnswerWithin5s([window] { return MRFROMLONG(WinDestroyWindow(window)); }),
              std::optional<MRESULT>(MRFROMLONG(FALSE)));
    EXPECT_FALSE(WinPostMsg(window, kEcho, nullptr, nullptr));
}

INSTANTIATE_TEST_SUITE_P(WindowCore, EndedQueue, ::testing::Values(QueueEnd::DestroyMsgQueue, QueueEnd::ThreadReturns),
                         [](const ::testing::TestParamInfo<QueueEnd>& info) {
                             return std::string(NameOf(info.param));
                         });

// A send already waiting for a thread that destroys its queue instead of
// answering gets 0.
TEST_F(WindowCore, SendWaitingWhenTheQueueEndsIsAnsweredZero) {
    // The owner makes its window and then only spins, so a send to it stays unanswered until the
    // test sets end.
    std::atomic<HWND> window{0};
    std::atomic<bool> end{false};
    std::thread owner([&] {
        HAB threadHab = WinInitialize(0);
        HMQ queue = WinCreateMsgQueue(threadHab, 0);
        window = WinCreateWindow(HWND_OBJECT, "Test", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 52, nullptr, nullptr);
        while (!end) std::this_thread::yield();
        WinDestroyMsgQueue(queue);
    });
    while (!window) std::this_thread::yield();
    // Looked up while the owner is still spinning, because afterwards neither the window nor its
    // queue is there to be read.
    CoreQueue* queue = CoreFind(window)->queue;
    // The sender's answer outlives this scope through the shared pointer. AnswerWithin5s bounds
    // the wait, so joining the sender cannot hang on a lost send.
    auto answer = std::make_shared<std::optional<MRESULT>>();
    std::thread sender([answer, target = window.load()] {
        *answer = AnswerWithin5s([target] { return WinSendMsg(target, kEcho, MPFROMLONG(1), nullptr); });
    });
    while (queue->sentCount.load() == 0) std::this_thread::yield();
    // Set only after sentCount shows that the send is in the queue. If the queue ended earlier,
    // the send would find no window, which is the case of the test above.
    end = true;
    owner.join();
    sender.join();
    EXPECT_EQ(*answer, std::optional<MRESULT>(nullptr));
}

// TestProc has no case for this number, so it goes to the default procedure.
constexpr ULONG kMark = WM_USER + 50;

// A window made, given a word, and destroyed; then one made after it, which
// takes the place the first one had in the window table (the handle's low
// 16 bits).
struct Succession {
    HWND old = 0;
    HWND next = 0;
};
// The two windows get different words, 7 and 9, so a query shows whose data it reached. Both have
// the id 60, so a lookup by id must find the second.
Succession MakeDestroyAndReplace(HWND parent) {
    Succession s;
    s.old = WinCreateWindow(parent, "Test", nullptr, WS_VISIBLE, 0, 0, 10, 10, parent, HWND_TOP, 60, nullptr, nullptr);
    WinSetWindowULong(s.old, QWL_USER, 7);
    WinDestroyWindow(s.old);
    s.next = WinCreateWindow(parent, "Test", nullptr, WS_VISIBLE, 0, 0, 10, 10, parent, HWND_TOP, 60, nullptr, nullptr);
    WinSetWindowULong(s.next, QWL_USER, 9);
    return s;
}

TEST_F(WindowCore, DestroyedWindowsHandleIsRefusedAfterANewWindowTakesItsPlace) {
    Succession s = MakeDestroyAndReplace(parent);
    ASSERT_NE(s.old, 0u);
    ASSERT_NE(s.next, 0u);
    EXPECT_NE(s.next, s.old) << "a new window never gets a handle given out before";
    // The low 16 bits are equal while the handles differ, so the difference lies in the high bits.
    // A lookup by the low bits alone would take the old handle for the new window.
    EXPECT_EQ(s.next & 0xFFFF, s.old & 0xFFFF) << "the new window takes the destroyed one's place";
    // Every thread is refused the old handle, as for an invalid one.
    for (bool fromTask : {false, true}) {
        // One set of checks for both threads. SCOPED_TRACE holds only for the thread it runs on,
        // so it stands inside the lambda.
        auto check = [&] {
            SCOPED_TRACE(fromTask ? "from a task thread" : "from the GUI thread");
            EXPECT_FALSE(WinIsWindow(hab, s.old));
            EXPECT_EQ(WinSendMsg(s.old, kEcho, MPFROMLONG(1), nullptr), nullptr);
            EXPECT_FALSE(WinPostMsg(s.old, kMark, nullptr, nullptr));
            EXPECT_EQ(WinQueryWindowULong(s.old, QWL_USER), 0u);
            // Had this reached the new window, its word would be 1 instead of the 9 checked after
            // the loop. WinShowWindow further down would likewise have hidden it.
            EXPECT_FALSE(WinSetWindowULong(s.old, QWL_USER, 1));
            EXPECT_EQ(WinQueryWindow(s.old, QW_PARENT), 0u);
            EXPECT_EQ(WinQueryWindowUShort(s.old, QWS_ID), 0);
            SWP swp;
            EXPECT_FALSE(WinQueryWindowPos(s.old, &swp));
            EXPECT_FALSE(WinShowWindow(s.old, FALSE));
            EXPECT_EQ(WinStartTimer(hab, s.old, 1, 10), 0u);
            EXPECT_FALSE(WinDestroyWindow(s.old));
        };
        if (fromTask)
            std::thread(check).join();
        else
            check();
    }
    EXPECT_TRUE(WinIsWindow(hab, s.next));
    EXPECT_EQ(WinQueryWindowULong(s.next, QWL_USER), 9u) << "the new window's word is its own";
    EXPECT_EQ(WinWindowFromID(parent, 60), s.next);
    EXPECT_TRUE(WinIsWindowVisible(s.next)) << "the refused calls did not reach the new window";
}

// A message posted to a window that is destroyed before the message is
// dispatched goes to no one, even when a new window has taken the old one's
// place: neither while it waits in the queue nor once the loop has taken it.
enum class PostedTo { WaitingInTheQueue, TakenByTheLoop };
const char* NameOf(PostedTo p) { return p == PostedTo::WaitingInTheQueue ? "WhileQueued" : "AfterTheLoopTookIt"; }
void PrintTo(PostedTo p, std::ostream* os) { *os << NameOf(p); }

class PostedToDestroyed : public WindowCore, public ::testing::WithParamInterface<PostedTo> {};

TEST_P(PostedToDestroyed, IsNotDeliveredToTheWindowThatTakesItsPlace) {
    HWND old = WinCreateWindow(parent, "Test", nullptr, 0, 0, 0, 10, 10, parent, HWND_TOP, 61, nullptr, nullptr);
    // The join makes sure the message is in the queue before the window is destroyed.
    std::thread([old] { WinPostMsg(old, kMark, MPFROMLONG(1), nullptr); }).join();
    QMSG taken{};
    if (GetParam() == PostedTo::TakenByTheLoop) {
        // The range from kMark to kMark takes this message and leaves any others waiting. The copy
        // in taken still names the old window.
        ASSERT_TRUE(WinPeekMsg(hab, &taken, 0, kMark, kMark, PM_REMOVE));
        ASSERT_EQ(taken.hwnd, old);
    }
    WinDestroyWindow(old);
    HWND next = WinCreateWindow(parent, "Test", nullptr, 0, 0, 0, 10, 10, parent, HWND_TOP, 61, nullptr, nullptr);
    ASSERT_EQ(next & 0xFFFF, old & 0xFFFF) << "the new window takes the destroyed one's place";
    MessageRecorder rec;
    // Both handles are watched, so the old message would show up whether it reached the old handle
    // or the new window.
    rec.Watch(old);
    rec.Watch(next);
    if (GetParam() == PostedTo::TakenByTheLoop) {
        EXPECT_EQ(WinDispatchMsg(hab, &taken), nullptr);
    }
    // A message that should arrive shows that the queue and the recorder still work. Its 2 tells
    // it from the 1 posted to the old window.
    WinPostMsg(next, kMark, MPFROMLONG(2), nullptr);
    QMSG q;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    EXPECT_TRUE(rec.Matches({{next, kMark, MPFROMLONG(2)}})) << "only the message posted to the new window";
}

INSTANTIATE_TEST_SUITE_P(WindowCore, PostedToDestroyed,
                         ::testing::Values(PostedTo::WaitingInTheQueue, PostedTo::TakenByTheLoop),
                         [](const ::testing::TestParamInfo<PostedTo>& info) {
                             return std::string(NameOf(info.param));
                         });

// Counts the kMark messages that reach a window other than the one they
// were posted to (mp1).
std::atomic<int> g_misdelivered{0};
MRESULT MarkCheckingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The sender puts the target's own handle into mp1, so a message delivered to a later window
    // in the same place gives itself away.
    if (msg == kMark && HWNDFROMMP(mp1) != hwnd) ++g_misdelivered;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Task threads post to and query windows that the GUI thread destroys and
// replaces meanwhile: each call reaches the window it names or none.
TEST_F(WindowCore, TaskThreadCallsWhileWindowsComeAndGoReachOnlyTheWindowTheyName) {
    // Four bytes hold one ULONG, in which each window keeps its own handle.
    WinRegisterClass(hab, "MarkChecking", MarkCheckingProc, 0, 4);
    std::atomic<HWND> current{0};
    std::atomic<bool> stop{false};
    std::atomic<int> wrongWords{0}, calls{0};
    std::thread task([&] {
        while (!stop) {
            // Read once per round, so the post and the queries all name the same window even if
            // the GUI thread replaces current in between.
            HWND h = current;
            if (!h) continue;
            WinPostMsg(h, kMark, MPFROMHWND(h), nullptr);
            ULONG word = WinQueryWindowULong(h, QWL_USER);
            // A window that is gone answers 0 and a live one its own handle. Anything else was
            // read from another window.
            if (word != 0 && word != h) ++wrongWords;
            SWP swp;
            WinQueryWindowPos(h, &swp);
            ++calls;
        }
    });
    QMSG q;
    // Goes on until there have been both 500 windows and 500 rounds of the task, so a slow start
    // of the task does not leave the test without overlap.
    for (int i = 0; i < 500 || calls < 500; ++i) {
        HWND w = WinCreateWindow(parent, "MarkChecking", nullptr, WS_VISIBLE, 0, 0, 10, 10, parent, HWND_TOP, 63,
                                 nullptr, nullptr);
        // The word must be set before the handle is published in current, so that the task finds
        // either this value or no window.
        WinSetWindowULong(w, QWL_USER, w);
        current = w;
        // The task posts as fast as it can: a few of its messages at a time.
        for (int n = 0; n < 20 && WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE); ++n) WinDispatchMsg(hab, &q);
        WinDestroyWindow(w);
    }
    // The task is stopped and joined before the last drain, so the messages it posted late are
    // also checked before the counts are read.
    stop = true;
    task.join();
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    EXPECT_EQ(g_misdelivered.load(), 0);
    EXPECT_EQ(wrongWords.load(), 0);
}

// A window procedure may destroy its own window; the record goes when the
// procedure has returned.
MRESULT SelfDestroyingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kMark) return MRFROMLONG(WinDestroyWindow(hwnd));
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(WindowCore, WindowDestroyedByItsOwnProcedureIsFreedWhenTheProcedureReturns) {
    WinRegisterClass(hab, "SelfDestroying", SelfDestroyingProc, 0, 4);
    // The parent has a record already, so the test compares with this count instead of with 0.
    ULONG before = PlatformWindowRecords();
    HWND w = WinCreateWindow(parent, "SelfDestroying", nullptr, WS_VISIBLE, 0, 0, 10, 10, parent, HWND_TOP, 62, nullptr,
                             nullptr);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(PlatformWindowRecords(), before + 1);
    // The 1 is WinDestroyWindow's TRUE, returned by the procedure after its own window was
    // destroyed. The result must therefore still get through.
    EXPECT_EQ(WinSendMsg(w, kMark, nullptr, nullptr), MRFROMLONG(1));
    EXPECT_FALSE(WinIsWindow(hab, w));
    // Checked right after the send, with no message loop in between: the record is freed as the
    // send returns, not at some later time.
    EXPECT_EQ(PlatformWindowRecords(), before);
}

TEST_F(WindowCore, RunawayRecursionIsRefusedBeforeTheStackRunsOut) {
    // The refusal is reported on stderr, which is captured around this one send so that the text
    // can be examined.
    testing::internal::CaptureStderr();
    MRESULT r = WinSendMsg(parent, kRecurse, nullptr, nullptr);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LONGFROMMR(r), 1u) << "the outermost call returns as usual";
    EXPECT_GE(g_deepest, 32) << "nesting a program may need is allowed";
    // Each level that was entered has also returned, so the refusal unwinds normally and leaves no
    // level behind.
    EXPECT_EQ(g_nesting, 0);
    EXPECT_NE(written.find("nested"), std::string::npos) << written;
    // The first and the last place of the word are the same, so it was written exactly once.
    EXPECT_EQ(written.find("nested"), written.rfind("nested")) << "the runaway is reported once";
    EXPECT_EQ(LONGFROMMR(WinSendMsg(parent, kEcho, MPFROMLONG(1), nullptr)), 2u) << "messages flow again after it";
}

TEST_F(WindowCore, PostedMessagesArriveInOrderAndQuitEndsTheLoop) {
    MessageRecorder rec;
    rec.Watch(parent);
    for (ULONG i = 0; i < 3; ++i) WinPostMsg(parent, WM_USER + 10 + i, MPFROMLONG(i), nullptr);
    WinPostMsg(parent, WM_QUIT, nullptr, nullptr);
    // Posted behind WM_QUIT, so the loop must end before it gets this far.
    WinPostMsg(parent, WM_USER + 20, nullptr, nullptr);
    QMSG q;
    int dispatched = 0;
    // WinGetMsg answers false for WM_QUIT but still fills q. The quit is therefore seen in q after
    // the loop and is neither dispatched nor counted.
    while (WinGetMsg(hab, &q, 0, 0, 0)) {
        WinDispatchMsg(hab, &q);
        ++dispatched;
    }
    EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
    EXPECT_EQ(dispatched, 3);
    EXPECT_TRUE(rec.Matches({{parent, WM_USER + 10, MPFROMLONG(0)},
                             {parent, WM_USER + 11, MPFROMLONG(1)},
                             {parent, WM_USER + 12, MPFROMLONG(2)}}));
}

TEST_F(WindowCore, PostFromAnotherThreadWakesTheGuiLoop) {
    // The post may come before or during the wait below; in both cases WinGetMsg has to return it.
    std::thread t([this] { WinPostMsg(parent, WM_USER + 30, MPFROMLONG(5), nullptr); });
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
    t.join();
    EXPECT_EQ(q.msg, (ULONG)WM_USER + 30);
    EXPECT_EQ(LONGFROMMP(q.mp1), 5u);
}

PFNWP g_previous = nullptr;
MRESULT SubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Changes mp1 on the way to the earlier procedure: 4 becomes 40, and TestProc answers 41. The
    // other order would give 50.
    if (msg == kEcho) return g_previous(hwnd, msg, MPFROMLONG(LONGFROMMP(mp1) * 10), mp2);
    return g_previous(hwnd, msg, mp1, mp2);
}

TEST_F(WindowCore, SubclassChainPassesMessagesOn) {
    g_previous = WinSubclassWindow(parent, SubclassProc);
    // The address returned is the procedure that SubclassProc calls, so it must be right before
    // any further message is sent.
    ASSERT_EQ(g_previous, &TestProc);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(parent, kEcho, MPFROMLONG(4), nullptr)), 41u);
    // Setting the earlier procedure again undoes the subclassing, and 4 gives 4 + 1 once more.
    WinSubclassWindow(parent, g_previous);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(parent, kEcho, MPFROMLONG(4), nullptr)), 5u);
}

TEST_F(WindowCore, WindowWordsHoldValuesWithinTheClassBytes) {
    EXPECT_TRUE(WinSetWindowULong(parent, QWL_USER, 123456));
    // Offset 4 is just behind the ULONG in the first four bytes; both values are read back to show
    // that neither overwrites the other.
    EXPECT_TRUE(WinSetWindowUShort(parent, 4, 77));
    EXPECT_EQ(WinQueryWindowULong(parent, QWL_USER), 123456u);
    EXPECT_EQ(WinQueryWindowUShort(parent, 4), 77);
    EXPECT_FALSE(WinSetWindowULong(parent, 8, 1)) << "past the 8 bytes the class asked for";
    int object = 0;
    // A 64-bit pointer fills all 8 bytes, so it gets a window of its own. The id read below is
    // kept apart from these bytes and stays 9.
    HWND wide = WinCreateWindow(parent, "Test", nullptr, 0, 0, 0, 1, 1, parent, HWND_TOP, 9, nullptr, nullptr);
    EXPECT_TRUE(WinSetWindowPtr(wide, 0, &object));
    EXPECT_EQ(WinQueryWindowPtr(wide, 0), &object);
    EXPECT_EQ(WinQueryWindowUShort(wide, QWS_ID), 9);
}

TEST_F(WindowCore, ChildPositionIsInPmCoordinates) {
    HWND child =
        WinCreateWindow(parent, "Test", nullptr, WS_VISIBLE, 0, 0, 10, 10, parent, HWND_TOP, 2, nullptr, nullptr);
    ASSERT_TRUE(WinSetWindowPos(child, HWND_TOP, 20, 30, 100, 50, SWP_MOVE | SWP_SIZE | SWP_SHOW));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(child, &swp));
    EXPECT_EQ(swp.x, 20);
    EXPECT_EQ(swp.y, 30);
    EXPECT_EQ(swp.cx, 100);
    EXPECT_EQ(swp.cy, 50);
    // y counts up from the parent's bottom edge: 300 - (30 + 50) from the top.
    EXPECT_EQ(CoreFind(child)->widget->geometry(), QRect(20, 220, 100, 50));
    // A taller parent keeps the child at the same distance from the bottom.
    WinSetWindowPos(parent, HWND_TOP, 0, 0, 400, 500, SWP_SIZE);
    // 500 - (30 + 50) = 420 from the top, though the child itself was not positioned again.
    EXPECT_EQ(CoreFind(child)->widget->geometry(), QRect(20, 420, 100, 50));
    EXPECT_EQ(WinWindowFromID(parent, 2), child);
    EXPECT_EQ(WinQueryWindow(child, QW_PARENT), parent);
}

TEST_F(WindowCore, SizeChangeSendsWmSizeWithOldAndNewSize) {
    MessageRecorder rec;
    rec.Watch(parent);
    // The old size in the expected message is the 400 by 300 that SetUp gave the parent.
    WinSetWindowPos(parent, HWND_TOP, 0, 0, 200, 100, SWP_SIZE);
    EXPECT_TRUE(rec.Matches({{parent, WM_SIZE, MPFROM2SHORT(400, 300), MPFROM2SHORT(200, 100)}}));
}

TEST_F(WindowCore, TimerPostsWmTimerWithItsId) {
    MessageRecorder rec;
    rec.Watch(parent);
    // WinStartTimer answers the id it was given; 0 would mean that no timer was started.
    ASSERT_EQ(WinStartTimer(hab, parent, 22222, 10), 22222u);
    PumpUntil([&] { return !rec.Only(WM_TIMER).empty(); });
    WinStopTimer(hab, parent, 22222);
    auto timers = rec.Only(WM_TIMER);
    // PumpUntil may have run out of time, so this has to stop the test before the first element is
    // used.
    ASSERT_FALSE(timers.empty());
    EXPECT_EQ(SHORT1FROMMP(timers[0].mp1), 22222);
    EXPECT_TRUE(timers[0].posted);
}

TEST_F(WindowCore, ObjectWindowTimerFiresOnItsOwnThread) {
    std::atomic<int> ticks{0};
    // The window procedure below must be a lambda without captures to become a plain function
    // pointer. It can still use a static, which here leads to the test's counter.
    static std::atomic<int>* s_ticks;
    s_ticks = &ticks;
    WinRegisterClass(
        hab, "Ticker",
        [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
            if (m == WM_TIMER && SHORT1FROMMP(a) == 5) ++*s_ticks;
            return WinDefWindowProc(h, m, a, b);
        },
        0, 0);
    std::atomic<HWND> win{0};
    std::thread t([&] {
        HAB h = WinInitialize(0);
        WinCreateMsgQueue(h, 0);
        win = WinCreateWindow(HWND_OBJECT, "Ticker", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
        WinStartTimer(h, win, 5, 5);
        QMSG q;
        while (WinGetMsg(h, &q, 0, 0, 0)) WinDispatchMsg(h, &q);
    });
    // This thread only sleeps and runs no messages, so the ticks must come from the loop of the
    // thread that owns the window.
    WaitUntil([&] { return ticks >= 2; }, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    while (!win) std::this_thread::yield();
    // Ends the other thread's loop so that it can be joined. The handle must be known first, hence
    // the wait above.
    WinPostMsg(win, WM_QUIT, nullptr, nullptr);
    t.join();
    EXPECT_GE(ticks.load(), 2);
}

// A frame subclass that adds one 17-pixel line below the client.
PFNWP g_frameProc = nullptr;
HWND g_line = 0;
// Works in two steps. The count is raised by one so that the array of WM_FORMATFRAME has room for
// another entry, and the line is then put behind the n entries of the frame's own procedure.
MRESULT LineFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_QUERYFRAMECTLCOUNT) return MRFROMLONG(LONGFROMMR(g_frameProc(hwnd, msg, mp1, mp2)) + 1);
    if (msg == WM_FORMATFRAME) {
        ULONG n = LONGFROMMR(g_frameProc(hwnd, msg, mp1, mp2));
        PSWP swp = (PSWP)mp1;
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        for (ULONG i = 0; i < n; ++i)
            if (swp[i].hwnd == client) {
                // The line takes the client's lowest 17 pixels, so its x, y and width are copied
                // before the client is changed. A client at y 0 with height 200 gives a line at y
                // 0 and a client at y 17 with height 183.
                swp[n] = SWP{SWP_SIZE | SWP_MOVE | SWP_SHOW, 17, swp[i].cx, swp[i].y, swp[i].x, HWND_TOP, g_line, 0, 0};
                swp[i].cy -= 17;
                swp[i].y += 17;
            }
        return MRFROMLONG(n + 1);
    }
    return g_frameProc(hwnd, msg, mp1, mp2);
}

TEST_F(WindowCore, FrameControlAddedThroughFormatFrame) {
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Test", "Frame", 0, 0, 1, &client);
    ASSERT_NE(frame, 0u);
    ASSERT_NE(client, 0u);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    // Made before the frame is subclassed, because LineFrameProc puts this handle into the frame's
    // layout.
    g_line = WinCreateWindow(frame, WC_STATIC, "line", WS_VISIBLE | SS_TEXT, 0, 0, 0, 0, client, HWND_BOTTOM, 598,
                             nullptr, nullptr);
    g_frameProc = WinSubclassWindow(frame, LineFrameProc);
    // The new size makes the frame lay out its controls, now through LineFrameProc.
    WinSetWindowPos(frame, HWND_TOP, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    SWP line, cl;
    WinQueryWindowPos(g_line, &line);
    WinQueryWindowPos(client, &cl);
    EXPECT_EQ(line.y, 0);
    EXPECT_EQ(line.cy, 17);
    // The line is as wide as the frame, and line and client together fill its 200 pixels of
    // height. The title bar and border take nothing from the client in these coordinates.
    EXPECT_EQ(line.cx, 300);
    EXPECT_EQ(cl.y, 17);
    EXPECT_EQ(cl.cy, 200 - 17);
}

class CloseCommand : public WindowCore, public ::testing::WithParamInterface<bool> {};

// SC_CLOSE reaches the frame directly (system menu) or through the client
// (a pop-up menu owned by the client); either way the client closes.
TEST_P(CloseCommand, SysCommandCloseEndsTheLoop) {
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Test", "Frame", 0, 0, 1, &client);
    // True sends the command to the client, false to the frame.
    WinSendMsg(GetParam() ? client : frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), nullptr);
    QMSG q;
    ULONG seen = 0;
    // TestProc leaves WM_CLOSE to the default procedure, which posts WM_QUIT. A lost close would
    // keep this loop waiting.
    while (WinGetMsg(hab, &q, 0, 0, 0)) {
        seen |= q.msg == WM_CLOSE;
        WinDispatchMsg(hab, &q);
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
}
INSTANTIATE_TEST_SUITE_P(FromFrameOrClient, CloseCommand, ::testing::Bool());

std::vector<MSGBOXINFO> g_boxes;
std::vector<std::string> g_boxTexts;
std::atomic<bool> g_release{false};
std::atomic<bool> g_inBox{false};
// Stands in for the real message box: it records the request, stays up until g_release is set and
// then answers Cancel.
ULONG BlockingBox(const MSGBOXINFO* info) {
    // The texts are copied into strings, as the copied structure below holds only the pointers to
    // them.
    g_boxTexts.push_back(std::string(info->pszCaption) + "|" + info->pszText);
    g_boxes.push_back(*info);
    // Set after the request is recorded; from here on the other threads may take the box as being
    // up.
    g_inBox = true;
    // The box's own loop keeps the GUI thread running while it is up.
    QMSG q;
    while (!g_release)
        if (WinPeekMsg(0, &q, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(0, &q);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return MBID_CANCEL;
}

TEST_F(WindowCore, MessageBoxFromTaskThreadBlocksOnlyThatThread) {
    PlatformSetMessageBoxHook(BlockingBox);
    // 0 stands for no answer yet and ends the loop below once it changes, so the hook has to
    // return something other than 0.
    std::atomic<ULONG> answer{0};
    std::thread task([&] {
        answer = WinMessageBox(HWND_DESKTOP, parent, "File exists", "WARNING!", 512, MB_OKCANCEL | MB_WARNING);
    });
    // While the GUI thread shows the box, another thread posts to a window of
    // the GUI thread and then closes the box.
    MessageRecorder rec;
    rec.Watch(parent);
    // Starts at 1, so the 0 expected later must have been read from answer while the box was up.
    std::atomic<ULONG> answerWhileUp{1};
    std::thread poster([&] {
        while (!g_inBox) std::this_thread::yield();
        // Read before g_release is set; afterwards the box could already have answered.
        answerWhileUp = answer.load();
        WinPostMsg(parent, WM_USER + 40, nullptr, nullptr);
        // Gives the box's own loop time to dispatch the message before the box is closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        g_release = true;
    });
    QMSG q;
    // The GUI thread must keep running messages here, as the task's request for the box is served
    // from this loop.
    while (answer == 0)
        if (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    task.join();
    poster.join();
    EXPECT_EQ(answerWhileUp.load(), 0u) << "the task waits for the answer";
    EXPECT_EQ(answer.load(), (ULONG)MBID_CANCEL);
    EXPECT_EQ(rec.Only(WM_USER + 40).size(), 1u) << "posted while the box was up, dispatched by the box's loop";
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxTexts[0], "WARNING!|File exists");
    EXPECT_EQ(g_boxes[0].idWindow, 512u);
    EXPECT_EQ(g_boxes[0].flStyle, (ULONG)(MB_OKCANCEL | MB_WARNING));
    EXPECT_EQ(g_boxes[0].hwndOwner, parent);
    // The hook belongs to the whole program, so it is taken out again for the tests that follow.
    PlatformSetMessageBoxHook(nullptr);
}

TEST_F(WindowCore, FocusChangeTellsLosingThenReceivingWindow) {
    HWND a = WinCreateWindow(parent, "Test", nullptr, WS_VISIBLE, 0, 0, 10, 10, parent, HWND_TOP, 3, nullptr, nullptr);
    HWND b = WinCreateWindow(parent, "Test", nullptr, WS_VISIBLE, 0, 0, 10, 10, parent, HWND_TOP, 4, nullptr, nullptr);
    // The focus is given to the first window before the recorder starts, so only the change from a
    // to b is recorded.
    WinSetFocus(HWND_DESKTOP, a);
    MessageRecorder rec;
    rec.Watch(a);
    rec.Watch(b);
    rec.Ignore(WM_SETFOCUS);
    WinSetFocus(HWND_DESKTOP, b);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
    // In each message mp1 names the other window of the change, and the first half of mp2 says
    // whether the receiver gains the focus.
    EXPECT_TRUE(rec.Matches({{a, WM_FOCUSCHANGE, MPFROMHWND(b), MPFROM2SHORT(FALSE, 0)},
                             {b, WM_FOCUSCHANGE, MPFROMHWND(a), MPFROM2SHORT(TRUE, 0)}}));
}

TEST_F(WindowCore, PresentationParametersInheritUnlessNoInherit) {
    HWND child =
        WinCreateWindow(parent, "Test", nullptr, WS_VISIBLE, 0, 0, 10, 10, parent, HWND_TOP, 3, nullptr, nullptr);
    const char font[] = "9.Tms Rmn Bold";
    ASSERT_TRUE(WinSetPresParam(parent, PP_FONTNAMESIZE, sizeof font, (PVOID)font));
    ULONG rgb = 0x8CBCDC;
    WinSetPresParam(child, PP_BACKGROUNDCOLOR, 4, &rgb);
    char buf[50] = {};
    ULONG found = 0;
    // The child has no font of its own, so the query goes on to the parent. With QPF_NOINHERIT it
    // stops at the child and answers 0.
    EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, &found, sizeof buf, buf, 0), sizeof font);
    EXPECT_STREQ(buf, font);
    EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, &found, sizeof buf, buf, QPF_NOINHERIT), 0u);
    ULONG back = 0;
    // The buffer is said to hold 3 bytes, so the colour is cut to them. The fourth byte keeps the
    // 0 it started with, and on a little-endian machine the value is still complete.
    EXPECT_EQ(WinQueryPresParam(child, PP_BACKGROUNDCOLOR, 0, &found, 3, &back, QPF_NOINHERIT), 3u);
    EXPECT_EQ(back, 0x8CBCDCu);
    // The inherited font also reaches the child's widget, where the word Bold in its name becomes
    // the weight.
    EXPECT_TRUE(CoreFind(child)->widget->font().bold());
}

TEST_F(WindowCore, WindowTextRoundTripsThroughWindowParams) {
    EXPECT_TRUE(WinSetWindowText(parent, "C:\\WORK"));
    char buf[16];
    EXPECT_EQ(WinQueryWindowText(parent, sizeof buf, buf), 7);
    EXPECT_STREQ(buf, "C:\\WORK");
    EXPECT_EQ(WinQueryWindowTextLength(parent), 7);
    // Four bytes hold three characters and the terminating zero.
    EXPECT_EQ(WinQueryWindowText(parent, 4, buf), 3) << "cut to the buffer, never past it";
    EXPECT_TRUE(WinSetWindowText(parent, "C:\\\u20ac\u20ac"));
    // The euro sign takes 3 bytes in UTF-8, so the text has 3 + 3 + 3 = 9. A buffer of 8 has room
    // for 7 and the zero; the second sign would need 9, so the text ends after 6.
    EXPECT_EQ(WinQueryWindowText(parent, 8, buf), 6) << "a character that does not fit whole is left out";
    EXPECT_STREQ(buf, "C:\\\u20ac");
}

} // namespace

namespace {

TEST_F(WindowCore, AltF4OnAFrameClosesIt) {
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU;
    HWND client = 0;
    WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Test", "Frame", 0, 0, 1, &client);
    // The key goes to the client, as it would with the focus there, although it is the frame that
    // has the system menu.
    WinPostMsg(client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_ALT | KC_SCANCODE, 1, 0x3e), MPFROM2SHORT(0, VK_F4));
    QMSG q;
    bool closed = false;
    while (WinGetMsg(hab, &q, 0, 0, 0)) {
        // The close must be addressed to the client, not the frame. The default handling of it
        // then posts the quit that ends the loop.
        closed |= q.msg == WM_CLOSE && q.hwnd == client;
        WinDispatchMsg(hab, &q);
    }
    EXPECT_TRUE(closed);
}

} // namespace

namespace {

// F1 becomes WM_HELP for the window it was meant for; the client passes it to
// its frame, which hands it to the help manager (none here) without looping.
TEST_F(WindowCore, F1BecomesHelpForTheFocusWindowAndEndsAtTheFrame) {
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Test", "Frame", 0, 0, 1, &client);
    MessageRecorder rec;
    rec.Watch(client);
    rec.Watch(frame);
    // Messages about size are not the subject here and would disturb the exact comparison.
    rec.Ignore(WM_SIZE);
    WinPostMsg(client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_SCANCODE, 1, 0x3b), MPFROM2SHORT(0, VK_F1));
    QMSG q;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    // One message for each window: a frame that passed the help request back to the client would
    // add more entries.
    EXPECT_TRUE(rec.Matches({{client, WM_HELP}, {frame, WM_HELP}}));
}

} // namespace

namespace {

TEST_F(WindowCore, TextModeFontSizesStayLegibleAndTheStoredTextIsKept) {
    const char font[] = "5.System VIO";
    ASSERT_TRUE(WinSetPresParam(parent, PP_FONTNAMESIZE, sizeof font, (PVOID)font));
    QFont shown = CoreFind(parent)->widget->font();
    // The font asks for 5 points, but the widget shows at least 8. Only the display is raised: the
    // query below still answers the text as it was set.
    EXPECT_GE(shown.pointSize(), 8);
    char back[50] = {};
    WinQueryPresParam(parent, PP_FONTNAMESIZE, 0, nullptr, sizeof back, back, QPF_NOINHERIT);
    EXPECT_STREQ(back, font);
}

} // namespace
