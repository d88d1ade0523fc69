// Copy and move by the commands a user gives: the pattern, the drive root,
// the prompts, the refusals by identity, the selection afterwards, moves by
// rename and the refresh of the other copy of the program.
#include "platform/dosfile.h"
#include "platform/pmlistbox.h"
#include "platform/pmmsgbox.h"
#include "tests/fileops/copymove_fixture.h"
#include "tests/support/msgrecorder.h"

#include <sys/stat.h>

namespace {

// These tests drive copy and move the way a user does and judge them by what ends up on the host.
// Each one writes host files, calls Start, selects records and sends a command, then waits until
// the tree title has lost its marker and the engine is idle. After that it compares host trees,
// recorded boxes and the selection. Files and profile settings have to be in place before Start,
// and box answers are queued before the command that will ask for them.
class Copying : public CopyMoveTest {};

struct PatternCase {
    const char* pattern;
    const char* copy; // the name the copy of A.TXT gets
};

// Every round copies into a fresh folder, OUT0 to OUT5, so a listing of exactly one entry proves
// both the new name and that no stray file was left beside it.
TEST_F(Copying, EditsEachTargetNameByThePattern) {
    // For A.TXT, "*.bak" keeps the base A and swaps the extension. In "B?.*" the B is literal, the
    // ? finds no second character in A and adds nothing, and ".*" brings TXT back, giving B.TXT.
    // "*." yields A with no trailing dot, and an empty pattern acts like "*".
    const PatternCase cases[] = {
        {"*.bak", "A.bak"}, {"*", "A.TXT"}, {"", "A.TXT"}, {"B?.*", "B.TXT"}, {"*.", "A"}, {"NEW.DAT", "NEW.DAT"},
    };
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "alpha");
    Start("C:\\DATA", "D:\\");
    int n = 0;
    for (const PatternCase& c : cases) {
        const std::string folder = "OUT" + std::to_string(n++);
        box.MakeDir(box.Host('D', folder));
        // A successful copy clears the record's selection, so each round has to select it again.
        Select({"A.TXT"});
        CopyWith("D:\\" + folder, c.pattern);
        ASSERT_TRUE(WaitForTheEnd()) << c.pattern;
        EXPECT_EQ(TreeListing(box.Host('D', folder)),
                  (std::vector<std::string>{"/" + std::string(c.copy) + " f alpha"}))
            << "pattern \"" << c.pattern << "\"";
    }
    // Boxes add up from Start on, so this one check covers all six copies.
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Copying, IntoADriveRootJoinsTheNameWithOneBackslash) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "alpha");
    Start("C:\\DATA", "C:\\DATA");
    Select({"A.TXT"});
    CopyWith("D:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(box.ReadFile(box.Host('D', "A.TXT")), "alpha");
    EXPECT_FALSE(Selected("A.TXT")) << "a copied record loses its selection";
}

TEST_F(Copying, ADestinationThatIsNoDrivePathIsReportedAndNothingIsWritten) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "alpha");
    Start("C:\\DATA", "D:\\");
    // The three cases are a bare name, a rooted path without a drive letter, and nothing at all.
    for (const char* destination : {"BACKUP", "\\BACKUP", ""}) {
        Select({"A.TXT"});
        // All rounds produce the same text, so the wait needs a box count taken beforehand.
        // Without it, the box of an earlier round would end the wait at once.
        const size_t before = Boxes().size();
        CopyWith(destination);
        ASSERT_TRUE(PumpUntil([&] { return Boxes().size() > before && !OperationBusy(); })) << destination;
        EXPECT_EQ(Boxes().back().text, "Invalid Drive!") << destination;
        // A refused copy leaves the record selected, ready for another try.
        EXPECT_TRUE(Selected("A.TXT"));
    }
    EXPECT_EQ(TreeListing(box.Drive('D')), std::vector<std::string>{});
}

