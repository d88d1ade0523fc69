// The Refresh page of the settings notebook on a started Dovrel: what it
// shows for the stored intervals, the check boxes and spin buttons starting,
// restarting and stopping the two timers on the main window at once, and
// the intervals reaching the profile at the close.
#include "app/AppState.h"
#include "platform/pmbutton.h"
#include "platform/pmspin.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/settingsdriver.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

constexpr int RefreshPage = 12;

class TimedRefresh : public ::testing::Test {
protected:
    TimedRefresh() : box("C") {}
    // Not a SetUp override, because a test has to fill start.profileWords before Dovrel reads its
    // profile. The recorder is attached last, since the client window it watches exists only once
    // Dovrel has started.
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
        rec.Watch(AppState.clientWindow);
    }
    void OnRefreshPage(const std::function<void(HWND page)>& steps) {
        OpenSettingsNotebook([&](HWND dlg) {
            // The steps run while the notebook is open. Command 1303 then closes it, so checks
            // placed after this call see the state after the close.
            steps(TurnToPage(dlg, RefreshPage));
            WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(1303), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        });
    }
    size_t Ticks(USHORT timer) {
        size_t n = 0;
        // The low word of mp1 is the timer's id. The comparison binds tighter than +=, so each
        // matching message adds 1 and the others add 0.
        for (const RecordedMsg& m : rec.Only(WM_TIMER)) n += SHORT1FROMMP(m.mp1) == timer;
        return n;
    }
    // Whether the timer ticks within the time, the messages running meanwhile.
    bool TicksWithin(USHORT timer, int milliseconds) {
        // Ticks recorded earlier must not count for this wait.
        rec.Clear();
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            // A timer tick arrives as a message, so the recorder sees nothing unless the queue is
            // pumped. A tick ends the wait early, while an expected silence costs the full time.
            PumpMessages();
            if (Ticks(timer)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    Sandbox box;
    DovrelStart start;
    MessageRecorder rec;
};

LONG SpinValue(HWND page, USHORT spin) {
    LONG value = 0;
    // With a buffer length of 0 the spin button stores a LONG at the address instead of text.
    WinSendDlgItemMsg(page, spin, SPBM_QUERYVALUE, &value, MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return value;
}

bool Checked(HWND page, USHORT box) {
    return SHORT1FROMMR(WinSendDlgItemMsg(page, box, BM_QUERYCHECK, nullptr, nullptr));
}

// BM_CLICK acts like the user's click: it toggles the box and notifies the page, so a second click
// unchecks it.
void Click(HWND page, USHORT box) { WinSendDlgItemMsg(page, box, BM_CLICK, nullptr, nullptr); }

void SetSpin(HWND page, USHORT spin, LONG value) {
    WinSendDlgItemMsg(page, spin, SPBM_SETCURRENTVALUE, MPFROMLONG(value), nullptr);
}

TEST_F(TimedRefresh, ShowsTheStoredIntervalsAnd30ForATimerThatIsOff) {
    start.profileWords["DirRefresh"] = 0;
    start.profileWords["DriveRefresh"] = 45;
    Start();
    OnRefreshPage([](HWND page) {
        EXPECT_FALSE(Checked(page, 2601));
        EXPECT_EQ(SpinValue(page, 2604), 30);
        EXPECT_TRUE(Checked(page, 2603));
        EXPECT_EQ(SpinValue(page, 2605), 45);
        LONG upper = 0, lower = 0;
        WinSendDlgItemMsg(page, 2604, SPBM_QUERYLIMITS, &upper, &lower);
        EXPECT_EQ(lower, 1);
        EXPECT_EQ(upper, 600);
    });
    EXPECT_EQ(AppState.dirRefreshSeconds, 0u) << "opening the page changes nothing";
    EXPECT_EQ(AppState.driveRefreshSeconds, 45u);
}

TEST_F(TimedRefresh, CheckingDirectoriesAtTheShownDefaultRecords30Seconds) {
    Start();
    // The spin button is left alone, so the recorded 30 is the value the page proposes for a timer
    // that is off.
    OnRefreshPage([](HWND page) { Click(page, 2601); });
    EXPECT_EQ(AppState.dirRefreshSeconds, 30u);
    EXPECT_EQ(AppState.driveRefreshSeconds, 0u);
}

TEST_F(TimedRefresh, ANewIntervalRestartsTheTimerAndUncheckingStopsIt) {
    Start();
    EXPECT_FALSE(TicksWithin(22223, 1500)) << "no drive timer at first";
    OnRefreshPage([](HWND page) {
        Click(page, 2603);
        // The click has already started the timer at the proposed 30 seconds. Without a restart at
        // 1 second no tick could come within the 3000 ms allowed below.
        SetSpin(page, 2605, 1);
    });
    EXPECT_EQ(AppState.driveRefreshSeconds, 1u);
    EXPECT_TRUE(TicksWithin(22223, 3000)) << "the timer runs at its new interval";
    LONG shown = 0;
    OnRefreshPage([&](HWND page) {
        Click(page, 2603);
        shown = SpinValue(page, 2605);
    });
    EXPECT_EQ(AppState.driveRefreshSeconds, 0u);
    EXPECT_EQ(shown, 1) << "the spin button keeps its last value";
    EXPECT_FALSE(TicksWithin(22223, 2500)) << "the timer stopped";
}

TEST_F(TimedRefresh, ChangingASpinValueWhileItsBoxIsUncheckedDoesNothing) {
    Start();
    OnRefreshPage([](HWND page) { SetSpin(page, 2604, 1); });
    EXPECT_EQ(AppState.dirRefreshSeconds, 0u);
    // A timer wrongly started at 1 second would tick twice in this time.
    EXPECT_FALSE(TicksWithin(22222, 2500));
}

TEST_F(TimedRefresh, TheIntervalsReachTheProfileAtTheClose) {
    start.profileWords["DirRefresh"] = 20;
    Start();
    OnRefreshPage([](HWND page) {
        // The stored 20 makes the directory box checked from the start, so the new value counts
        // without a click.
        SetSpin(page, 2604, 75);
        Click(page, 2603);
    });
    CloseDovrelForTest();
    std::string value;
    ASSERT_TRUE(StoredValue(start, "DirRefresh", &value));
    // The value is stored as four bytes, lowest first: 0x4b is 75, and 0x1e below is the proposed
    // 30. The explicit length keeps the zero bytes, at which a plain literal would end.
    EXPECT_EQ(value, std::string("\x4b\0\0\0", 4));
    ASSERT_TRUE(StoredValue(start, "DriveRefresh", &value));
    EXPECT_EQ(value, std::string("\x1e\0\0\0", 4));
}

} // namespace
