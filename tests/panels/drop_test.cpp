// Drops on the panes and the drive buttons: Choose Destination comes up
// with the drop's target and the dialog's choice is carried out on the
// dragged records; one drop is confirmed at a time, and drops made while a
// copy runs wait for it with their own records.
#include "platform/drivemap.h"
#include "platform/pmhelp.h"
#include "platform/pmmsgbox.h"
#include "tests/panels/dragdrop_fixture.h"
#include "tests/support/busycopy.h"
#include "tests/support/longpath.h"
#include "tests/support/standins.h"
#include "tests/support/zipfiles.h"

#include <QMimeData>
#include <filesystem>
#include <memory>

namespace {

// Buttons are found by the first character of their text, so '*' finds the bookmark button as a
// letter finds a drive. Callers ask again for each use instead of keeping the handle, because a
// display refresh makes the bar anew. With no match the answer is 0, which is no window to drop
// on.
HWND DriveButton(char letter) {
    for (SHORT i = 0; i < AppState.driveButtonCount; ++i) {
        HWND b = WinWindowFromID(AppState.driveBarWindow, ULONG(ID_DRIVEBAR + 1 + i));
        // Starting empty, the label cannot match a letter left from the button before.
        char label[8] = "";
        WinQueryWindowText(b, sizeof label, label);
        if (label[0] == letter) return b;
    }
    return 0;
}

// Tests first install the dialog's answer, then drag, because the dialog comes up and is answered
// while messages are pumped inside the wait. What the dialog showed is read from seen afterwards.
class Dropping : public DragDropTest {
protected:
    // Drags the selection (from the record under the pointer) onto a point
    // of window and drops it there; then waits until the drop's work, if
    // any, is done.
    // The drop's dialog is the dialogs-th; runs tells whether its choice
    // runs the engine.
    void DragAndDrop(HWND from, FileRecord* record, HWND onto, POINTL at, int dialogs = 1, bool runs = true) {
        // The mark goes before the drag, since the drop can start its work before control comes
        // back here; WaitForTheEnd is called after it.
        MarkRunning();
        DragFrom(from, record, [&](PDRAGINFO d) {
            // The target sees the pointer over it before the drop, as in a drag made by hand.
            DragOver(onto, d, DO_COPY, at);
            DropOn(onto, d, DO_COPY, at);
        });
        WaitForTheDrop(dialogs, runs);
    }
    // A drop is done once its dialog has been answered and what it started
    // has ended.
    void WaitForTheDrop(int dialogs = 1, bool runs = true) {
        // seen.shown counts on through the whole test, so dialogs is a running total: a second
        // drop passes 2. Passing 1 again would end this wait at once, before the second dialog had
        // come.
        EXPECT_TRUE(PumpUntil([&] { return seen.shown >= dialogs; })) << "Choose Destination did not come";
        if (runs)
            EXPECT_TRUE(WaitForTheEnd()) << "the drop's work did not end";
        else
            for (int i = 0; i < 30; ++i) {
                // With no engine run there is no end to wait for. Thirty rounds of 10 ms give at
                // least 300 ms in which anything the dialog started by mistake can still show up
                // in the checks that follow.
                PumpMessages();
                DosSleep(10);
            }
    }
};

TEST_F(Dropping, OnATreeDirectoryTheDialogStartsThereAndCopiesThere) {
    box.WriteFile(box.Host('C', "WORK/A.TXT"), "a");
    box.WriteFile(box.Host('C', "WORK/B.TXT"), "b");
    box.MakeDir(box.Host('C', "OTHER"));
    Start("C:\\WORK", "D:\\");
    Select({"A.TXT", "B.TXT"});
    // The answer must be in place before the drop, as the dialog is answered during the wait in
    // DragAndDrop.
    AnswerDestination(Choose(DID_DESTCOPY));
    DragAndDrop(AppState.fileContainer, FileListRecord("A.TXT"), AppState.treeContainer,
                OnRecord(AppState.treeContainer, TreeRecord("\\OTHER")));
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.target, "C:\\OTHER");
    EXPECT_TRUE(seen.copyChecked);
    EXPECT_TRUE(seen.patternEnabled);
    EXPECT_EQ(TreeListing(box.Drive('C'), "/OTHER"),
              (std::vector<std::string>{"/OTHER/A.TXT f a", "/OTHER/B.TXT f b"}));
    EXPECT_TRUE(box.Exists(box.Host('C', "WORK/A.TXT")));
    EXPECT_STREQ(AppState.destinationPath, "C:\\OTHER");
}

