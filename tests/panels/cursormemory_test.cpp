// The restore-cursor task: the cursor put back on the first record whose
// name begins with the remembered one, and the container shown again.
#include "app/AppState.h"
#include "fileops/TaskThread.h"
#include "platform/pmwin.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

void RestoreCursor(const char* name) {
    RestoreCursorRequest& r = AppState.restoreCursorRequest;
    r.code = TaskRestoreCursor;
    strcpy(r.name, name);
    r.container = AppState.fileContainer;
    ASSERT_EQ(StartTask(&r), 0u);
}

class CursorRestore : public ::testing::Test {
protected:
    CursorRestore() : box("CD") {}
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
    }
    Sandbox box;
    DovrelStart start;
};

TEST_F(CursorRestore, TakesTheFirstPrefixMatchInItemOrder) {
    box.WriteFile(box.Host('C', "AB"), "1");
    box.WriteFile(box.Host('C', "ABC"), "2");
    box.WriteFile(box.Host('C', "B"), "3");
    start.profileWords["Sort"] = 5; // names descending: ABC before AB
    Start();
    RestoreCursor("ab");
    ASSERT_TRUE(PumpUntil([] { return CursoredFileName() == "ABC"; })) << CursoredFileName();
}

TEST_F(CursorRestore, ShowsAHiddenContainerEvenWithoutAMatch) {
    box.WriteFile(box.Host('C', "A.TXT"), "1");
    Start();
    WinSetWindowPos(AppState.fileContainer, HWND_TOP, 0, 0, 0, 0, SWP_HIDE);
    RestoreCursor("NOT-THERE");
    ASSERT_TRUE(PumpUntil([] { return WinIsWindowVisible(AppState.fileContainer) != 0; }));
}

} // namespace
