// Confirm Delete, driven as its user drives it: the list of the active
// pane's selection, items taken off it, files and trees deleted, the
// question before a tree goes, the first failure reported, and the source
// and destination moving up out of a deleted directory. The parent entry,
// links, hidden directories and records freed under the open dialog are
// the cases a careless delete gets wrong.
#include "app/AppState.h"
#include "panels/FileList.h"
#include "panels/StatusArea.h"
#include "panels/TitledPane.h"
#include "platform/pmcnr.h"
#include "platform/pmdlg.h"
#include "platform/pmlistbox.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/treeimage.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Deletes files, links and trees through Confirm Delete in a sandboxed Dovrel, then checks the
// host, the records in both panes, the message boxes and the source and destination paths. What is
// to be deleted must be listed first, so it is created before the start or the file list is
// cleared and filled again. The dialog is driven from a callback while it is open, which is why
// answers to later questions are queued beforehand. Message boxes pile up over a run, so a test
// notes their number before it acts and looks at the ones added since. Tests with several rounds
// keep one Dovrel running and rebuild the files and paths for each round.
std::string Text(HWND hwnd) {
    char text[300] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

HWND List(HWND dialog) { return WinWindowFromID(dialog, DID_DELETELIST); }

// The tree's record of a directory path ("\PRO\SUB"), on any level shown.
FileRecord* TreeRecord(const char* fullPath) {
    HWND tree = AppState.treeContainer;
    // Holds records still to be visited: first the top level, then the children of each record
    // taken off. Whole paths are compared, so \PRO\SUB is not mistaken for a SUB elsewhere, and
    // nullptr means that the tree shows no such directory.
    std::vector<FileRecord*> todo;
    for (auto* r = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r;
         r = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        todo.push_back(r);
    while (!todo.empty()) {
        FileRecord* r = todo.back();
        todo.pop_back();
        if (PathOf(r) == fullPath) return r;
        for (auto* c = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_FIRSTCHILD, CMA_ITEMORDER)); c;
             c = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, c, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
            todo.push_back(c);
    }
    return nullptr;
}

// Runs Dovrel on sandbox drives C and D and offers the steps the tests share: creating host files,
// selecting records, and opening the dialog and pressing Delete.
class DeleteDialog : public ::testing::Test {
protected:
    // Dovrel lists C:\WORK; the file list has the focus.
    void Start(const char* source = "C:\\WORK\\") {
        // WORK is created even when another source is listed, so the default source exists without
        // any file in it.
        box.MakeDir(box.Host('C', "WORK"));
        start.profileTexts["DSource"] = source;
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
        // The dialog lists the selection of the active pane, so the focus has to be in the file
        // list before a test opens it. Tests that delete from the tree move the focus there
        // afterwards.
        WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
        PumpMessages();
    }
    void TearDown() override { CloseDovrelForTest(); }
    void File(const std::string& path, const std::string& text = "x") { box.WriteFile(box.Host('C', path), text); }
    std::string Host(const std::string& path) const { return box.Host('C', path); }

    static void Select(const char* name) {
        FileRecord* r = FileListRecord(name);
        // A failed assertion leaves only this helper; the test is marked as failed but its
        // following steps still run.
        ASSERT_NE(r, nullptr) << name;
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_SELECTED));
    }
    // Also false when the record is gone, so a test that expects a lost selection checks
    // separately that the file is still there.
    static bool Selected(const char* name) {
        FileRecord* r = FileListRecord(name);
        return r && (r->core.flRecordAttr & CRA_SELECTED);
    }
    // Opens Confirm Delete, notes its list and presses Delete.
    std::vector<std::string> DeleteListed(USHORT command = IDM_DELETE) {
        std::vector<std::string> listed;
        // EXPECT is used because an ASSERT cannot return from a function that has a value. The
        // list is read before Delete is pressed, as the dialog may be gone afterwards.
        EXPECT_TRUE(RunDialog(command, DLG_DELETE, [&](HWND dialog) {
            listed = ListTexts(List(dialog));
            Click(dialog, DID_DELETEGO);
        }));
        return listed;
    }
    size_t BoxesBefore() const { return ShownMessageBoxes().size(); }
    // Copies the boxes added after the given count, so later boxes do not change what a test is
    // looking at.
    static std::vector<ShownMessageBox> BoxesSince(size_t before) {
        const auto& all = ShownMessageBoxes();
        return std::vector<ShownMessageBox>(all.begin() + before, all.end());
    }

    Sandbox box{"CD"};
    DovrelStart start;
};