// The cases pair a drop point with the directory it stands for: a file gives the directory that
// lists it, a directory record gives itself, and empty space gives the list's directory or, in the
// tree, the root of the drive.
TEST_F(Dropping, OnAFileOrOnEmptySpaceTheTargetIsTheDirectory) {
    box.MakeDir(box.Host('C', "WORK/SUB"));
    box.WriteFile(box.Host('C', "WORK/LIST.TXT"), "l");
    box.MakeDir(box.Host('C', "SRC"));
    Start("C:\\WORK", "D:\\");
    AnswerDestination(nullptr);
    HWND files = AppState.fileContainer, tree = AppState.treeContainer;
    const struct {
        HWND onto;
        POINTL at;
        const char* target;
    } cases[] = {
        {files, OnRecord(files, FileListRecord("LIST.TXT")), "C:\\WORK"},
        {files, OnRecord(files, FileListRecord("SUB\\")), "C:\\WORK\\SUB"},
        {files, OnEmptySpace(files), "C:\\WORK"},
        {tree, OnEmptySpace(tree), "C:\\"},
    };
    int dialogs = 0;
    for (const auto& c : cases) {
        DragFrom(tree, TreeRecord("\\SRC"), [&](PDRAGINFO d) { DropOn(c.onto, d, DO_COPY, c.at); });
        // Each round adds one dialog to the running total. The false says that no engine run
        // follows, because the dialogs are not answered with an operation.
        WaitForTheDrop(++dialogs, false);
        EXPECT_EQ(seen.target, c.target);
    }
    // Left up, each dialog was cancelled: nothing was copied.
    EXPECT_FALSE(box.Exists(box.Host('C', "WORK/SRC")));
}

// Both panes start on C:, so every D: checked below must come from the button. The dialog's tree
// holds the first level of the target drive: SECOND is in it, DEEPER is not.
TEST_F(Dropping, OnADriveButtonTheDialogStartsAtThatDrivesRoot) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.MakeDir(box.Host('D', "FIRST"));
    box.MakeDir(box.Host('D', "SECOND/DEEPER"));
    Start("C:\\", "C:\\");
    AnswerDestination(Choose(DID_DESTCOPY));
    DragAndDrop(AppState.fileContainer, FileListRecord("A.TXT"), DriveButton('D'), OnWindow(DriveButton('D')));
    EXPECT_EQ(seen.target, "D:\\");
    EXPECT_EQ(seen.tree, (std::vector<std::string>{"FIRST", "SECOND"}));
    EXPECT_EQ(box.ReadFile(box.Host('D', "A.TXT")), "a");
    // Drives are counted from A as 1, so D is 4.
    EXPECT_EQ(AppState.destinationDrive, 4u);
    // The emphasis drawn on the button during the drag has to be gone once the drop is over.
    EXPECT_EQ(AppState.dropEmphasis, 0u);
}

TEST_F(Dropping, ADriveThatAppearsLaterTakesDropsOnItsNewButton) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.MakeDir(box.Root() + "/later");
    Start("C:\\", "C:\\");
    // The variable is replaced as a whole, so C and D are named again beside the new F. The order
    // of the next steps matters: first the variable, then the reset of the drive map, then the
    // refresh that builds buttons from the map.
    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";D=" + box.Drive('D') + ";F=" + box.Root() + "/later").c_str(),
           1);
    DriveMapResetForTest();
    Command(IDM_REFRESHDISPLAY); // the drive bar is made anew
    // An ASSERT, since without the button the drop below would be aimed at window 0 and the test
    // would fail far from the cause.
    ASSERT_NE(DriveButton('F'), 0u);
    AnswerDestination(Choose(DID_DESTCOPY));
    DragAndDrop(AppState.fileContainer, FileListRecord("A.TXT"), DriveButton('F'), OnWindow(DriveButton('F')));
    EXPECT_EQ(seen.target, "F:\\");
    EXPECT_EQ(box.ReadFile(box.Root() + "/later/A.TXT"), "a");
}

