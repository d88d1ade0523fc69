// The zip viewer on a started Dovrel with the host's unzip: opened by Enter
// on a zip file and by Force Zip Viewer, its rows, columns and status line,
// its window and stored positions, the comments, the listing's failures,
// and the main window beside it.
#include "app/Startup.h"
#include "platform/pmframe.h"
#include "tests/archive/archive_fixture.h"

using namespace archive_test;

namespace {

// Zeroed first, so a query that fails gives zeros and not leftover values.
SWP PositionOf(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

// Column 0 is the name, 1 the block of figures in front of it, and any other number the comment.
// The text is returned as a copy, which can still be compared when the viewer and its records are
// gone.
std::string Column(ZipEntryRecord* r, int column) {
    return column == 0 ? r->namePtr : column == 1 ? r->lineHeadPtr : r->commentPtr;
}

} // namespace

// What the viewer shows is copied into variables and compared after InViewer, since the step has
// to close the viewer for the test to go on. The members are written out of order on purpose; the
// totals are 3 + 1 + 2 = 6 bytes, stored without compression and hence 0%.
TEST_F(ArchiveRun, EnterOnAZipFileShowsItsMembersSortedWithTheirColumnsAndTotals) {
    WriteZipFile(Docs("DATA.ZIP"), {{"b.txt", "bbb"}, {"A.TXT", "a"}, {"sub/c.txt", "cc"}});
    Start();
    std::vector<std::string> names;
    std::string status, title, head, cursored;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        names = ViewerNames(v);
        status = WindowText(v->statusLine);
        title = WindowText(v->titleLine);
        head = Column(Member(v, "b.txt"), 1);
        auto* r = (ZipEntryRecord*)WinSendMsg(v->container, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                              MPFROMSHORT(CRA_CURSORED));
        // With no cursored record the name stays empty, and the comparison below fails instead of
        // reading through a null pointer.
        cursored = r ? r->namePtr : "";
        CloseViewer(v);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "b.txt", "sub/c.txt"}));
    EXPECT_EQ(status, " 3 Files with 6 Bytes Compressed to 6 Bytes (0%)");
    EXPECT_EQ(title, "D:\\DOCS\\DATA.ZIP");
    // The figures of b.txt as unzip lists them: length, method, stored size, ratio, date, time and
    // CRC-32.
    EXPECT_EQ(head, "       3  Stored        3   0% 2021-01-01 12:00 4065cf0d ");
    EXPECT_EQ(cursored, "A.TXT");
}

TEST_F(ArchiveRun, ForceZipViewerShowsAZipFileWhateverItsName) {
    WriteZipFile(Docs("SETUP.EXE"), {{"payload.bin", "p"}});
    Start();
    std::vector<std::string> names;
    // Set up before the key, which doesn't return until the viewer has been closed; a step placed
    // after it would come too late.
    PostStepWhen(ViewerReady, [&] {
        names = ViewerNames(FocusedViewer());
        CloseViewer(FocusedViewer());
    });
    Select("SETUP.EXE");
    VKey(VK_F2, KC_SHIFT);
    EXPECT_EQ(names, (std::vector<std::string>{"payload.bin"}));
}

// Window positions count from the lower left corner. For a main window at (100, 200) of 600 by
// 400, the first viewer must open at (130, 160) with 600 by 370. The second opening must follow
// what the first left behind.
TEST_F(ArchiveRun, TheViewerOpensOverTheMainWindowAndThenWhereItWasLeft) {
    WriteZipFile(Docs("DATA.ZIP"), {{"a.txt", "a"}});
    Start();
    SWP main = PositionOf(AppState.frameWindow), first{}, moved{}, second{};
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        first = PositionOf(v->frame);
        WinSetWindowPos(v->frame, 0, 40, 50, 500, 300, SWP_MOVE | SWP_SIZE);
        // Read back from the frame, so the second viewer is compared with what the window really
        // became and not with the size asked for.
        moved = PositionOf(v->frame);
        CloseViewer(v);
    });
    // Looked up between the two viewers: closing the first must already have stored its settings.
    std::string stored;
    for (const char* key : {"ZipShell", "ZipShellSB", "ZipShellTitle", "ZipShellCont"})
        EXPECT_TRUE(StoredUserValue("Dovrel", key, &stored)) << key;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        second = PositionOf(v->frame);
        CloseViewer(v);
    });
    EXPECT_EQ(first.x, main.x + 30);
    EXPECT_EQ(first.y, main.y - 40);
    EXPECT_EQ(first.cx, main.cx);
    EXPECT_EQ(first.cy, main.cy - 30);
    EXPECT_EQ(second.cx, moved.cx);
    EXPECT_EQ(second.cy, moved.cy);
}