TEST_F(DeleteDialog, ListsTheSelectionSortedWithoutTheParentEntryAndDeletesIt) {
    File("WORK/b.txt");
    File("WORK/A.TXT");
    File("WORK/keep.txt");
    box.MakeDir(Host("WORK/SUB"));
    Start();
    for (const char* name : {"..\\", "b.txt", "A.TXT", "SUB\\"}) Select(name);
    // The order ignores case: by byte value "SUB\" would come before "b.txt". "..\" was selected
    // too but must not be listed, since deleting it would reach for the parent directory.
    EXPECT_EQ(DeleteListed(), (std::vector<std::string>{"A.TXT", "b.txt", "SUB\\"}));
    EXPECT_FALSE(box.Exists(Host("WORK/A.TXT")));
    EXPECT_FALSE(box.Exists(Host("WORK/b.txt")));
    // SUB is empty and goes without a question, which is why no answer is queued here.
    EXPECT_FALSE(box.Exists(Host("WORK/SUB")));
    EXPECT_TRUE(box.Exists(Host("WORK/keep.txt")));
    EXPECT_TRUE(box.Exists(Host("WORK")));
    EXPECT_EQ(FileListRecord("A.TXT"), nullptr);
    EXPECT_NE(FileListRecord("..\\"), nullptr);
}

TEST_F(DeleteDialog, AnItemTakenOffTheListStaysAndLosesItsSelection) {
    File("WORK/A.TXT");
    File("WORK/B.TXT");
    Start();
    Select("A.TXT");
    Select("B.TXT");
    std::vector<std::string> left;
    ASSERT_TRUE(RunDialog(IDM_DELETE, DLG_DELETE, [&](HWND dialog) {
        // The list is sorted, so item 0 is A.TXT. Enter takes it off the list and also clears its
        // selection in the file list, while the file itself stays.
        EnterOnItem(List(dialog), 0);
        left = ListTexts(List(dialog));
        Click(dialog, DID_DELETEGO);
    }));
    EXPECT_EQ(left, std::vector<std::string>{"B.TXT"});
    EXPECT_TRUE(box.Exists(Host("WORK/A.TXT")));
    EXPECT_FALSE(Selected("A.TXT"));
    EXPECT_FALSE(box.Exists(Host("WORK/B.TXT")));
}

TEST_F(DeleteDialog, AnEmptyListBeepsAndCloses) {
    File("WORK/A.TXT");
    Start();
    Select("A.TXT");
    // Empties the record of beeps, so the comparison below sees just those made by this dialog.
    TakeBeeps();
    // Opens the same dialog by the other command, IDT_DELETE, where the remaining tests use
    // IDM_DELETE.
    ASSERT_TRUE(RunDialog(IDT_DELETE, DLG_DELETE, [](HWND dialog) {
        EnterOnItem(List(dialog), 0);
        Click(dialog, DID_DELETEGO);
        // Checked inside the callback, so it is the press of Delete on the empty list that must
        // have closed the dialog, not the end of RunDialog.
        EXPECT_FALSE(WinIsWindowVisible(dialog));
    }));
    EXPECT_EQ(TakeBeeps(), (std::vector<std::pair<ULONG, ULONG>>{{100, 50}}));
    EXPECT_TRUE(box.Exists(Host("WORK/A.TXT")));
}