// The drop is made through DragFrom and not DragAndDrop, which would wait for a dialog that must
// not come. The refusal is read from the low word of the answer to the drop.
TEST_F(Dropping, OnTheBookmarkButtonNothingIsDropped) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    Start("C:\\", "D:\\");
    // A copying answer is installed all the same, so that a dialog coming up by mistake would be
    // counted in seen.shown.
    AnswerDestination(Choose(DID_DESTCOPY));
    MRESULT answer = nullptr;
    DragFrom(AppState.fileContainer, FileListRecord("A.TXT"),
             [&](PDRAGINFO d) { answer = DropOn(DriveButton('*'), d, DO_COPY, OnWindow(DriveButton('*'))); });
    PumpMessages();
    EXPECT_EQ(SHORT1FROMMR(answer), DOR_NEVERDROP);
    EXPECT_EQ(seen.shown, 0);
}

TEST_F(Dropping, TheDialogsChoiceIsCarriedOut) {
    const struct {
        const char* what;
        std::function<void(HWND)> act;
        std::vector<std::string> d; // what D:\ holds afterwards
        bool sourceStays;
        bool runs;       // the engine runs
        const char* box; // the box the choice shows, or ""
    } cases[] = {
        {"copy", Choose(DID_DESTCOPY), {"/A.TXT f new", "/OLD.TXT f old"}, true, true, ""},
        {"copy by pattern", Choose(DID_DESTCOPY, false, "*.BAK"), {"/A.BAK f new", "/OLD.TXT f old"}, true, true, ""},
        {"move", Choose(DID_DESTMOVE), {"/A.TXT f new", "/OLD.TXT f old"}, false, true, ""},
        {"cancel", [](HWND dialog) { Click(dialog, DID_DESTCANCEL); }, {"/OLD.TXT f old"}, true, false, ""},
        {"escape",
         [](HWND dialog) {
             // Escape is sent as a virtual key: the flag is in the first parameter, the character
             // code is 0 and the key is in the high word of the second parameter.
             WinSendMsg(dialog, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_ESC));
             PumpMessages();
         },
         {"/OLD.TXT f old"},
         true,
         false,
         ""},
        {"the close button",
         [](HWND dialog) {
             WinSendMsg(dialog, WM_CLOSE, nullptr, nullptr);
             PumpMessages();
         },
         {"/OLD.TXT f old"},
         true,
         false,
         ""},
    };
    box.WriteFile(box.Host('D', "OLD.TXT"), "old");
    Start("C:\\", "D:\\");
    int dialogs = 0;
    for (const auto& c : cases) {
        // Written again for each row, because the move row takes the file away from C:.
        box.WriteFile(box.Host('C', "A.TXT"), "new");
        // The copies made by earlier rows are removed; a leftover A.TXT would otherwise meet the
        // next copy as an existing file.
        for (const char* stale : {"A.TXT", "A.BAK"}) unlink(box.Host('D', stale).c_str());
        // The file list has to show A.TXT again after the move before FileListRecord can find its
        // record.
        Command(IDM_REFRESHDISPLAY);
        // The boxes shown so far are counted, so that the texts gathered below are those of this
        // row alone.
        size_t boxes = ShownMessageBoxes().size();
        AnswerDestination(c.act);
        DragAndDrop(AppState.fileContainer, FileListRecord("A.TXT"), DriveButton('D'), OnWindow(DriveButton('D')),
                    ++dialogs, c.runs);
        EXPECT_EQ(TreeListing(box.Drive('D')), c.d) << c.what;
        EXPECT_EQ(box.Exists(box.Host('C', "A.TXT")), c.sourceStays) << c.what;
        std::string shown;
        for (size_t i = boxes; i < ShownMessageBoxes().size(); ++i) shown += ShownMessageBoxes()[i].text;
        if (*c.box)
            EXPECT_NE(shown.find(c.box), std::string::npos) << c.what << ": " << shown;
        else
            EXPECT_EQ(shown, "") << c.what;
    }
}