// The lines stack from the bottom: status line from 0 to 20, title line from 20 to 40, list from
// 40 to the top. A client area 380 high leaves 340 for the list.
TEST_F(ArchiveRun, ResizingKeepsTheTitleAndStatusLinesTwentyHigh) {
    WriteZipFile(Docs("DATA.ZIP"), {{"a.txt", "a"}});
    Start();
    SWP client{}, title{}, status{}, container{};
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        WinSetWindowPos(v->frame, 0, 0, 0, 640, 420, SWP_SIZE);
        // Lets the resizing reach the windows inside the frame before their positions are read.
        PumpMessages();
        client = PositionOf(v->client);
        title = PositionOf(v->titleLine);
        status = PositionOf(v->statusLine);
        container = PositionOf(v->container);
        CloseViewer(v);
    });
    EXPECT_EQ(status.y, 0);
    EXPECT_EQ(status.cy, 20);
    EXPECT_EQ(title.y, 20);
    EXPECT_EQ(title.cy, 20);
    EXPECT_EQ(container.y, 40);
    EXPECT_EQ(container.cy, client.cy - 40);
    EXPECT_EQ(container.cx, client.cx);
}

// The message must name the right cause. A program that can't be found is told apart from one that
// ran and couldn't read the file, while text and an empty file count as the same failure.
TEST_F(ArchiveRun, ListingsThatFailSayWhyAndCloseTheViewer) {
    struct Case {
        const char* what;
        const char* unarchiver;
        std::string contents; // of BAD.ZIP
        const char* text;
        const char* caption;
    };
    const Case cases[] = {
        {"no unarchiver", "NOSUCH.EXE", "", "Could not find UNZIP.EXE.\nCheck ARCHIVER path in Settings Notebook.",
         "UnZip Error!"},
        {"no zip file", "UNZIP.EXE", "just text",
         "Not a proper zip file or error\nin zip file.  Advise testing zip file.", "Zip File Error!"},
        {"an empty file", "UNZIP.EXE", "", "Not a proper zip file or error\nin zip file.  Advise testing zip file.",
         "Zip File Error!"},
    };
    for (const Case& c : cases) {
        // Every case needs another unarchiver setting from the start, so each gets a fresh Dovrel
        // in a child. The child sends back one string, in which "no start" and "no box" tell early
        // failures from a wrong message.
        std::string seen = RunInChild([&] {
            Sandbox run("CD");
            ProgramStandIns tools(run);
            tools.AddHostProgram("unzip");
            run.WriteFile(run.Host('D', "DOCS/BAD.ZIP"), c.contents);
            DovrelStart s = start;
            s.profileTexts["UnArchiver"] = c.unarchiver;
            if (StartDovrelForTest(run, s) != 0 || !WaitForStartupTask()) return std::string("no start");
            size_t before = ShownMessageBoxes().size();
            // No step is set up to close the viewer: it has to end by itself after the failed
            // listing.
            EnterFile("BAD.ZIP");
            // Exactly one more box: none would leave the failure untold, and two would tell it
            // twice.
            if (ShownMessageBoxes().size() != before + 1) return std::string("no box");
            const ShownMessageBox& said = ShownMessageBoxes().back();
            // The viewer being gone isn't enough; the focus must also be back in the main window's
            // file list.
            bool closed = !FocusedViewer() && WinQueryFocus(HWND_DESKTOP) == AppState.fileContainer;
            return said.text + "|" + said.caption + (closed ? "|closed" : "|open");
        });
        EXPECT_EQ(seen, std::string(c.text) + "|" + c.caption + "|closed") << c.what;
    }
}