// An empty selection still goes through the normal end of a run, which is why WaitForTheEnd works
// here although no file is handled.
TEST_F(Copying, WithNothingSelectedSaysSoAndStillRewritesTheStatusLines) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "alpha");
    Start("C:\\DATA", "D:\\");
    CopyWith("D:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No Files Selected!"});
    char line[PathSize] = "";
    WinQueryWindowText(AppState.statusLine1, sizeof line, line);
    // rfind with start position 0 can match only at the very beginning, so this tests a prefix and
    // leaves the rest of the line open.
    EXPECT_EQ(std::string(line).rfind("Destination: D:\\", 0), 0u) << line;
}

// With "*.bak", A.TXT maps to A.bak, which exists on D:, while B.TXT maps to the free name B.bak.
// One run thus meets both a conflict and a plain copy.
TEST_F(Copying, AnExistingTargetIsReplacedWithoutAskingOnlyWithReplace) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "new");
    box.WriteFile(box.Host('C', "DATA/B.TXT"), "bee");
    box.WriteFile(box.Host('D', "A.bak"), "old");
    Start("C:\\DATA", "D:\\");

    // Without it, the prompt names the record, not the target; Cancel stops
    // the walk before B.TXT.
    Select({"A.TXT", "B.TXT"});
    // The answer is queued first because the question comes up while the operation runs, when the
    // test can no longer step in.
    AnswerMessageBoxes({MBID_CANCEL});
    CopyWith("D:\\", "*.bak");
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "\"A.TXT\"\nThis File already exists.\n\nDo you wish to overwrite it?");
    EXPECT_EQ(Boxes()[0].caption, "WARNING!");
    EXPECT_EQ(Boxes()[0].style, 0x121u);
    EXPECT_EQ(box.ReadFile(box.Host('D', "A.bak")), "old");
    EXPECT_FALSE(box.Exists(box.Host('D', "B.bak")));
    // Cancel keeps both records selected, and the second run below depends on that: it copies both
    // files without a new Select.
    EXPECT_TRUE(Selected("A.TXT") && Selected("B.TXT"));

    // OK overwrites and goes on.
    AnswerMessageBoxes({MBID_OK});
    CopyWith("D:\\", "*.bak");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(box.ReadFile(box.Host('D', "A.bak")), "new");
    EXPECT_EQ(box.ReadFile(box.Host('D', "B.bak")), "bee");

    // With Replace Existing Files nothing is asked.
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "newer");
    // The previous run copied A.TXT and so cleared its selection. The source now holds "newer",
    // which makes a real overwrite distinguishable from the "new" already in A.bak.
    Select({"A.TXT"});
    const size_t before = Boxes().size();
    CopyWith("D:\\", "*.bak", true);
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(Boxes().size(), before);
    EXPECT_EQ(box.ReadFile(box.Host('D', "A.bak")), "newer");
}

// The two targets are protected in different ways: A.TXT by its mode 0444, which reads as
// read-only, and .rc by its leading dot, which makes it hidden.
TEST_F(Copying, AReadOnlyOrHiddenTargetIsNotOverwritten) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "new");
    box.WriteFile(box.Host('C', "DATA/.rc"), "new");
    box.WriteFile(box.Host('D', "A.TXT"), "old");
    box.WriteFile(box.Host('D', ".rc"), "old");
    chmod(box.Host('D', "A.TXT").c_str(), 0444);
    // The filter has to include hidden files, or .rc would have no record and Select would fail.
    // It is set before Start because Start hands these profile values to the program.
    start.profileWords["Filters"] = FILE_HIDDEN | FILE_DIRECTORY | FILE_READONLY | FILE_ARCHIVED;
    Start("C:\\DATA", "D:\\");
    for (const char* name : {"A.TXT", ".rc"}) {
        Select({name});
        const size_t before = Boxes().size();
        CopyWith("D:\\");
        ASSERT_TRUE(WaitForTheEnd());
        // Replace is off and the target exists, yet just one box appears: the refusal takes the
        // place of the overwrite question instead of following it.
        ASSERT_EQ(Boxes().size(), before + 1) << name;
        EXPECT_EQ(Boxes().back().text, "Access Denied!");
        EXPECT_TRUE(Selected(name));
    }
    EXPECT_EQ(box.ReadFile(box.Host('D', "A.TXT")), "old");
    EXPECT_EQ(box.ReadFile(box.Host('D', ".rc")), "old");
}