// Adds the host's zip and unzip to the programs the tests can start. These operations run as
// programs and not in the engine, so the tests wait for the files they produce instead of for the
// engine's end.
class DroppingArchives : public Dropping {
protected:
    // The box belongs to the base class and is therefore constructed before programs, which takes
    // it here.
    DroppingArchives() : programs(box) {
        programs.AddHostProgram("zip");
        programs.AddHostProgram("unzip");
    }
    // Choose Destination answered with the operation; the Zip Name Input
    // dialog, if it comes, with the name.
    void AnswerWith(USHORT operation, const char* zipName = "") {
        AnswerDestination(Choose(operation));
        // The answer just installed is copied before it is replaced. The new one holds that copy
        // by value; a reference to DialogAnswer() would make it call itself for any dialog other
        // than the zip name one.
        auto destination = DialogAnswer();
        // zipName is kept as a pointer, so the string must live until the dialog has been
        // answered. String literals do.
        DialogAnswer() = [destination, zipName](HWND dialog, ULONG id) {
            if (id != DLG_ZIPNAME) return destination(dialog, id);
            WinSetDlgItemText(dialog, DID_ZIPNAME, zipName);
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_ZIPACCEPT), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        };
    }
    ProgramStandIns programs;
};

// C.TXT is left unselected and must stay out of the archive. The second half drags DATA.ZIP while
// A.TXT and B.TXT were the selection, so it also shows that dragging an unselected record takes
// that record and not the selection.
TEST_F(DroppingArchives, ZipAndUnzipWorkOnTheDraggedRecordsInTheDropsTarget) {
    box.WriteFile(box.Host('C', "WORK/A.TXT"), "a");
    box.WriteFile(box.Host('C', "WORK/B.TXT"), "b");
    box.WriteFile(box.Host('C', "WORK/C.TXT"), "c");
    ASSERT_TRUE(WriteZipFile(box.Host('C', "WORK/DATA.ZIP"), {{"x.txt", "x"}}));
    Start("C:\\WORK", "C:\\");

    Select({"A.TXT", "B.TXT"});
    AnswerWith(DID_DESTZIP, "PACK");
    DragAndDrop(AppState.fileContainer, FileListRecord("A.TXT"), DriveButton('D'), OnWindow(DriveButton('D')), 1,
                false);
    // The archive is written by another program, so the test pumps until names can be read from
    // it; that the dialog has been answered does not mean the file is there.
    ASSERT_TRUE(PumpUntil([&] { return !ArchiveNames(box.Host('D', "PACK.zip")).empty(); }));
    std::vector<std::string> names = ArchiveNames(box.Host('D', "PACK.zip"));
    // Sorted, because the order of the entries in the archive is not what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT"})) << "the default parameters junk the folders";

    // The zip file dragged alone, unselected, unzips into the target.
    AnswerWith(DID_DESTUNZIP);
    DragAndDrop(AppState.fileContainer, FileListRecord("DATA.ZIP"), DriveButton('D'), OnWindow(DriveButton('D')), 2,
                false);
    ASSERT_TRUE(PumpUntil([&] { return box.Exists(box.Host('D', "x.txt")); }));
    EXPECT_EQ(box.ReadFile(box.Host('D', "x.txt")), "x");
    EXPECT_TRUE(box.Exists(box.Host('C', "WORK/DATA.ZIP")));
    // front() is reached only when the check fails, and then there is a text to show; on an empty
    // list it is not evaluated.
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
}

