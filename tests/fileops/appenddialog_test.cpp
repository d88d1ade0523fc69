// Append Files, driven as its user drives it: the sources in alphabetical
// order behind their separator lines, a new and an existing target, a
// listed file made the target, the sources deleted or kept, a drive root as
// destination, and what must never be written: a file onto itself, a
// directory, a target past 4 GiB reached by a 32-bit position.
#include "app/AppState.h"
#include "panels/FileList.h"
#include "panels/StatusArea.h"
#include "platform/pmcnr.h"
#include "platform/pmdlg.h"
#include "resources/dvIDs.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

HWND List(HWND dialog) { return WinWindowFromID(dialog, DID_APPENDLIST); }

// The exact text written before each source, the first one included. It begins with two line ends,
// so a file without a final newline, such as "alpha", still ends its line before the separator.
std::string Separator(const std::string& name) { return "\n\n+-+-+-+-+-" + name + "-+-+-+-+-+\n"; }

class AppendDialog : public ::testing::Test {
protected:
    // Dovrel lists C:\WORK, which is also the destination.
    void Start(const char* source = "C:\\WORK\\") {
        // The folder must exist before Dovrel starts, because DSource names it as the directory to
        // list. Files a test makes before Start are in the first listing; later ones need Refill.
        box.MakeDir(Host("WORK"));
        start.profileTexts["DSource"] = source;
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
        WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
        PumpMessages();
        // Takes the destination from the listed directory, so Start("C:\\") moves both to the
        // root.
        SetDestination(AppState.sourceDrive, AppState.sourcePath);
    }
    // Runs after a failed ASSERT too, and while box and start still exist.
    void TearDown() override { CloseDovrelForTest(); }
    void File(const std::string& path, const std::string& text) { box.WriteFile(Host(path), text); }
    std::string Host(const std::string& path) const { return box.Host('C', path); }
    std::string Read(const std::string& path) const { return box.ReadFile(Host(path)); }
    static void Refill() {
        // Lists the directory anew, so files written since the last listing get records that
        // Select can find.
        AppState.fileList->Clear();
        AppState.fileList->Fill(AppState.attributeFilter);
    }
    static void Select(const char* name) {
        // Directory records carry a final backslash, as in "SUB\\". A failed assertion here leaves
        // only this function, not the test.
        FileRecord* r = FileListRecord(name);
        ASSERT_NE(r, nullptr) << name;
        // Adds to the selection and leaves the other records as they are, so several calls select
        // several files.
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_SELECTED));
    }
    static bool Selected(const char* name) {
        FileRecord* r = FileListRecord(name);
        // A name without a record counts as not selected, which the deletion test relies on.
        return r && (r->core.flRecordAttr & CRA_SELECTED);
    }
    // Opens the dialog, optionally types a target and checks the box, and
    // presses Append; answers the list and the target the dialog showed.
    struct Seen {
        std::vector<std::string> listed;
        std::string target;
    };
    static Seen AppendListed(const char* typedTarget = nullptr, bool deleteSources = false) {
        Seen seen;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(RunDialog(IDM_APPEND, DLG_APPEND, [&](HWND dialog) {
            seen.listed = ListTexts(List(dialog));
            // Read before anything is typed, so this is the target the dialog proposes.
            seen.target = ItemText(dialog, DID_APPENDTARGET);
            if (typedTarget) WinSetDlgItemText(dialog, DID_APPENDTARGET, typedTarget);
            // Set in both directions, so the outcome doesn't hang on the state in which the dialog
            // opens.
            Check(dialog, DID_APPENDDELETE, deleteSources);
            Click(dialog, DID_APPENDGO);
        }));
        return seen;
    }
    // The record of shown boxes keeps growing through a test. The count taken before a step marks
    // where BoxesSince begins to copy: with 2 before and 3 after, it returns just the third.
    size_t BoxesBefore() const { return ShownMessageBoxes().size(); }
    static std::vector<ShownMessageBox> BoxesSince(size_t before) {
        const auto& all = ShownMessageBoxes();
        return std::vector<ShownMessageBox>(all.begin() + before, all.end());
    }

    Sandbox box{"CD"};
    DovrelStart start;
};