// Declining gives two boxes, the question and then the notice that the path was not found.
// Agreeing gives the question alone, so the total goes from 2 to 3 and the last question is at
// index 2.
TEST_F(Copying, AMissingDestinationIsCreatedOnlyWhenTheUserAgrees) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "alpha");
    Start("C:\\DATA", "D:\\");
    Select({"A.TXT"});
    AnswerMessageBoxes({MBID_CANCEL});
    CopyWith("D:\\NEW");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Path not found!\nCreate Target Directory?", "Path not Found!"}));
    EXPECT_FALSE(box.Exists(box.Host('D', "NEW")));

    AnswerMessageBoxes({MBID_OK});
    // There is no new Select here, so this copy also proves that the declined run left A.TXT
    // selected.
    CopyWith("D:\\NEW");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(box.ReadFile(box.Host('D', "NEW/A.TXT")), "alpha");
    EXPECT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[2].style, 0x11u);
}

// One host folder is reached by its own path, through drive E: mapped onto it, and through a
// symbolic link on D:. Comparing path texts would catch only the first, so the check has to
// compare the files' identity.
TEST_F(Copying, AFileOntoItselfIsRefusedThroughAnyNameOfItsFolder) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "precious");
    box.WriteFile(box.Host('C', "DATA/B.TXT"), "bee");
    // The drive table is replaced before Start so that E: exists when the program comes up.
    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";D=" + box.Drive('D') + ";E=" + box.Host('C', "DATA")).c_str(),
           1);
    ASSERT_EQ(symlink(box.Host('C', "DATA").c_str(), box.Host('D', "LINK").c_str()), 0);
    Start("C:\\DATA", "D:\\");
    for (const char* destination : {"C:\\DATA", "E:\\", "D:\\LINK"}) {
        Select({"A.TXT", "B.TXT"});
        const size_t before = Boxes().size();
        // Replace is on, so no overwrite question mixes with the refusals counted below.
        CopyWith(destination, "*", true);
        ASSERT_TRUE(WaitForTheEnd());
        // Two boxes for two selected files show that the walk goes on after the first refusal.
        // Boxes()[before] is the first box of this round, at index 0, 2 and then 4.
        ASSERT_EQ(Boxes().size(), before + 2) << destination;
        EXPECT_EQ(Boxes()[before].text, "\"A.TXT\"\nA file cannot be copied onto itself.");
    }
    EXPECT_EQ(box.ReadFile(box.Host('C', "DATA/A.TXT")), "precious");
}

// A cancelled drag can leave its single record behind in AppState.dropRequest. The copy command
// has to clear that request and take the selection, or DRAGGED.TXT would be copied in place of
// A.TXT.
TEST_F(Copying, TheSelectionAfterACancelledDragIsWhatACopyTakes) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    box.WriteFile(box.Host('C', "DATA/DRAGGED.TXT"), "d");
    Start("C:\\DATA", "D:\\");
    Select({"A.TXT"});
    // A drag of an unselected record that was then cancelled.
    AppState.dropRequest.singleRecord = 1;
    AppState.dropRequest.record = FileListRecord("DRAGGED.TXT");
    CopyWith("D:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(TreeListing(box.Drive('D')), std::vector<std::string>{"/A.TXT f a"});
    EXPECT_EQ(AppState.dropRequest.singleRecord, 0);
}