// All the operations are tried in one showing of the dialog: each button is clicked, then Help,
// and the panel on show is noted. The dialog is cancelled at the end, so the drop copies nothing.
TEST_F(Dropping, TheHelpButtonShowsThePanelOfTheChosenOperation) {
    // The folder one level above the one that holds the running test binary. It is put into HELP
    // before Start, so that it is set when the program starts up.
    std::string build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    setenv("HELP", build.c_str(), 1);
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    Start("C:\\", "D:\\");
    const std::vector<std::pair<USHORT, ULONG>> operations = {{DID_DESTCOPY, PANEL_COPY},
                                                              {DID_DESTMOVE, PANEL_MOVE},
                                                              {DID_DESTZIP, PANEL_ZIP},
                                                              {DID_DESTUNZIP, PANEL_UNZIP},
                                                              {DID_DESTAPPEND, PANEL_APPEND}};
    std::vector<ULONG> shown;
    AnswerDestination([&](HWND dialog) {
        for (const auto& [button, panel] : operations) {
            WinSendDlgItemMsg(dialog, button, BM_CLICK, nullptr, nullptr);
            PumpMessages();
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_DESTHELP), nullptr);
            // Set to 0 in each round, so that a query that fills nothing in cannot pass off the
            // panel of the round before.
            ULONG now = 0;
            PlatformHelpQueryShown(AppState.helpInstance, &now, 0, nullptr);
            shown.push_back(now);
        }
        Click(dialog, DID_DESTCANCEL);
    });
    DragAndDrop(AppState.fileContainer, FileListRecord("A.TXT"), DriveButton('D'), OnWindow(DriveButton('D')), 1,
                false);
    std::vector<ULONG> expected;
    for (const auto& [button, panel] : operations) expected.push_back(panel);
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(box.Exists(box.Host('D', "A.TXT")));
}

// Two drops of the same file. The first meets an existing A.TXT on D: with Replace checked and
// must overwrite it with no box; the second leads from Choose Destination to a second dialog,
// which is answered by the test itself.
TEST_F(Dropping, ReplaceOverwritesWithoutAskingAndAppendOpensTheAppendDialog) {
    box.WriteFile(box.Host('C', "A.TXT"), "new");
    box.WriteFile(box.Host('D', "A.TXT"), "old");
    Start("C:\\", "D:\\");
    AnswerDestination(Choose(DID_DESTCOPY, true));
    DragAndDrop(AppState.fileContainer, FileListRecord("A.TXT"), DriveButton('D'), OnWindow(DriveButton('D')));
    EXPECT_EQ(box.ReadFile(box.Host('D', "A.TXT")), "new");
    EXPECT_TRUE(BoxTexts().empty());

    std::vector<std::string> listed;
    std::string target;
    // This replaces the answer AnswerDestination had installed, and with it the counting. The
    // handler therefore adds to seen.shown itself; without that, the wait for dialog 2 below would
    // run out.
    DialogAnswer() = [&](HWND dialog, ULONG id) {
        if (id == DLG_DESTINATION) {
            ++seen.shown;
            return Choose(DID_DESTAPPEND)(dialog);
        }
        if (id != DLG_APPEND) return;
        // The list and the target are read before the button is pressed, while the dialog's
        // controls still hold them.
        listed = ListTexts(WinWindowFromID(dialog, DID_APPENDLIST));
        target = ItemText(dialog, DID_APPENDTARGET);
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_APPENDGO), nullptr);
    };
    DragAndDrop(AppState.fileContainer, FileListRecord("A.TXT"), DriveButton('D'), OnWindow(DriveButton('D')), 2,
                false);
    EXPECT_EQ(listed, (std::vector<std::string>{"A.TXT"}));
    EXPECT_EQ(target, "D:\\DVappend.txt");
    // Searched and not compared whole: the test asks that the file's text is in the result, not
    // that nothing else is.
    EXPECT_NE(box.ReadFile(box.Host('D', "DVappend.txt")).find("new"), std::string::npos);
}

