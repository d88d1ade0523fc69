// The start-up task: the menu marks it takes off, and the refresh timers it
// starts on the main client window.
#include "app/AppState.h"
#include "platform/pmmenu.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

bool Marked(HWND menu, USHORT item) {
    return WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(item, TRUE), MPFROMSHORT(MIA_CHECKED)) != nullptr;
}

class StartupTask : public ::testing::Test {
protected:
    StartupTask() : box("CD") {}
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
    }
    Sandbox box;
    DovrelStart start;
};

struct StartupMarks {
    ULONG filters;
    ULONG toolBarPos;
    bool marked; // the three items keep their marks
};

// Names the case by its words, so the test's name is the same in every run.
void PrintTo(const StartupMarks& m, std::ostream* os) {
    *os << "Filters=" << m.filters << " ToolBarPos=" << m.toolBarPos;
}

class StartupTaskMarks : public StartupTask, public ::testing::WithParamInterface<StartupMarks> {};

// The menu resource marks all three; start-up takes off what the filter and
// toolbar words say is off.
TEST_P(StartupTaskMarks, FollowTheFilterAndToolbarWords) {
    start.profileWords["Filters"] = GetParam().filters;
    start.profileWords["ToolBarPos"] = GetParam().toolBarPos;
    Start();
    for (USHORT item : {4211, 4210, 4402}) EXPECT_EQ(Marked(AppState.menuBar, item), GetParam().marked) << item;
}

INSTANTIATE_TEST_SUITE_P(OffAndOn, StartupTaskMarks,
                         ::testing::Values(StartupMarks{0x31, 2, false}, StartupMarks{0x37, 0, true}));

TEST_F(StartupTask, StartsTheDirectoryTimerOnTheClientAndNotTheDriveTimerAtZero) {
    start.profileWords["DirRefresh"] = 1;
    start.profileWords["DriveRefresh"] = 0;
    MessageRecorder rec;
    Start();
    rec.Watch(AppState.clientWindow);
    auto timers = [&rec](USHORT id) {
        size_t n = 0;
        for (const RecordedMsg& m : rec.Only(WM_TIMER)) n += SHORT1FROMMP(m.mp1) == id;
        return n;
    };
    ASSERT_TRUE(PumpUntil([&] { return timers(22222) > 0; }));
    EXPECT_EQ(timers(22223), 0u);
}

} // namespace