// The cursor sits on Z.TXT while A.TXT is the selected record, so the two states can be told apart
// after the list is refilled.
TEST_F(Copying, IntoTheListedDirectoryShowsTheCopiesWithTheCursorKept) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    box.WriteFile(box.Host('C', "DATA/Z.TXT"), "z");
    Start("C:\\DATA", "C:\\DATA");
    Select({"A.TXT"});
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, FileListRecord("Z.TXT"), MPFROM2SHORT(TRUE, CRA_CURSORED));
    // The lower-case drive letter is deliberate input: the destination must still be recognised as
    // the listed directory C:\DATA for the new file to show up.
    CopyWith("c:\\DATA", "*.bak");
    ASSERT_TRUE(WaitForTheEnd());
    // The refill may arrive after the operation has ended, so the new record and the cursor are
    // waited for together.
    ASSERT_TRUE(PumpUntil([] { return Listed("A.bak") && CursoredFileName() == "Z.TXT"; }));
    EXPECT_FALSE(Selected("A.TXT"));
}

// The program plays both parts: the request is marked as coming from another instance, but the
// window to notify is its own object window, where the recorder can see the message arrive.
TEST_F(Copying, ARequestFromAnotherCopyOfTheProgramIsToldWhenItIsDone) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    Start("C:\\DATA", "D:\\");
    MessageRecorder rec;
    rec.Watch(AppState.objectWindow);
    Select({"A.TXT"});
    AppState.dropRequest.flags = DropFromOtherInstance | DropCopy;
    AppState.dropRequest.notifyWindow = AppState.objectWindow;
    char target[] = "D:\\";
    // StartCopyMove is called directly here, bypassing Command, so the title marker that
    // WaitForTheEnd looks for has to be set by hand.
    MarkRunning();
    StartCopyMove("", target, 0, 3, OperationCopy, AppState.fileContainer);
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_TRUE(PumpUntil([&] { return !rec.Only(RefreshAfterDrop).empty(); }));
    EXPECT_EQ(box.ReadFile(box.Host('D', "A.TXT")), "a");
}

// Adds nothing to the fixture; it gives the move tests a suite name of their own.
class Moving : public CopyMoveTest {};