// The drop on the tree's empty space proposes C:\, and the text typed over it must win. IN without
// a drive gets one beep and leaves the dialog up; D:\IN is then accepted in the same dialog.
TEST_F(Dropping, TheTypedTargetsDriveIsTheOneUsedAndATargetWithoutOneIsNotTaken) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.MakeDir(box.Host('D', "IN"));
    Start("C:\\", "C:\\");
    std::vector<std::pair<ULONG, ULONG>> beeps;
    // Beeps heard before now are thrown away, so that the one counted below belongs to the refused
    // target.
    TakeBeepsHeard();
    AnswerDestination([&](HWND dialog) {
        WinSetDlgItemText(dialog, DID_DESTTARGET, "IN");
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_DESTOK), nullptr);
        // Taken between the two tries, so a beep from the accepted target could not be mistaken
        // for the one expected here.
        beeps = TakeBeepsHeard();
        EXPECT_TRUE(WinIsWindow(0, dialog)) << "a target without a drive closed the dialog";
        WinSetDlgItemText(dialog, DID_DESTTARGET, "D:\\IN");
        Choose(DID_DESTCOPY)(dialog);
    });
    DragAndDrop(AppState.fileContainer, FileListRecord("A.TXT"), AppState.treeContainer,
                OnEmptySpace(AppState.treeContainer));
    EXPECT_EQ(beeps.size(), 1u);
    EXPECT_EQ(box.ReadFile(box.Host('D', "IN/A.TXT")), "a");
    EXPECT_EQ(AppState.destinationDrive, 4u);
    EXPECT_STREQ(AppState.destinationPath, "D:\\IN");
}

// The second drag is made from inside the first dialog's answer, which is how it can arrive while
// that dialog is up. The refused drop must leave no trace: no dialog, no file on D:, and no hold
// on later drops.
TEST_F(Dropping, ADropWhileAnotherIsConfirmedIsRefusedWithABeep) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.WriteFile(box.Host('C', "B.TXT"), "b");
    Start("C:\\", "D:\\");
    TakeBeepsHeard();
    std::vector<std::pair<ULONG, ULONG>> beeps;
    AnswerDestination([&](HWND dialog) {
        // The second drop comes while the first one's dialog is up.
        DragFrom(AppState.fileContainer, FileListRecord("B.TXT"),
                 [](PDRAGINFO d) { DropOn(DriveButton('D'), d, DO_COPY, OnWindow(DriveButton('D'))); });
        // Gives a dialog of the second drop, if one had wrongly been queued, the chance to come up
        // and be counted.
        PumpMessages();
        beeps = TakeBeepsHeard();
        Choose(DID_DESTCOPY)(dialog);
    });
    DragAndDrop(AppState.fileContainer, FileListRecord("A.TXT"), AppState.fileContainer,
                OnRecord(AppState.fileContainer, FileListRecord("B.TXT")));
    // The first was dropped on C:\ itself: the engine refuses to copy a file
    // onto itself.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"\"A.TXT\"\nA file cannot be copied onto itself."}));
    // One beep of 200 Hz lasting 100 ms.
    EXPECT_EQ(beeps, (std::vector<std::pair<ULONG, ULONG>>{{200, 100}}));
    EXPECT_EQ(seen.shown, 1);
    EXPECT_FALSE(box.Exists(box.Host('D', "B.TXT")));
    // Once the first is done, drops are taken again.
    AnswerDestination(Choose(DID_DESTCOPY));
    // The refused drop showed no dialog, so this one is the second and not the third.
    DragAndDrop(AppState.fileContainer, FileListRecord("B.TXT"), DriveButton('D'), OnWindow(DriveButton('D')), 2);
    EXPECT_EQ(box.ReadFile(box.Host('D', "B.TXT")), "b");
}

