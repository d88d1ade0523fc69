// The Copy, Move, Rename and Create Directory dialogs driven as a user
// drives them: what they open with, where Enter leads, their help panels,
// renames with patterns and the directories that follow a renamed one; and
// every dialog's path field, which refuses a text no path can hold.
#include "panels/DirectoryTree.h"
#include "panels/StatusArea.h"
#include "platform/pmhelp.h"
#include "platform/pmmsgbox.h"
#include "tests/fileops/copymove_fixture.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/dragdriver.h"
#include "tests/support/longpath.h"

#include <filesystem>

namespace {

// Steps shared by the dialog tests. A test fills the sandbox, calls Start with the listed
// directory and the destination, marks records with Select, and passes Command a callback that
// works the dialog while it is up. Results that outlive the dialog are copied out by the callback
// and checked afterwards.
class FileDialogs : public CopyMoveTest {
protected:
    // HELP is set to the directory above the one holding the test program: for build/tests/t it
    // becomes build. The tests that read the shown panel call this before Start.
    void UseHelpLibrary() {
        std::string build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        setenv("HELP", build.c_str(), 1);
    }
    static std::string Text(HWND dialog, ULONG id) { return ItemText(dialog, USHORT(id)); }
    static bool Focused(HWND dialog, ULONG id) { return WinQueryFocus(HWND_DESKTOP) == WinWindowFromID(dialog, id); }
    // The command is sent, not posted, so the dialog has handled it when Press returns and its
    // state can be checked on the next line.
    static void Press(HWND dialog, ULONG id) { WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), nullptr); }
    // The key goes to whichever window has the focus and not to the dialog, so a test sees where
    // Enter leads from the field the user is in.
    static void Enter(HWND dialog) {
        WinSendMsg(WinQueryFocus(HWND_DESKTOP), WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_NEWLINE));
    }
    static ULONG ShownPanel() {
        ULONG panel = 0;
        PlatformHelpQueryShown(AppState.helpInstance, &panel, 0, nullptr);
        return panel;
    }
    // Renames the first selected record of the active pane to typed.
    void RenameTo(const char* typed, std::string* shown = nullptr) {
        // The lambda copies both pointers, so the string behind shown has to live until the dialog
        // has been answered.
        Command(IDM_RENAME, [=](HWND dialog, ULONG) {
            // Both fields are read before anything is typed, so shown holds what the dialog opened
            // with, for example "A.TXT|A.TXT".
            if (shown) *shown = Text(dialog, DID_RENAMECURRENT) + "|" + Text(dialog, DID_RENAMENEW);
            WinSetDlgItemText(dialog, DID_RENAMENEW, typed);
            Press(dialog, DID_RENAMEOK);
            // A refused name leaves the dialog up. Cancelling it here lets the command come to its
            // end and the test go on to its own checks.
            if (WinIsWindowVisible(dialog)) Press(dialog, DID_RENAMECANCEL);
        });
        PumpMessages();
    }
};

TEST_F(FileDialogs, CopyOpensOnTheDestinationAndTwoEntersStartTheCopy) {
    UseHelpLibrary();
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    Start("C:\\DATA", "D:\\OUT");
    box.MakeDir(box.Host('D', "OUT"));
    Select({"A.TXT"});
    ULONG helpPanel = 0, f1Panel = 0;
    Command(IDM_COPY, [&](HWND dialog, ULONG id) {
        EXPECT_EQ(id, (ULONG)DLG_COPY);
        EXPECT_EQ(Text(dialog, DID_COPYDESTINATION), "D:\\OUT");
        EXPECT_EQ(Text(dialog, DID_COPYPATTERN), "*");
        EXPECT_TRUE(Focused(dialog, DID_COPYPATTERN));
        Press(dialog, DID_COPYHELP);
        helpPanel = ShownPanel();
        WinSendMsg(dialog, WM_HELP, nullptr, nullptr);
        f1Panel = ShownPanel();
        // The field cuts the text by itself: of 5,000 characters it keeps 4,095.
        WinSetDlgItemText(dialog, DID_COPYPATTERN, std::string(5000, 'p').c_str());
        EXPECT_EQ(Text(dialog, DID_COPYPATTERN).size(), 4095u);
        WinSetDlgItemText(dialog, DID_COPYPATTERN, "*.bak");
        // What Enter does depends on the focus, so it is set on the pattern here and not left to
        // wherever the help steps put it.
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, DID_COPYPATTERN));
        Enter(dialog);
        EXPECT_TRUE(Focused(dialog, DID_COPYOK)) << "the first Enter only moves to OK";
        EXPECT_TRUE(WinIsWindowVisible(dialog));
        // With the focus now on OK, the same key starts the copy. The file is looked for only
        // after WaitForTheEnd, and "*.bak" turns A.TXT into A.bak.
        Enter(dialog);
    });
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(helpPanel, (ULONG)PANEL_COPY);
    EXPECT_EQ(f1Panel, (ULONG)PANEL_COPY);
    EXPECT_EQ(box.ReadFile(box.Host('D', "OUT/A.bak")), "a");
}

