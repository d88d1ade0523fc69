// The zip viewer on a started Dovrel with the host's unzip: opened by Enter
// on a zip file and by Force Zip Viewer, its rows, columns and status line,
// its window and stored positions, the listing's failures, and closing.
#include "platform/pmstartapp.h"
#include "tests/archive/archive_fixture.h"

using namespace archive_test;

namespace {

// Enter on a file of the list; step runs inside the viewer it opens.
void EnterWithStep(const std::string& name, std::function<void()> step) {
    FileRecord* r = FileListRecord(name.c_str());
    ASSERT_NE(r, nullptr) << name;
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_CURSORED));
    WinPostMsg(AppState.fileContainer, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_SCANCODE, 1, 0),
               MPFROM2SHORT(0, VK_NEWLINE));
    PostStep(std::move(step));
    PumpMessages();
}

} // namespace

TEST_F(ArchiveRun, EnterOnAZipFileShowsItsMembersSortedWithTheirColumnsAndTotals) {
    WriteZipFile(Docs("DATA.ZIP"), {{"b.txt", "bbb"}, {"A.TXT", "a"}, {"sub/c.txt", "cc"}});
    Start();
    std::vector<std::string> names;
    std::string status, title, heading;
    EnterWithStep("DATA.ZIP", [&] {
        ZipViewer* v = WaitForViewer();
        ASSERT_NE(v, nullptr);
        names = ViewerNames(v);
        status = WindowText(v->statusLine);
        title = WindowText(v->titleLine);
        CloseViewer(v);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "b.txt", "sub/c.txt"}));
    EXPECT_EQ(status, " 3 Files with 6 Bytes Compressed to 6 Bytes (0%)");
    EXPECT_EQ(title, "D:\\DOCS\\DATA.ZIP");
}