TEST_F(AppendDialog, AppendsInAlphabeticalOrderToANewAndToAnExistingTarget) {
    struct Case {
        const char* what;
        const char* before; // the target's contents, or null for none
    } cases[] = {{"new target", nullptr}, {"existing target", "what was there\n"}};
    File("WORK/B.TXT", "beta\n");
    File("WORK/A.TXT", "alpha");
    Start();
    for (const Case& c : cases) {
        // Removes what the previous round wrote. In the first round there is nothing to remove,
        // and the failure is ignored.
        unlink(Host("WORK/DVappend.txt").c_str());
        if (c.before) File("WORK/DVappend.txt", c.before);
        Refill();
        // Selected in reverse order, so that the listing below shows the dialog's sorting and not
        // the order of selection.
        Select("B.TXT");
        Select("A.TXT");
        Seen seen = AppendListed();
        EXPECT_EQ(seen.listed, (std::vector<std::string>{"A.TXT", "B.TXT"})) << c.what;
        EXPECT_EQ(seen.target, "C:\\WORK\\DVappend.txt") << c.what;
        EXPECT_EQ(Read("WORK/DVappend.txt"),
                  std::string(c.before ? c.before : "") + Separator("A.TXT") + "alpha" + Separator("B.TXT") + "beta\n")
            << c.what;
        EXPECT_EQ(Read("WORK/A.TXT"), "alpha");
        EXPECT_EQ(Read("WORK/B.TXT"), "beta\n");
        // A successful append takes the selection off its sources, though the files stay.
        EXPECT_FALSE(Selected("A.TXT")) << c.what;
        EXPECT_FALSE(Selected("B.TXT")) << c.what;
        // The cursor comes back by a task of its own.
        EXPECT_TRUE(PumpUntil([] { return CursoredFileName() == "DVappend.txt"; }))
            << c.what << ": " << CursoredFileName();
    }
}

TEST_F(AppendDialog, ADoubleClickedFileBecomesTheTargetAndLeavesTheList) {
    File("WORK/A.TXT", "a");
    File("WORK/B.TXT", "b");
    File("WORK/C.TXT", "c");
    Start();
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) Select(name);
    std::vector<std::string> left;
    std::string target;
    ASSERT_TRUE(RunDialog(IDM_APPEND, DLG_APPEND, [&](HWND dialog) {
        // Items count from 0, so this is B.TXT. It has to leave the list on becoming the target,
        // or it would be appended to itself.
        EnterOnItem(List(dialog), 1);
        left = ListTexts(List(dialog));
        target = ItemText(dialog, DID_APPENDTARGET);
        Click(dialog, DID_APPENDGO);
    }));
    EXPECT_EQ(left, (std::vector<std::string>{"A.TXT", "C.TXT"}));
    EXPECT_EQ(target, "C:\\WORK\\B.TXT");
    EXPECT_EQ(Read("WORK/B.TXT"), "b" + Separator("A.TXT") + "a" + Separator("C.TXT") + "c");
    // The proposed name was replaced, so no file of that name may appear.
    EXPECT_FALSE(box.Exists(Host("WORK/DVappend.txt")));
}