TEST_F(FileDialogs, EachDialogShowsItsOwnHelpPanel) {
    UseHelpLibrary();
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    Start("C:\\DATA", "D:\\");
    Select({"A.TXT"});
    const std::pair<USHORT, ULONG> dialogs[] = {
        {IDM_COPY, PANEL_COPY}, {IDM_MOVE, PANEL_MOVE}, {IDM_RENAME, PANEL_RENAME}, {IDM_CREATEDIR, PANEL_CREATEDIR}};
    for (const auto& [command, panel] : dialogs) {
        ULONG shown = 0;
        Command(command, [&](HWND dialog, ULONG) {
            WinSendMsg(dialog, WM_HELP, nullptr, nullptr);
            shown = ShownPanel();
            // Closing must not carry out the command. The two checks after the loop hold Copy and
            // Move to that: A.TXT is still in its place and has no copy on D:.
            WinSendMsg(dialog, WM_CLOSE, nullptr, nullptr);
        });
        EXPECT_EQ(shown, panel) << "command " << command;
    }
    EXPECT_TRUE(box.Exists(box.Host('C', "DATA/A.TXT")));
    EXPECT_FALSE(box.Exists(box.Host('D', "A.TXT")));
}

TEST_F(FileDialogs, EscapeAndTheCloseButtonCloseEachDialog) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    Start("C:\\DATA", "D:\\");
    Select({"A.TXT"});
    for (USHORT command : {IDM_COPY, IDM_MOVE, IDM_RENAME, IDM_CREATEDIR}) {
        bool closedByEscape = false, closedByClose = false;
        // Each dialog is opened twice, first to be left by Escape and then by WM_CLOSE. The later
        // commands work on the same record, so cancelling must leave it selected, which is checked
        // at the end.
        for (int way = 0; way < 2; ++way)
            Command(command, [&](HWND dialog, ULONG) {
                if (way == 0) {
                    WinSendMsg(WinQueryFocus(HWND_DESKTOP), WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0),
                               MPFROM2SHORT(0, VK_ESC));
                    closedByEscape = !WinIsWindowVisible(dialog);
                } else {
                    WinSendMsg(dialog, WM_CLOSE, nullptr, nullptr);
                    closedByClose = !WinIsWindowVisible(dialog);
                }
            });
        EXPECT_TRUE(closedByEscape) << "command " << command;
        EXPECT_TRUE(closedByClose) << "command " << command;
    }
    EXPECT_TRUE(Selected("A.TXT"));
    EXPECT_FALSE(box.Exists(box.Host('D', "A.TXT")));
}

struct RenameCase {
    const char* record;
    const char* typed;
    const char* shown;   // what the dialog opens with
    const char* renamed; // the name on disk afterwards
    const char* cursor;  // the record with the cursor afterwards
};