TEST_F(DeleteDialog, AsksOncePerDirectoryWithContentsAndStopsOnCancel) {
    // Both rounds expect one question, because EMPTY goes unasked and FULL is asked about once
    // although it has a directory with contents inside.
    struct Case {
        const char* what;
        std::vector<ULONG> answers;
        size_t questions;
        bool fullGone, laterGone;
    } cases[] = {
        {"OK deletes the tree", {MBID_OK}, 1, true, true},
        {"Cancel keeps it and stops", {MBID_CANCEL}, 1, false, false},
    };
    File("WORK/zz-later.txt");
    Start();
    for (const Case& c : cases) {
        // The first round deletes all three entries, so they are created anew for the second.
        box.MakeDir(Host("WORK/EMPTY"));
        File("WORK/FULL/in.txt");
        File("WORK/FULL/DEEP/deeper.txt");
        File("WORK/zz-later.txt");
        // The files were made on the host without Dovrel's part in it, so the list has to be read
        // again before their records can be selected.
        AppState.fileList->Clear();
        AppState.fileList->Fill(AppState.attributeFilter);
        // The names sort in this order. EMPTY is handled before the question and is gone even
        // after Cancel, while zz-later.txt comes after it and shows whether the run went on.
        for (const char* name : {"EMPTY\\", "FULL\\", "zz-later.txt"}) Select(name);
        AnswerMessageBoxes(c.answers);
        size_t before = BoxesBefore();
        DeleteListed();
        std::vector<ShownMessageBox> boxes = BoxesSince(before);
        ASSERT_EQ(boxes.size(), c.questions) << c.what;
        EXPECT_EQ(boxes[0].text, "\"FULL\"\nThis Directory contains Files\n and/or other Directories\nwhich may also "
                                 "contain Files.\n\nDo you wish to delete this directory and all of it's contents?")
            << c.what;
        EXPECT_EQ(boxes[0].caption, "WARNING!");
        // The second button of an OK and Cancel box is Cancel, so pressing Enter without reading
        // keeps the tree.
        EXPECT_EQ(boxes[0].style, (ULONG)(MB_OKCANCEL | MB_WARNING | MB_DEFBUTTON2));
        EXPECT_FALSE(box.Exists(Host("WORK/EMPTY"))) << c.what;
        EXPECT_EQ(!box.Exists(Host("WORK/FULL")), c.fullGone) << c.what;
        EXPECT_EQ(!box.Exists(Host("WORK/zz-later.txt")), c.laterGone) << c.what;
    }
}

TEST_F(DeleteDialog, ThreeFilesWithAReadOnlySecondStopAtIt) {
    File("WORK/1.TXT");
    File("WORK/2.TXT");
    File("WORK/3.TXT");
    // The host lets a file be unlinked whatever its own write bit says; the directory's
    // permissions decide. The refusal therefore has to come from the program's handling of the
    // read-only state.
    ASSERT_EQ(chmod(Host("WORK/2.TXT").c_str(), 0444), 0);
    Start();
    for (const char* name : {"1.TXT", "2.TXT", "3.TXT"}) Select(name);
    size_t before = BoxesBefore();
    DeleteListed();
    std::vector<ShownMessageBox> boxes = BoxesSince(before);
    // One box for the whole run: the first failure ends it. 1.TXT is already gone, and 3.TXT is
    // never tried and keeps its selection like 2.TXT.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Access Denied!");
    EXPECT_EQ(boxes[0].caption, "ERROR!");
    EXPECT_FALSE(box.Exists(Host("WORK/1.TXT")));
    EXPECT_TRUE(box.Exists(Host("WORK/2.TXT")));
    EXPECT_TRUE(box.Exists(Host("WORK/3.TXT")));
    EXPECT_EQ(FileListRecord("1.TXT"), nullptr);
    EXPECT_TRUE(Selected("2.TXT"));
    EXPECT_TRUE(Selected("3.TXT"));
}