// Both drops are confirmed while a copy is under way, and neither may start before it ends. The
// selection changes between them, so a drop that looked up its records when its turn came, and not
// when it was made, would carry B.TXT into ONE.
TEST_F(Dropping, DropsWhileACopyRunsWaitForItEachWithItsOwnRecords) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.WriteFile(box.Host('C', "B.TXT"), "b");
    box.MakeDir(box.Host('C', "ONE"));
    box.MakeDir(box.Host('C', "TWO"));
    Start("C:\\", "D:\\");
    // One mark for both drops, matched by the wait for two ends after the block.
    MarkRunning();
    {
        // The copy counts as running until the end of this block, so the check that ONE is still
        // empty has to stay inside it.
        BusyCopy running;
        AnswerDestination(Choose(DID_DESTCOPY));
        DragFrom(AppState.fileContainer, FileListRecord("A.TXT"), [](PDRAGINFO d) {
            DropOn(AppState.treeContainer, d, DO_COPY, OnRecord(AppState.treeContainer, TreeRecord("\\ONE")));
        });
        // The first dialog must have come before the next drop is made, since a drop during
        // another's confirmation is refused.
        PumpUntil([&] { return seen.shown == 1; });
        Select({"B.TXT"});
        DragFrom(AppState.fileContainer, FileListRecord("B.TXT"), [](PDRAGINFO d) {
            DropOn(AppState.treeContainer, d, DO_COPY, OnRecord(AppState.treeContainer, TreeRecord("\\TWO")));
        });
        PumpUntil([&] { return seen.shown == 2; });
        EXPECT_FALSE(box.Exists(box.Host('C', "ONE/A.TXT"))) << "a drop's copy did not wait";
    }
    EXPECT_TRUE(WaitForTheEnd(2));
    EXPECT_EQ(TreeListing(box.Drive('C'), "/ONE"), (std::vector<std::string>{"/ONE/A.TXT f a"}));
    EXPECT_EQ(TreeListing(box.Drive('C'), "/TWO"), (std::vector<std::string>{"/TWO/B.TXT f b"}));
}

// The dialog accepts C:\TOP as the target of TOP; the refusal comes later, from the engine. The
// listing at the end shows that no TOP was made inside TOP before it refused.
TEST_F(Dropping, ADirectoryDroppedOnItselfIsRefusedByTheEngine) {
    box.WriteFile(box.Host('C', "TOP/A.TXT"), "a");
    Start("C:\\", "D:\\");
    AnswerDestination(Choose(DID_DESTCOPY));
    AnswerMessageBoxes({MBID_OK});
    DragAndDrop(AppState.treeContainer, TreeRecord("\\TOP"), AppState.treeContainer,
                OnRecord(AppState.treeContainer, TreeRecord("\\TOP")));
    EXPECT_EQ(seen.target, "C:\\TOP");
    // The engine runs on the task thread: its box comes when it has looked.
    ASSERT_TRUE(PumpUntil([&] { return !BoxTexts().empty(); }));
    std::vector<std::string> texts = BoxTexts();
    EXPECT_EQ(texts.back(), "\"TOP\"\nA directory cannot be copied into itself.");
    EXPECT_EQ(TreeListing(box.Drive('C'), "/TOP"), (std::vector<std::string>{"/TOP/A.TXT f a"}));
}

// The files arrive as a Qt drop of URIs and not as a drag from a pane. The host paths have to be
// turned back into drive paths before the same dialog and copy can follow.
TEST_F(Dropping, FilesOfAnotherProgramAreTakenAndDovrelCopiesThem) {
    box.WriteFile(box.Host('D', "THERE/X.TXT"), "x");
    box.WriteFile(box.Host('D', "THERE/Y.TXT"), "y");
    box.MakeDir(box.Host('C', "WORK"));
    Start("C:\\WORK", "D:\\");
    AnswerDestination(Choose(DID_DESTCOPY));
    // The data stays owned here for the whole test; QtDrop gets a reference to it.
    std::unique_ptr<QMimeData> files(FilesAsUris({box.Host('D', "THERE/X.TXT"), box.Host('D', "THERE/Y.TXT")}));
    // Marked by hand, as QtDrop does not go through DragAndDrop.
    MarkRunning();
    EXPECT_TRUE(QtDrop(AppState.fileContainer, *files, true, false));
    WaitForTheDrop();
    EXPECT_EQ(seen.target, "C:\\WORK");
    EXPECT_EQ(TreeListing(box.Drive('C'), "/WORK"), (std::vector<std::string>{"/WORK/X.TXT f x", "/WORK/Y.TXT f y"}));
    // The list shows the new files some time after the copy has ended, so this is pumped for and
    // not checked once.
    EXPECT_TRUE(PumpUntil([] { return Listed("X.TXT") && Listed("Y.TXT"); }));
    EXPECT_TRUE(box.Exists(box.Host('D', "THERE/X.TXT")));
}