TEST_F(AppendDialog, TheSourcesGoOnlyWhenAskedAndTheirRecordsWithThem) {
    struct Case {
        bool deleteSources;
    } cases[] = {{false}, {true}};
    Start();
    for (const Case& c : cases) {
        // Both rounds start with the same two files, newly listed and selected, and differ only in
        // the check box.
        File("WORK/A.TXT", "a");
        File("WORK/B.TXT", "b");
        Refill();
        Select("A.TXT");
        Select("B.TXT");
        AppendListed("C:\\OUT.TXT", c.deleteSources);
        EXPECT_EQ(box.Exists(Host("WORK/A.TXT")), !c.deleteSources);
        EXPECT_EQ(box.Exists(Host("WORK/B.TXT")), !c.deleteSources);
        // The record must share the file's fate: a file that is kept stays listed, a deleted one
        // leaves no entry behind.
        EXPECT_EQ(FileListRecord("A.TXT") != nullptr, !c.deleteSources);
        EXPECT_FALSE(Selected("A.TXT"));
    }
    // Both rounds write to the same target, which is never removed in between. The second round
    // therefore adds its two sections behind those of the first.
    EXPECT_EQ(Read("OUT.TXT"), Separator("A.TXT") + "a" + Separator("B.TXT") + "b" + Separator("A.TXT") + "a" +
                                   Separator("B.TXT") + "b");
}

TEST_F(AppendDialog, WithTheDestinationAtADriveRootTheTargetIsInThatRoot) {
    File("A.TXT", "root file");
    Start("C:\\");
    Select("A.TXT");
    Seen seen = AppendListed();
    // The root's path already ends in a backslash, so the name must follow without a second one.
    EXPECT_EQ(seen.target, "C:\\DVappend.txt");
    EXPECT_EQ(Read("DVappend.txt"), Separator("A.TXT") + "root file");
    EXPECT_TRUE(PumpUntil([] { return CursoredFileName() == "DVappend.txt"; }));
}

TEST_F(AppendDialog, AnEmptyListBeepsAndWritesNothing) {
    File("WORK/A.TXT", "a");
    Start();
    Select("A.TXT");
    // Discards earlier beeps, so the comparison below sees those of the dialog alone.
    TakeBeeps();
    ASSERT_TRUE(RunDialog(IDT_APPEND, DLG_APPEND, [](HWND dialog) {
        // Making the single listed file the target empties the list. The target is then set to a
        // new name, so a write in spite of the empty list would leave a file to find.
        EnterOnItem(List(dialog), 0);
        WinSetDlgItemText(dialog, DID_APPENDTARGET, "C:\\WORK\\OUT.TXT");
        Click(dialog, DID_APPENDGO);
    }));
    EXPECT_EQ(TakeBeeps(), (std::vector<std::pair<ULONG, ULONG>>{{100, 50}}));
    EXPECT_FALSE(box.Exists(Host("WORK/OUT.TXT")));
}

TEST_F(AppendDialog, AFileIsNeverAppendedToItself) {
    // D: is a second letter for C:'s folder.
    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";D=" + box.Drive('C')).c_str(), 1);
    File("WORK/A.TXT", "only copy");
    File("WORK/B.TXT", "b");
    Start();
    // The link is made after the start and enters the listing with the Refill in the loop.
    ASSERT_EQ(symlink(Host("WORK/A.TXT").c_str(), Host("WORK/LINK.TXT").c_str()), 0);
    struct Case {
        // Three names for one file: its own path, a link to it and a second drive letter.
        // Comparing the path texts would catch just the first.
        const char* target;
    } cases[] = {{"C:\\WORK\\A.TXT"}, {"C:\\WORK\\LINK.TXT"}, {"D:\\WORK\\A.TXT"}};
    for (const Case& c : cases) {
        Refill();
        Select("A.TXT");
        Select("B.TXT");
        size_t first = BoxesBefore();
        AppendListed(c.target);
        std::vector<ShownMessageBox> boxes = BoxesSince(first);
        ASSERT_EQ(boxes.size(), 1u) << c.target;
        // The box names the source as it is listed, whichever name the target was given by.
        EXPECT_EQ(boxes[0].text, "\"C:\\WORK\\A.TXT\"\nis the target file itself; a file cannot be appended to "
                                 "itself.\nNothing was appended.");
        EXPECT_EQ(Read("WORK/A.TXT"), "only copy") << c.target;
        // B.TXT is an acceptable source, yet the refusal covers the whole append, so the target
        // doesn't get its text either.
        EXPECT_EQ(Read("WORK/B.TXT"), "b") << c.target;
    }
}