TEST_F(DeleteDialog, TheDestinationMovesUpOutOfADeletedDirectory) {
    struct Case {
        const char* source;  // listed, with PRO in it
        const char* deleted; // the directory record deleted
        const char* before;  // destination
        const char* after;
    } cases[] = {
        {"C:\\WORK\\", "PRO\\", "C:\\WORK\\PRO\\OUT", "C:\\WORK"},
        {"C:\\WORK\\", "PRO\\", "C:\\WORK\\PRO", "C:\\WORK"},
        {"C:\\WORK\\", "PRO\\", "C:\\WORK\\PROJ\\OUT", "C:\\WORK\\PROJ\\OUT"},
        {"C:\\", "TOP\\", "C:\\TOP\\OUT", "C:\\"},
    };
    Start();
    for (const Case& c : cases) {
        // Earlier rounds have deleted PRO, so the directories are put back before the list is
        // filled.
        File("WORK/PRO/OUT/a.txt");
        File("WORK/PROJ/OUT/b.txt");
        File("TOP/OUT/c.txt");
        // The file list takes the path without its drive, and nullptr for the root. The source
        // path is set to match, since the list and the path are kept separately.
        AppState.fileList->SetDirectory(strcmp(c.source, "C:\\") ? "\\WORK" : nullptr, 3);
        strcpy(AppState.sourcePath, strcmp(c.source, "C:\\") ? "C:\\WORK" : "C:\\");
        AppState.fileList->Fill(AppState.attributeFilter);
        SetDestination(3, c.before);
        Select(c.deleted);
        AnswerMessageBoxes({MBID_OK});
        DeleteListed();
        EXPECT_STREQ(AppState.destinationPath, c.after) << c.before;
        // A search from position 0 only tests how the line begins, so whatever follows the path in
        // the status line does not matter.
        EXPECT_EQ(Text(AppState.statusLine1).rfind(std::string("Destination: ") + c.after, 0), 0u)
            << Text(AppState.statusLine1);
    }
}

TEST_F(DeleteDialog, DeletingTheListedDirectoryFromTheTreeListsItsParent) {
    // The source ends in a backslash as Start expects it, the tree record is named by its path
    // without the drive, and after is the parent that must be listed once the directory is gone.
    struct Case {
        const char* source;
        const char* deleted; // tree record
        const char* after;
    } cases[] = {{"C:\\PRO\\SUB\\", "\\PRO\\SUB", "C:\\PRO"}, {"C:\\TOP\\", "\\TOP", "C:\\"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        File("PRO/SUB/s.txt");
        File("PRO/p.txt");
        File("TOP/t.txt");
        // The first round starts Dovrel on its source. Later rounds find the window open and lead
        // the running program to the next directory.
        if (!AppState.clientWindow) {
            Start(c.source);
        } else {
            // The user enters the directory in the tree.
            strcpy(AppState.sourcePath, c.source);
            // Takes off the last backslash: "C:\TOP\" has 7 characters, so index 6 becomes the end
            // and "C:\TOP" is left.
            AppState.sourcePath[strlen(c.source) - 1] = '\0';
            WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_REFRESHDISPLAY), nullptr);
            // Skipping two characters drops the drive, so "C:\TOP" is passed as "\TOP".
            AppState.fileList->SetDirectory(AppState.sourcePath + 2, 3);
            AppState.fileList->Fill(AppState.attributeFilter);
            PumpMessages();
        }
        // With the focus in the tree, the dialog takes the tree's selection instead of the file
        // list's.
        WinSetFocus(HWND_DESKTOP, AppState.treeContainer);
        FileRecord* r = TreeRecord(c.deleted);
        ASSERT_NE(r, nullptr);
        WinSendMsg(AppState.treeContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_SELECTED));
        AnswerMessageBoxes({MBID_OK});
        std::vector<std::string> listed = DeleteListed();
        // A directory from the tree is listed by its last name without a backslash, "SUB" for
        // \PRO\SUB, unlike one from the file list, which appears as "SUB\".
        EXPECT_EQ(listed, std::vector<std::string>{strrchr(c.deleted, '\\') + 1});
        EXPECT_FALSE(box.Exists(Host(c.deleted + 1)));
        EXPECT_STREQ(AppState.sourcePath, c.after);
        EXPECT_EQ(Text(AppState.filesTitle), c.after);
        EXPECT_EQ(TreeRecord(c.deleted), nullptr);
        EXPECT_EQ(FileListRecord(strrchr(c.deleted, '\\') + 1), nullptr);
    }
}