TEST_F(FileDialogs, RenameGivesANewNameOrEditsTheNameByAPattern) {
    // The cases run in order on one directory. "*.OLD" keeps the base name, so A.TXT becomes
    // A.OLD. An empty name leaves D.TXT as it is. A directory is listed with a trailing backslash,
    // but the dialog shows its name without one.
    const RenameCase cases[] = {
        {"A.TXT", "*.OLD", "A.TXT|A.TXT", "A.OLD", "A.OLD"},
        {"B.TXT", "C.TXT", "B.TXT|B.TXT", "C.TXT", "C.TXT"},
        {"D.TXT", "", "D.TXT|D.TXT", "D.TXT", nullptr},
        {"SUB\\", "NEWSUB", "SUB|SUB", "NEWSUB", "NEWSUB\\"},
    };
    for (const char* name : {"A.TXT", "B.TXT", "D.TXT"})
        box.WriteFile(box.Host('C', std::string("DATA/") + name), name);
    box.MakeDir(box.Host('C', "DATA/SUB"));
    Start("C:\\DATA", "D:\\");
    for (const RenameCase& c : cases) {
        Select({c.record});
        std::string shown;
        RenameTo(c.typed, &shown);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(box.Exists(box.Host('C', std::string("DATA/") + c.renamed))) << c.record;
        if (c.cursor) {
            // The cursor may reach the renamed record only through messages still waiting in the
            // queue, so they are pumped until it does.
            EXPECT_TRUE(PumpUntil([&] { return CursoredFileName() == c.cursor; })) << c.cursor;
        }
        // RenameTo works on the first selected record, so a mark left from this case could make
        // the next one rename the wrong file.
        Command(IDM_UNMARKALL);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(FileDialogs, AFailedRenameIsReportedAndTheDialogStaysOpen) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    box.WriteFile(box.Host('C', "DATA/B.TXT"), "b");
    Start("C:\\DATA", "D:\\");
    Select({"A.TXT"});
    bool openAfterError = false;
    Command(IDM_RENAME, [&](HWND dialog, ULONG) {
        WinSetDlgItemText(dialog, DID_RENAMENEW, "B.TXT");
        Press(dialog, DID_RENAMEOK);
        // Read before Cancel is pressed, since afterwards the dialog is closed in either case.
        openAfterError = WinIsWindowVisible(dialog);
        Press(dialog, DID_RENAMECANCEL);
    });
    EXPECT_TRUE(openAfterError);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Access Denied!"});
    EXPECT_EQ(box.ReadFile(box.Host('C', "DATA/B.TXT")), "b");
}

struct FollowCase {
    const char* renamed; // directory renamed from the file list of C:\ (a top-level one)
    const char* to;
    const char* destination; // before
    const char* after;       // the destination afterwards
};

TEST_F(FileDialogs, TheDestinationFollowsARenamedDirectoryThatHoldsIt) {
    // Each case starts from the names the one before left: PROJ becomes WORK, then PROJ again. In
    // the second the destination is the renamed directory itself. In the third PRO is only the
    // beginning of the text PROJ and not a directory above the destination, so whole names have to
    // be compared and the destination stays.
    const FollowCase cases[] = {
        {"PROJ\\", "WORK", "C:\\PROJ\\OUT", "C:\\WORK\\OUT"},
        {"WORK\\", "PROJ", "C:\\WORK", "C:\\PROJ"},
        {"PRO\\", "OTHER", "C:\\PROJ\\OUT", "C:\\PROJ\\OUT"},
    };
    box.MakeDir(box.Host('C', "PROJ/OUT"));
    box.MakeDir(box.Host('C', "PRO"));
    Start("C:\\", "C:\\PROJ\\OUT");
    for (const FollowCase& c : cases) {
        SetDestination(3, c.destination);
        Select({c.renamed});
        RenameTo(c.to);
        EXPECT_STREQ(AppState.destinationPath, c.after) << c.renamed;
        char line[PathSize] = "";
        WinQueryWindowText(AppState.statusLine1, sizeof line, line);
        // rfind from position 0 returns 0 only if the line starts with this text. The space after
        // the path makes sure that the path ends there and is not the beginning of a longer one.
        EXPECT_EQ(std::string(line).rfind(std::string("Destination: ") + c.after + " ", 0), 0u) << line;
        Command(IDM_UNMARKALL);
    }
    EXPECT_TRUE(box.Exists(box.Host('C', "PROJ/OUT")));
    EXPECT_TRUE(box.Exists(box.Host('C', "OTHER")));
}

// The rename goes through; a destination inside the renamed directory
// follows the new name up to 4,095 bytes, and one the new name would take
// past them is not cut to fit but kept, and the user told. The destination
// is too deep for the host to name whole, so it is made by handles.
TEST_F(FileDialogs, ADestinationTheRenameWouldTakePastThePathLimitStaysAsItWas) {
    // The same names in two spellings: with backslashes for the program's paths, with slashes for
    // the host.
    const std::string deep = LongNames(4085, 'd'), hostDeep = LongNames(4085, 'd', '/');
    box.MakeDir(box.Host('C', "P"));
    box.MakeDirBelow(box.Host('C', "P"), hostDeep);
    // "C:\P\" takes 5 bytes and the names 4,085. The new name P23456 is 5 bytes longer than P and
    // brings the destination to exactly 4,095. P234567 adds one more, to 4,096, which is too long.
    ASSERT_EQ(("C:\\P\\" + deep).size(), 4090u);
    Start("C:\\", ("C:\\P\\" + deep).c_str());
    Select({"P\\"});
    RenameTo("P23456");
    const std::string followed = "C:\\P23456\\" + deep;
    ASSERT_EQ(followed.size(), 4095u);
    EXPECT_EQ(AppState.destinationPath, followed);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    // The second rename selects the directory by its new name, so the list has to show that record
    // first.
    ASSERT_TRUE(PumpUntil([] { return CursoredFileName() == "P23456\\"; }));
    Select({"P23456\\"});
    RenameTo("P234567");
    EXPECT_TRUE(box.ExistsBelow(box.Host('C', "P234567"), hostDeep));
    // The directory now has its third name, but the destination still spells the second: the text
    // is kept whole even though it no longer names the directory on disk.
    EXPECT_EQ(AppState.destinationPath, followed);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Path/Filename Exceeded Maximum Length!"});
    EXPECT_TRUE(PumpUntil([] { return CursoredFileName() == "P234567\\"; }));
}

TEST_F(FileDialogs, TheListedDirectoryFollowsADirectoryRenamedInTheTree) {
    box.WriteFile(box.Host('C', "PROJ/SUB/A.TXT"), "a");
    Start("C:\\PROJ\\SUB", "D:\\");
    FileRecord* proj = TreeRecord("\\PROJ");
    ASSERT_NE(proj, nullptr);
    // Rename takes its record from the active pane, so the directory is selected in the tree and
    // the tree made active. The file list, which shows PROJ\SUB, is left alone.
    WinSendMsg(AppState.treeContainer, CM_SETRECORDEMPHASIS, proj, MPFROM2SHORT(TRUE, CRA_SELECTED));
    AppState.activePane = AppState.treeContainer;
    RenameTo("WORK");
    EXPECT_STREQ(AppState.sourcePath, "C:\\WORK\\SUB");
    char title[PathSize] = "";
    WinQueryWindowText(AppState.filesTitle, sizeof title, title);
    EXPECT_STREQ(title, "C:\\WORK\\SUB");
    EXPECT_TRUE(Listed("A.TXT"));
    // The tree is asked again by name and the old record pointer is not used, since the rename may
    // have replaced the record.
    EXPECT_NE(TreeRecord("\\WORK"), nullptr);
    EXPECT_EQ(TreeRecord("\\PROJ"), nullptr);
}

TEST_F(FileDialogs, CreateDirectoryMakesItShowsItAndRefusesAnExistingName) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    Start("C:\\DATA", "D:\\");
    std::string keptName;
    // The same name twice: the first round makes the directory, the second finds it there and is
    // refused.
    for (const char* name : {"NEW", "NEW"}) {
        Command(IDM_CREATEDIR, [&](HWND dialog, ULONG id) {
            EXPECT_EQ(id, (ULONG)DLG_CREATEDIR);
            EXPECT_TRUE(Focused(dialog, DID_CREATEDIRNAME));
            WinSetDlgItemText(dialog, DID_CREATEDIRNAME, name);
            // As in the Copy dialog, Enter in the field only moves the focus to the button, which
            // then has to be pressed to make the directory.
            Enter(dialog);
            EXPECT_TRUE(Focused(dialog, DID_CREATEDIRGO));
            Press(dialog, DID_CREATEDIRGO);
            // Only the refused round gets here, so keptName shows that the typed name was still in
            // the field after the error.
            if (WinIsWindowVisible(dialog)) {
                keptName = Text(dialog, DID_CREATEDIRNAME);
                Press(dialog, DID_CREATEDIRCANCEL);
            }
        });
        PumpMessages();
    }
    EXPECT_TRUE(box.Exists(box.Host('C', "DATA/NEW")));
    EXPECT_TRUE(PumpUntil([] { return CursoredFileName() == "NEW\\"; }));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Access Denied!"});
    EXPECT_EQ(keptName, "NEW");
}