TEST_F(AppendDialog, ADirectoryAmongTheSourcesIsRefusedBeforeAnythingIsWritten) {
    File("WORK/A.TXT", "a");
    box.MakeDir(Host("WORK/SUB"));
    Start();
    Select("A.TXT");
    Select("SUB\\");
    size_t first = BoxesBefore();
    AppendListed();
    std::vector<ShownMessageBox> boxes = BoxesSince(first);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\"C:\\WORK\\SUB\"\nis a directory; only files can be appended.\nNothing was appended.");
    // A.TXT sorts before SUB, so an append that checked each source only on reaching it would
    // already have created the target.
    EXPECT_FALSE(box.Exists(Host("WORK/DVappend.txt")));
}

TEST_F(AppendDialog, ATargetOfFiveGibibytesGrowsAtItsEnd) {
    File("WORK/A.TXT", "tail bytes");
    Start();
    // 5 GiB is 5,368,709,120 bytes, past the 4,294,967,296 that 32 bits can count. A position cut
    // to 32 bits would land at 1 GiB, inside the file. The LL is needed because the shift
    // overflows a 32-bit int.
    const off_t big = 5LL << 30;
    int fd = open(Host("WORK/BIG.IMG").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Extends the file without writing data, so on a file system with sparse files it takes hardly
    // any room.
    ASSERT_EQ(ftruncate(fd, big), 0);
    close(fd);
    Refill();
    Select("A.TXT");
    size_t first = BoxesBefore();
    AppendListed("C:\\WORK\\BIG.IMG");
    EXPECT_TRUE(BoxesSince(first).empty());
    const std::string added = Separator("A.TXT") + "tail bytes";
    struct stat st;
    ASSERT_EQ(stat(Host("WORK/BIG.IMG").c_str(), &st), 0);
    // The growth is 38 bytes: 28 for the separator with its name and line ends, 10 for the text.
    // An overwrite in the middle would leave the size at 5 GiB.
    EXPECT_EQ(st.st_size, big + (off_t)added.size());
    fd = open(Host("WORK/BIG.IMG").c_str(), O_RDONLY);
    std::string tail(added.size(), '\0');
    // Reads from the old end, where the added text must begin.
    ASSERT_EQ(pread(fd, tail.data(), tail.size(), big), (ssize_t)tail.size());
    close(fd);
    EXPECT_EQ(tail, added);
}

TEST_F(AppendDialog, ASourceThatCannotBeDeletedIsReportedAndKeepsItsRecord) {
    File("WORK/A.TXT", "a");
    File("WORK/RO.TXT", "read-only");
    // On the host, deleting a file depends on the rights of its directory, so mode 0444 alone
    // wouldn't prevent it. The refusal comes from the read-only attribute that Dovrel sees in this
    // mode.
    ASSERT_EQ(chmod(Host("WORK/RO.TXT").c_str(), 0444), 0);
    Start();
    Select("A.TXT");
    Select("RO.TXT");
    size_t first = BoxesBefore();
    AppendListed("C:\\OUT.TXT", true);
    std::vector<ShownMessageBox> boxes = BoxesSince(first);
    // A.TXT is deleted without a word; the one box is for the file that stayed.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\"C:\\WORK\\RO.TXT\"\nwas appended but could not be deleted:\nAccess Denied!");
    // The read-only source is still appended in full, since only its deletion fails.
    EXPECT_EQ(Read("OUT.TXT"), Separator("A.TXT") + "a" + Separator("RO.TXT") + "read-only");
    EXPECT_FALSE(box.Exists(Host("WORK/A.TXT")));
    EXPECT_EQ(FileListRecord("A.TXT"), nullptr);
    EXPECT_TRUE(box.Exists(Host("WORK/RO.TXT")));
    EXPECT_NE(FileListRecord("RO.TXT"), nullptr);
}

} // namespace