TEST_F(DeleteDialog, ATreeGoesWithItsLinksHiddenDirectoriesAndDepthButNothingOutsideIt) {
    File("OUTSIDE/keep.txt", "outside bytes");
    File("OUTSIDE/SUB/deep.txt", "deeper");
    File("WORK/DOOMED/.git/objects/ab/cdef", "object");
    File("WORK/DOOMED/.git/HEAD", "ref");
    File("WORK/DOOMED/src/main.cpp", "int main() {}");
    std::string deep = "WORK/DOOMED/deep";
    // Forty nested directories with a file at the bottom, so the deletion has to work its way down
    // before it can remove anything on the way up.
    for (int level = 0; level < 40; ++level) deep += "/L";
    File(deep + "/bottom.txt", "bottom");
    // Following this link would delete what lies in OUTSIDE; the link itself has to go. The next
    // two are a link to nothing and one that leads back to DOOMED.
    ASSERT_EQ(symlink(Host("OUTSIDE").c_str(), Host("WORK/DOOMED/src/to-outside").c_str()), 0);
    ASSERT_EQ(symlink("/nowhere/at/all", Host("WORK/DOOMED/dangling").c_str()), 0);
    ASSERT_EQ(symlink("..", Host("WORK/DOOMED/src/loop").c_str()), 0);
    // Taken before the deletion and compared afterwards, so a loss anywhere in OUTSIDE is noticed,
    // not just that of one file.
    const std::string outside = TreeImage(Host("OUTSIDE"));
    Start();
    Select("DOOMED\\");
    size_t before = BoxesBefore();
    AnswerMessageBoxes({MBID_OK});
    DeleteListed();
    EXPECT_EQ(BoxesSince(before).size(), 1u); // the question, and no failure
    EXPECT_FALSE(box.Exists(Host("WORK/DOOMED")));
    EXPECT_EQ(TreeImage(Host("OUTSIDE")), outside);
}

TEST_F(DeleteDialog, ALinkToADirectoryGoesAsALinkWithoutAQuestion) {
    File("OUTSIDE/keep.txt", "keep");
    Start();
    ASSERT_EQ(symlink(Host("OUTSIDE").c_str(), Host("WORK/LINKED").c_str()), 0);
    // The link was created after the start, so the list is read again to get a record for it.
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    // The link is listed with a backslash like a directory, yet no question is expected although
    // its target has contents, because nothing inside the target is to be deleted.
    Select("LINKED\\");
    size_t before = BoxesBefore();
    DeleteListed();
    EXPECT_TRUE(BoxesSince(before).empty());
    EXPECT_FALSE(box.Exists(Host("WORK/LINKED")));
    EXPECT_EQ(box.ReadFile(Host("OUTSIDE/keep.txt")), "keep");
}

TEST_F(DeleteDialog, WhatATreeKeepsIsReportedOnceWithItsFirstEntry) {
    File("WORK/TREE/A/ro.txt", "read-only");
    File("WORK/TREE/A/b.txt");
    File("WORK/TREE/c.txt");
    ASSERT_EQ(chmod(Host("WORK/TREE/A/ro.txt").c_str(), 0444), 0);
    Start();
    Select("TREE\\");
    size_t before = BoxesBefore();
    AnswerMessageBoxes({MBID_OK});
    DeleteListed();
    std::vector<ShownMessageBox> boxes = BoxesSince(before);
    // The first box is the question, the second the report. Directories A and TREE also stay
    // because of ro.txt, but they are not counted: the report speaks of 1 entry and names the
    // file.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "\"C:\\WORK\\TREE\"\n1 entry in this directory could not be deleted:\n"
                             "C:\\WORK\\TREE\\A\\ro.txt\nAccess Denied!");
    EXPECT_EQ(boxes[1].caption, "ERROR!");
    EXPECT_TRUE(box.Exists(Host("WORK/TREE/A/ro.txt")));
    EXPECT_FALSE(box.Exists(Host("WORK/TREE/A/b.txt")));
    EXPECT_FALSE(box.Exists(Host("WORK/TREE/c.txt")));
    EXPECT_NE(FileListRecord("TREE\\"), nullptr);
}