// One file lies under D:'s folder; the other lies beside the drive folders and so has no drive
// path. The drop is not refused as a whole: X.TXT is still copied, and a single box gives the
// number left out.
TEST_F(Dropping, AFileOfAnotherProgramOutsideTheDrivesIsLeftOutAndTheUserIsTold) {
    box.WriteFile(box.Host('D', "THERE/X.TXT"), "x");
    box.WriteFile(box.Root() + "/outside.txt", "o");
    box.MakeDir(box.Host('C', "WORK"));
    Start("C:\\WORK", "D:\\");
    AnswerDestination(Choose(DID_DESTCOPY));
    std::unique_ptr<QMimeData> files(FilesAsUris({box.Host('D', "THERE/X.TXT"), box.Root() + "/outside.txt"}));
    size_t boxes = ShownMessageBoxes().size();
    MarkRunning();
    EXPECT_TRUE(QtDrop(AppState.fileContainer, *files, true, false));
    WaitForTheDrop();
    EXPECT_EQ(TreeListing(box.Drive('C'), "/WORK"), (std::vector<std::string>{"/WORK/X.TXT f x"}));
    ASSERT_EQ(ShownMessageBoxes().size(), boxes + 1);
    EXPECT_NE(ShownMessageBoxes().back().text.find("1 of the dropped files is left out"), std::string::npos)
        << ShownMessageBoxes().back().text;
}

// Another copy asks this one to render its last drag into a directory there.
// A directory up to the path limit is taken whole, the item's name after it
// notwithstanding; a directory a byte longer, and a name too long for any
// request, are refused with a box instead of being cut to a shorter one,
// which would name another directory.
TEST_F(Dropping, ARenderRequestIsTakenWholeOrRefusedNeverCutShort) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    Start("C:\\", "D:\\");
    const std::string longest = "D:\\" + LongNames(4092, 'L'); // the longest drive path
    struct Case {
        std::string renderTo;
        int dialogs;
        std::string target;
    } cases[] = {
        {longest + "\\A.TXT", 1, longest},
        {longest + "L\\A.TXT", 0, ""},
        {longest + "\\" + std::string(4200, 'N'), 0, ""},
    };
    for (const Case& c : cases) {
        // Cleared in each round, so that shown counts from 0 and a target from the round before
        // cannot satisfy the check. That is why dialogs is 1 or 0 here and not a running total.
        seen = {};
        // This answer presses nothing, so an accepted request ends without a copy.
        AnswerDestination([](HWND) {});
        // A drag that ends without a drop. It makes A.TXT the last drag, the one that the request
        // below asks to have rendered.
        DragFrom(AppState.fileContainer, FileListRecord("A.TXT"), [](PDRAGINFO) {});
        size_t boxes = Boxes().size();
        PDRAGTRANSFER x = DrgAllocDragtransfer(1);
        x->hstrRenderToName = DrgAddStrHandle(c.renderTo.c_str());
        x->usOperation = DO_COPY;
        // The message is sent, not posted, so the request has been handed over when the call
        // returns; the pumping after it lets the dialog come up.
        WinSendMsg(AppState.fileContainer, DM_RENDER, x, nullptr);
        PumpMessages();
        EXPECT_EQ(seen.shown, c.dialogs) << c.renderTo.size();
        EXPECT_EQ(seen.target, c.target);
        if (c.dialogs == 0) {
            ASSERT_EQ(Boxes().size(), boxes + 1);
            EXPECT_EQ(Boxes().back().text, "Path/Filename Exceeded Maximum Length!");
        }
        // The handle is read from the structure, so it has to be freed before the structure is.
        DrgDeleteStrHandle(x->hstrRenderToName);
        DrgFreeDragtransfer(x);
    }
    EXPECT_FALSE(box.Exists(box.Host('D', "A.TXT")));
}

} // namespace