// Both drives are folders of one sandbox, so a rename can serve for all four kinds of entry. A
// rename keeps the inode number, while a copy followed by a delete would give BIG.BIN a new one.
TEST_F(Moving, RenamesFilesLinksAndDirectoriesWithinOneFileSystem) {
    box.WriteFile(box.Host('C', "DATA/BIG.BIN"), std::string(100000, 'x'));
    box.WriteFile(box.Host('C', "DATA/RO.TXT"), "read-only");
    // Renaming needs no write access to the file itself, so a read-only file moves like the
    // others.
    chmod(box.Host('C', "DATA/RO.TXT").c_str(), 0444);
    box.WriteFile(box.Host('C', "DATA/TREE/.git/HEAD"), "ref");
    // The link's text is relative and must arrive unchanged as "BIG.BIN", showing that the link
    // itself was moved and not the file it points to.
    ASSERT_EQ(symlink("BIG.BIN", box.Host('C', "DATA/LINK").c_str()), 0);
    struct stat before;
    stat(box.Host('C', "DATA/BIG.BIN").c_str(), &before);
    Start("C:\\DATA", "D:\\");
    // Directory records carry a trailing backslash in their names, hence "TREE\\".
    Select({"BIG.BIN", "RO.TXT", "TREE\\", "LINK"});
    MoveWith("D:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_TRUE(BoxTexts().empty());
    struct stat after;
    ASSERT_EQ(stat(box.Host('D', "BIG.BIN").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "moved by a rename";
    EXPECT_EQ(TreeListing(box.Drive('D')),
              (std::vector<std::string>{"/BIG.BIN f " + std::string(100000, 'x'), "/LINK l -> BIG.BIN",
                                        "/RO.TXT f read-only", "/TREE d", "/TREE/.git d", "/TREE/.git/HEAD f ref"}));
    EXPECT_EQ(TreeListing(box.Host('C', "DATA")), std::vector<std::string>{});
    EXPECT_TRUE(PumpUntil([] { return !Listed("BIG.BIN") && !Listed("TREE\\"); }));
}

// D is sent into its own subfolder D\SUB, which is refused, while A.TXT goes to that same place
// and arrives. One refusal therefore does not end the walk.
TEST_F(Moving, ADirectoryIntoItselfIsRefusedAndTheRestMoves) {
    box.MakeDir(box.Host('C', "DATA/D/SUB"));
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    Start("C:\\DATA", "D:\\");
    Select({"D\\", "A.TXT"});
    MoveWith("C:\\DATA\\D\\SUB");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"\"D\"\nA directory cannot be moved into itself."});
    EXPECT_TRUE(box.Exists(box.Host('C', "DATA/D/SUB/A.TXT")));
    EXPECT_FALSE(box.Exists(box.Host('C', "DATA/D/SUB/D")));
    // The disappearance of A.TXT shows that the list has been refilled. Checking the selection of
    // D before that could read the old records.
    ASSERT_TRUE(PumpUntil([] { return !Listed("A.TXT"); }));
    EXPECT_TRUE(Selected("D\\")) << "what was not moved stays selected after the refill";
}

TEST_F(Moving, TheMoveListTakesRecordsOffTheMove) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    box.WriteFile(box.Host('C', "DATA/B.TXT"), "b");
    Start("C:\\DATA", "D:\\");
    Select({"A.TXT", "B.TXT"});
    std::vector<std::string> listed;
    // The lambda runs while Command is still sending the menu message, so capturing the local
    // vector by reference is fine.
    Command(IDM_MOVE, [&](HWND dialog, ULONG id) {
        // A failing ASSERT returns from the lambda alone, not from the test, and would leave the
        // dialog without its button press.
        ASSERT_EQ(id, (ULONG)DLG_MOVE);
        HWND list = WinWindowFromID(dialog, DID_MOVELIST);
        for (SHORT i = 0; i < SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr)); ++i) {
            char text[PathSize] = "";
            WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, PathSize), text);
            listed.push_back(text);
        }
        // Item 0 is A.TXT. Selecting it and then sending LN_ENTER imitates a double click on the
        // entry, which takes it off the move and clears its selection in the file list at once,
        // before Move is pressed.
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
        WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(DID_MOVELIST, LN_ENTER), MPFROMLONG(list));
        EXPECT_FALSE(Selected("A.TXT"));
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_MOVEGO), nullptr);
    });
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(listed, (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_TRUE(box.Exists(box.Host('C', "DATA/A.TXT")));
    EXPECT_TRUE(box.Exists(box.Host('D', "B.TXT")));
    EXPECT_FALSE(box.Exists(box.Host('D', "A.TXT")));
}

TEST_F(Moving, AnEmptiedMoveListBeepsAndMovesNothing) {
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    Start("C:\\DATA", "D:\\");
    Select({"A.TXT"});
    // The vector is static so that the hook, a lambda without captures, can reach it.
    static std::vector<ULONG> beeps;
    // Both values are packed into one number, so a beep of frequency 100 and duration 50 is stored
    // as 100 * 1000 + 50 = 100050.
    PlatformSetBeepHook([](ULONG frequency, ULONG duration) { beeps.push_back(frequency * 1000 + duration); });
    Command(IDM_MOVE, [&](HWND dialog, ULONG) {
        HWND list = WinWindowFromID(dialog, DID_MOVELIST);
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
        WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(DID_MOVELIST, LN_ENTER), MPFROMLONG(list));
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_MOVEGO), nullptr);
    });
    PlatformSetBeepHook(nullptr);
    // No operation is expected, so there is no end to wait for. The short pause gives one started
    // by mistake time to show itself before the checks.
    DosSleep(100);
    PumpMessages();
    EXPECT_EQ(beeps, std::vector<ULONG>{100 * 1000 + 50});
    EXPECT_TRUE(box.Exists(box.Host('C', "DATA/A.TXT")));
    // Taking the record off the list also cleared its selection, although nothing was moved.
    EXPECT_FALSE(Selected("A.TXT"));
    EXPECT_FALSE(OperationBusy());
}

} // namespace