// A tree that stays because of a read-only file has lost the rest: a source
// or destination directory that went with it moves up to the nearest one
// left, and a listed directory that stays is read again.
TEST_F(DeleteDialog, WhatATreeKeptHoldsTheSourceAndDestinationWhereTheyStillExist) {
    // In the first row OUT and GONE both disappear, so the destination climbs two levels to C:\PRO
    // and the source one. In the second row both directories survive, KEEP because ro.txt holds
    // it, and neither path may move.
    struct Case {
        const char* source; // listed when the tree record PRO is deleted
        const char* destination;
        const char* sourceAfter;
        const char* destinationAfter;
    } cases[] = {
        {"C:\\PRO\\GONE\\", "C:\\PRO\\GONE\\OUT", "C:\\PRO", "C:\\PRO"},
        {"C:\\PRO\\", "C:\\PRO\\KEEP", "C:\\PRO", "C:\\PRO\\KEEP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        File("PRO/KEEP/ro.txt");
        ASSERT_EQ(chmod(Host("PRO/KEEP/ro.txt").c_str(), 0444), 0);
        File("PRO/GONE/OUT/g.txt");
        File("PRO/p.txt");
        if (!AppState.clientWindow) {
            Start(c.source);
        } else {
            strcpy(AppState.sourcePath, c.source);
            AppState.sourcePath[strlen(c.source) - 1] = '\0';
            WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_REFRESHDISPLAY), nullptr);
            AppState.fileList->SetDirectory(AppState.sourcePath + 2, 3);
            AppState.fileList->Fill(AppState.attributeFilter);
            // The title is brought in line with the new source by hand, because this round expects
            // the source to stay and compares the title with it.
            AppState.filesPane->SetTitleText(AppState.sourcePath);
            PumpMessages();
        }
        SetDestination(3, c.destination);
        WinSetFocus(HWND_DESKTOP, AppState.treeContainer);
        FileRecord* r = TreeRecord("\\PRO");
        ASSERT_NE(r, nullptr);
        WinSendMsg(AppState.treeContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_SELECTED));
        size_t before = BoxesBefore();
        AnswerMessageBoxes({MBID_OK});
        DeleteListed();
        ASSERT_EQ(BoxesSince(before).size(), 2u); // the question and what stayed
        EXPECT_TRUE(box.Exists(Host("PRO/KEEP/ro.txt")));
        EXPECT_FALSE(box.Exists(Host("PRO/GONE")));
        EXPECT_STREQ(AppState.sourcePath, c.sourceAfter);
        EXPECT_EQ(Text(AppState.filesTitle), c.sourceAfter);
        EXPECT_STREQ(AppState.destinationPath, c.destinationAfter);
        // Both rounds end with C:\PRO listed. KEEP must still be there, while GONE, p.txt and the
        // g.txt from the old listing would show that the list had not been read again.
        EXPECT_NE(FileListRecord("KEEP\\"), nullptr);
        EXPECT_EQ(FileListRecord("GONE\\"), nullptr);
        EXPECT_EQ(FileListRecord("p.txt"), nullptr);
        EXPECT_EQ(FileListRecord("g.txt"), nullptr);
        // Makes the file writable again, so the next round can write it anew.
        ASSERT_EQ(chmod(Host("PRO/KEEP/ro.txt").c_str(), 0644), 0);
    }
}

// The deletion has to go by the name taken when the dialog was filled. A record pointer kept from
// then would lead to freed memory after the refresh, perhaps to the new record of vital, and the
// wrong file would go.
TEST_F(DeleteDialog, AnEntryThatVanishedWhileListedIsNotFoundAndNothingElseGoes) {
    File("WORK/junk", "junk");
    File("WORK/vital", "vital bytes");
    Start();
    Select("junk");
    size_t before = BoxesBefore();
    ASSERT_TRUE(RunDialog(IDM_DELETE, DLG_DELETE, [&](HWND dialog) {
        // Meanwhile junk goes, and a refresh frees the records and makes new
        // ones, maybe where junk's was.
        unlink(Host("WORK/junk").c_str());
        AppState.fileList->Clear();
        AppState.fileList->Fill(AppState.attributeFilter);
        Click(dialog, DID_DELETEGO);
    }));
    std::vector<ShownMessageBox> boxes = BoxesSince(before);
    ASSERT_EQ(boxes.size(), 1u);
    // junk is still looked for under its own name and reported as missing, which shows that the
    // refreshed list did not change what the dialog was about to delete.
    EXPECT_EQ(boxes[0].text, "File not Found!");
    EXPECT_EQ(box.ReadFile(Host("WORK/vital")), "vital bytes");
    EXPECT_NE(FileListRecord("vital"), nullptr);
}

} // namespace
