// The Copy, Move, Rename and Create Directory dialogs driven as a user
// drives them: what they open with, where Enter leads, their help panels,
// renames with patterns and the directories that follow a renamed one.
#include "panels/DirectoryTree.h"
#include "panels/StatusArea.h"
#include "platform/pmhelp.h"
#include "platform/pmmsgbox.h"
#include "tests/fileops/copymove_fixture.h"

#include <filesystem>

namespace {

class FileDialogs : public CopyMoveTest {
protected:
    void UseHelpLibrary() {
        std::string build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        setenv("HELP", build.c_str(), 1);
    }
    static std::string Text(HWND dialog, ULONG id) {
        char text[400] = "";
        WinQueryDlgItemText(dialog, id, sizeof text, text);
        return text;
    }
    static bool Focused(HWND dialog, ULONG id) { return WinQueryFocus(HWND_DESKTOP) == WinWindowFromID(dialog, id); }
    static void Press(HWND dialog, ULONG id) { WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), nullptr); }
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
        Command(IDM_RENAME, [=](HWND dialog, ULONG) {
            if (shown) *shown = Text(dialog, DID_RENAMECURRENT) + "|" + Text(dialog, DID_RENAMENEW);
            WinSetDlgItemText(dialog, DID_RENAMENEW, typed);
            Press(dialog, DID_RENAMEOK);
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
        WinSetDlgItemText(dialog, DID_COPYPATTERN, std::string(5000, 'p').c_str());
        EXPECT_EQ(Text(dialog, DID_COPYPATTERN).size(), 4095u);
        WinSetDlgItemText(dialog, DID_COPYPATTERN, "*.bak");
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, DID_COPYPATTERN));
        Enter(dialog);
        EXPECT_TRUE(Focused(dialog, DID_COPYOK)) << "the first Enter only moves to OK";
        EXPECT_TRUE(WinIsWindowVisible(dialog));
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
            EXPECT_TRUE(PumpUntil([&] { return CursoredFileName() == c.cursor; })) << c.cursor;
        }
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
        EXPECT_EQ(std::string(line).rfind(std::string("Destination: ") + c.after + " ", 0), 0u) << line;
        Command(IDM_UNMARKALL);
    }
    EXPECT_TRUE(box.Exists(box.Host('C', "PROJ/OUT")));
    EXPECT_TRUE(box.Exists(box.Host('C', "OTHER")));
}

// The rename goes through; a destination that would pass 260 characters
// under the new name is not cut to fit but kept, and the user told.
TEST_F(FileDialogs, ADestinationTheRenameWouldTakePastThePathLimitStaysAsItWas) {
    const std::string deep(250, 'd');
    box.MakeDir(box.Host('C', "P/" + deep));
    const std::string destination = "C:\\P\\" + deep;
    Start("C:\\", destination.c_str());
    Select({"P\\"});
    RenameTo("PLONGER");
    EXPECT_TRUE(box.Exists(box.Host('C', "PLONGER/" + deep)));
    EXPECT_EQ(AppState.destinationPath, destination);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Path/Filename Exceeded Maximum Length!"});
    EXPECT_TRUE(PumpUntil([] { return CursoredFileName() == "PLONGER\\"; }));
}

TEST_F(FileDialogs, TheListedDirectoryFollowsADirectoryRenamedInTheTree) {
    box.WriteFile(box.Host('C', "PROJ/SUB/A.TXT"), "a");
    Start("C:\\PROJ\\SUB", "D:\\");
    FileRecord* proj = TreeRecord("\\PROJ");
    ASSERT_NE(proj, nullptr);
    WinSendMsg(AppState.treeContainer, CM_SETRECORDEMPHASIS, proj, MPFROM2SHORT(TRUE, CRA_SELECTED));
    AppState.activePane = AppState.treeContainer;
    RenameTo("WORK");
    EXPECT_STREQ(AppState.sourcePath, "C:\\WORK\\SUB");
    char title[PathSize] = "";
    WinQueryWindowText(AppState.filesTitle, sizeof title, title);
    EXPECT_STREQ(title, "C:\\WORK\\SUB");
    EXPECT_TRUE(Listed("A.TXT"));
    EXPECT_NE(TreeRecord("\\WORK"), nullptr);
    EXPECT_EQ(TreeRecord("\\PROJ"), nullptr);
}

TEST_F(FileDialogs, CreateDirectoryMakesItShowsItAndRefusesAnExistingName) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    Start("C:\\DATA", "D:\\");
    std::string keptName;
    for (const char* name : {"NEW", "NEW"}) {
        Command(IDM_CREATEDIR, [&](HWND dialog, ULONG id) {
            EXPECT_EQ(id, (ULONG)DLG_CREATEDIR);
            EXPECT_TRUE(Focused(dialog, DID_CREATEDIRNAME));
            WinSetDlgItemText(dialog, DID_CREATEDIRNAME, name);
            Enter(dialog);
            EXPECT_TRUE(Focused(dialog, DID_CREATEDIRGO));
            Press(dialog, DID_CREATEDIRGO);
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

} // namespace