// The comment window opens by itself while the viewer starts, so its step is set up before
// InViewer. For a member comment of several lines the column has room for one, and "last line" is
// the one it must show.
TEST_F(ArchiveRun, TheZipCommentOpensAfterTheRowsAndMemberCommentsShowTheirLastLine) {
    WriteZipFile(Docs("DATA.ZIP"), {{"a.txt", "a", false, "first line\nlast line"}, {"b.txt", "b"}},
                 "About this zip\nsecond line");
    Start();
    std::string title, text;
    size_t rows = 0;
    PostStepWhen([] { return MessageWindowFrame() != 0; },
                 [&] {
                     HWND frame = MessageWindowFrame();
                     title = WindowText(frame);
                     text = WindowText(WinQueryFocus(HWND_DESKTOP));
                     // The comment window is owned by the viewer's frame, whose user pointer leads
                     // to the viewer. This way the rows can be counted while the comment is still
                     // on the screen.
                     auto* viewer =
                         static_cast<ZipViewer*>(WinQueryWindowPtr(WinQueryWindow(frame, QW_OWNER), QWL_USER));
                     rows = ViewerRecords(viewer).size();
                     // The window closes when the focus leaves it: here for
                     // the viewer's own list, which the steps below wait to
                     // have the focus (given to the main window's list, the
                     // focus came back to the viewer only by chance).
                     WinSetFocus(HWND_DESKTOP, viewer->container);
                 });
    std::vector<std::string> comments;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        for (ZipEntryRecord* r : ViewerRecords(v)) comments.push_back(Column(r, 2));
        CloseViewer(v);
    });
    EXPECT_EQ(title, "Zip File Comment");
    EXPECT_EQ(text, "About this zip\nsecond line");
    EXPECT_EQ(rows, 2u) << "the rows are shown before the comment";
    EXPECT_EQ(comments, (std::vector<std::string>{"last line", ""}));
}

// This archive has no comment, so nothing opens by itself and the window must come from Ctrl+C.
TEST_F(ArchiveRun, TheCommentCommandShowsTheCommentOrSaysThereIsNone) {
    WriteZipFile(Docs("PLAIN.ZIP"), {{"a.txt", "a"}});
    Start();
    std::string text;
    InViewer("PLAIN.ZIP", [&](ZipViewer* v) {
        // Waiting before the key is pressed, so that it finds the message window, reads its text
        // and closes it before the viewer is closed.
        PostStepWhen([] { return MessageWindowFrame() != 0; },
                     [&] {
                         text = WindowText(WinQueryFocus(HWND_DESKTOP));
                         WinPostMsg(WinWindowFromID(MessageWindowFrame(), FID_CLIENT), WM_CLOSE, nullptr, nullptr);
                     });
        CtrlKey('c');
        CloseViewer(v);
    });
    EXPECT_EQ(text, "There is no comment for this zip file");
}

TEST_F(ArchiveRun, LongNamesAreShownWholeAndControlCharactersEscaped) {
    // 200 + 1 + 200 + 4 = 405 characters in all, but neither the folder nor the file name goes
    // beyond the 255 that common file systems allow, so the member can really be extracted.
    std::string longName = std::string(200, 'd') + "/" + std::string(200, 'f') + ".txt";
    WriteZipFile(Docs("DATA.ZIP"), {{longName, "long"}, {"nl\nname", "nl"}, {"esc\x1b[31m", "e"}});
    Start();
    std::vector<std::string> names;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        names = ViewerNames(v);
        // Actions get the whole name, and the escaped one as stored.
        SelectMember(v, longName);
        // Shift+Space extracts the member into the destination, folder included, where it is read
        // back below.
        VKey(VK_SPACE, KC_SHIFT);
        // The action runs on after the key, and the next one must not begin before it has ended.
        WaitForViewerIdle(v);
        // The row is found by the name as shown. The delete must reach the member with the real
        // escape character, which the last check proves by the two names left in the archive.
        SelectMember(v, "esc^[[31m");
        VKey(VK_DELETE);
        WaitForViewerIdle(v);
        CloseViewer(v);
    });
    EXPECT_EQ(names, (std::vector<std::string>{longName, "esc^[[31m", "nl^Jname"}));
    EXPECT_EQ(box.ReadFile(Out(longName)), "long");
    EXPECT_EQ(ArchiveNames(Docs("DATA.ZIP")), (std::vector<std::string>{longName, "nl\nname"}));
}