// A path field of a dialog and the button that takes it.
struct PathFieldCase {
    const char* field;
    USHORT command; // 0: the dialog comes up for a drop on the tree
    ULONG dialog;
    USHORT id, ok;
};

// 1,400 "€" are 1,400 characters, which every path field takes, but 4,200
// bytes, which no path holds: the dialog shows the box, stays up with the
// text as typed and its field focused, and nothing on disk changes.
TEST_F(FileDialogs, EveryPathFieldRefusesATextOfMoreThan4095BytesAndStaysUp) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    box.MakeDir(box.Host('C', "OTHER"));
    Start("C:\\DATA", "D:\\");
    const std::string euros = Euros(1400);
    const PathFieldCase cases[] = {
        {"Copy destination", IDM_COPY, DLG_COPY, DID_COPYDESTINATION, DID_COPYOK},
        {"Copy pattern", IDM_COPY, DLG_COPY, DID_COPYPATTERN, DID_COPYOK},
        {"Move destination", IDM_MOVE, DLG_MOVE, DID_MOVEDESTINATION, DID_MOVEGO},
        {"Rename new name", IDM_RENAME, DLG_RENAME, DID_RENAMENEW, DID_RENAMEOK},
        {"Create Directory name", IDM_CREATEDIR, DLG_CREATEDIR, DID_CREATEDIRNAME, DID_CREATEDIRGO},
        {"Append target", IDM_APPEND, DLG_APPEND, DID_APPENDTARGET, DID_APPENDGO},
        {"Zip name", IDM_ZIP, DLG_ZIPNAME, DID_ZIPNAME, DID_ZIPACCEPT},
        {"Choose Destination target", 0, DLG_DESTINATION, DID_DESTTARGET, DID_DESTOK},
        {"Choose Destination pattern", 0, DLG_DESTINATION, DID_DESTPATTERN, DID_DESTOK},
    };
    // Both drives are listed once, before any dialog, and compared after each case, so the first
    // field that lets something through is the one named.
    const std::vector<std::string> c = TreeListing(box.Drive('C')), d = TreeListing(box.Drive('D'));
    for (const PathFieldCase& f : cases) {
        Select({"A.TXT"});
        // The message boxes add up over the cases, so each case is judged by the growth: exactly
        // one more than before.
        const size_t boxes = Boxes().size();
        bool cameUp = false, stayedUp = false, focused = false;
        std::string kept;
        auto answer = [&](HWND dialog, ULONG id) {
            // Another dialog coming up on the way is left unanswered, and cameUp then stays false.
            if (id != f.dialog) return;
            cameUp = true;
            WinSetDlgItemText(dialog, f.id, euros.c_str());
            Press(dialog, f.ok);
            stayedUp = WinIsWindowVisible(dialog);
            kept = Text(dialog, f.id);
            focused = Focused(dialog, f.id);
        }; // left up, the dialog is cancelled
        if (f.command) {
            Command(f.command, answer);
        } else {
            // No command opens this dialog, so the answer is put in place by hand before the drop.
            // It is taken out again below because it refers to variables of this round, which are
            // gone in the next.
            DialogAnswer() = answer;
            DragFrom(AppState.fileContainer, FileListRecord("A.TXT"), [&](PDRAGINFO drag) {
                POINTL at = OnRecord(AppState.treeContainer, TreeRecord("\\OTHER"));
                DragOver(AppState.treeContainer, drag, DO_COPY, at);
                DropOn(AppState.treeContainer, drag, DO_COPY, at);
            });
            // The drop may bring the dialog up only once messages are handled, so the queue is
            // pumped until the answer has run.
            PumpUntil([&] { return cameUp; });
            DialogAnswer() = nullptr;
        }
        PumpMessages();
        // If the dialog did not come up, the other flags say nothing about the field, so the test
        // stops here.
        ASSERT_TRUE(cameUp) << f.field;
        EXPECT_TRUE(stayedUp) << f.field;
        // Compared inside EXPECT_TRUE so that a failure prints the number of bytes kept and not
        // two texts of 4,200 bytes.
        EXPECT_TRUE(kept == euros) << f.field << ": " << kept.size() << " bytes kept";
        EXPECT_TRUE(focused) << f.field;
        // An assertion, because the next line reads the last box and there has to be one.
        ASSERT_EQ(Boxes().size(), boxes + 1) << f.field;
        EXPECT_EQ(Boxes().back().text, "Path/Filename Exceeded Maximum Length!") << f.field;
        EXPECT_EQ(TreeListing(box.Drive('C')), c) << f.field;
        EXPECT_EQ(TreeListing(box.Drive('D')), d) << f.field;
    }
}

} // namespace