// The command is posted to the main window and handled by the pumping inside the viewer's step.
// The source directory D:\DOCS must become the destination before the viewer closes.
TEST_F(ArchiveRun, TheMainWindowKeepsWorkingWhileAViewerIsOpen) {
    WriteZipFile(Docs("DATA.ZIP"), {{"a.txt", "a"}});
    Start();
    std::string destination;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        WinPostMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_SETDESTINATION), nullptr);
        PumpMessages();
        destination = AppState.destinationPath;
        CloseViewer(v);
    });
    EXPECT_EQ(destination, "D:\\DOCS");
}

// The second viewer's loop runs inside the first's, which can end only
// after it: the first, closed meanwhile, leaves the screen at once.
TEST_F(ArchiveRun, AViewerClosedWhileASecondOneIsOpenLeavesTheScreenAtOnce) {
    WriteZipFile(Docs("ONE.ZIP"), {{"one.txt", "1"}});
    WriteZipFile(Docs("TWO.ZIP"), {{"two.txt", "2"}});
    Start();
    bool firstHidden = false;
    std::vector<std::string> secondNames;
    InViewer("ONE.ZIP", [&](ZipViewer* first) {
        // Set up before EnterFile, which doesn't return until the second viewer is closed. The
        // condition needs a focused viewer other than the first, or it would hold at once.
        PostStepWhen([first] { return ViewerReady() && FocusedViewer() != first; },
                     [&, first] {
                         ZipViewer* second = FocusedViewer();
                         CloseViewer(first);
                         // The first viewer's loop can't have ended yet, so its object still
                         // exists and its frame can be asked whether it is visible. "second" is
                         // captured by value because the step that declares it has returned by the
                         // time this one runs.
                         PostStepWhen([first] { return !WinIsWindowVisible(first->frame); },
                                      [&, second] {
                                          firstHidden = true;
                                          secondNames = ViewerNames(second);
                                          CloseViewer(second);
                                      });
                     });
        // Runs the second viewer's loop inside the first one's step, and so sets up the nesting
        // under test.
        EnterFile("TWO.ZIP");
    });
    EXPECT_TRUE(firstHidden);
    EXPECT_EQ(secondNames, (std::vector<std::string>{"two.txt"}));
    EXPECT_FALSE(FocusedViewer());
}

// The viewer is opened from the program's real main loop here, so InViewer isn't used: the close
// has to end the viewer's inner loop first and then the outer one.
TEST_F(ArchiveRun, ClosingTheMainWindowEndsAnOpenViewerAndTheProgram) {
    WriteZipFile(Docs("DATA.ZIP"), {{"a.txt", "a"}});
    Start();
    PostStepWhen(ViewerReady, [] { WinPostMsg(AppState.clientWindow, WM_CLOSE, nullptr, nullptr); });
    FileRecord* r = FileListRecord("DATA.ZIP");
    ASSERT_NE(r, nullptr);
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_CURSORED));
    // Posted and not sent, so the key waits in the queue until RunMainLoop fetches it and the
    // viewer's loop starts inside the main one.
    WinPostMsg(AppState.fileContainer, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_SCANCODE, 1, 0),
               MPFROM2SHORT(0, VK_NEWLINE));
    // The main loop ends only if the viewer handed the quit on.
    RunMainLoop();
    // Ending the program this way must store the viewer's position just as closing the viewer
    // does.
    std::string stored;
    EXPECT_TRUE(StoredUserValue("Dovrel", "ZipShell", &stored));
}
