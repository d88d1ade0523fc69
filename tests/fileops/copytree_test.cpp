// Directory trees copied whole: hidden directories and links as they are,
// trees deeper than a whole path, refusals into the tree itself by
// identity, and every failure inside a tree counted and named while the
// rest is copied.
#include "platform/pmmsgbox.h"
#include "tests/fileops/copymove_fixture.h"
#include "tests/support/deeptree.h"

#include <algorithm>
#include <pwd.h>
#include <sys/stat.h>

namespace {

// Lays out directory trees on the sandbox host, has Dovrel copy them through the Copy Files
// dialog, and compares source and destination on the host. The host tree is built before Dovrel
// starts so that the first listing shows it; selecting, copying and waiting for the end follow in
// that order, and results are read after the wait because the copy may still be running when the
// dialog closes. Message boxes gathered since the start show which question or failure came up,
// and the selection left behind tells a finished item from a failed one.
class TreeCopy : public CopyMoveTest {
protected:
    // A tree with what a real one holds: a hidden .git, a link to its own
    // parent, a dangling link, a link to a file, nested directories.
    void MakeProjectTree(const std::string& top) {
        box.WriteFile(box.Host('C', top + "/main.c"), "int main;");
        box.WriteFile(box.Host('C', top + "/.git/HEAD"), "ref: main");
        box.WriteFile(box.Host('C', top + "/.git/objects/ab/cdef"), "blob");
        box.WriteFile(box.Host('C', top + "/src/deep/er/x.h"), "x");
        box.MakeDir(box.Host('C', top + "/empty"));
        // The target is relative to src, so the link leads back to the top of the tree. A walk
        // that followed it would go round in circles.
        ASSERT_EQ(symlink("..", box.Host('C', top + "/src/up").c_str()), 0);
        // Nothing is created under this name, so a copy that looked at the target instead of the
        // link would fail here.
        ASSERT_EQ(symlink("../nowhere", box.Host('C', top + "/dangling").c_str()), 0);
        ASSERT_EQ(symlink("main.c", box.Host('C', top + "/main.link").c_str()), 0);
    }
    // Takes the name without the backslash that ends a directory's record in the list: "PROJ\" is
    // selected, "PROJ" is quoted. The wording has to match the program's text to the letter.
    static std::string WarningFor(const char* name) {
        return std::string("\"") + name +
               "\"\nThis Directory may contain Files\n and/or other Directories which may also contain Files.\n\nDo "
               "you "
               "wish to recreate this directory and all of it's contents?";
    }
};

TEST_F(TreeCopy, CopiesHiddenDirectoriesAndLinksExactlyAsTheyAre) {
    MakeProjectTree("DATA/PROJ");
    Start("C:\\DATA", "D:\\");
    Select({"PROJ\\"});
    CopyWith("D:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{WarningFor("PROJ")});
    EXPECT_EQ(Boxes()[0].style, 0x21u);
    // The listing uses lstat and readlink, so links are compared by their target text and a link
    // copied as its contents would show up as a difference.
    EXPECT_EQ(TreeListing(box.Host('D', "PROJ")), TreeListing(box.Host('C', "DATA/PROJ")));
    // The tree holds 7 directories, 4 files and 3 links, 14 entries in all. The lower bound keeps
    // two equal but nearly empty listings from passing.
    EXPECT_GE(TreeListing(box.Host('D', "PROJ")).size(), 12u);
    EXPECT_FALSE(Selected("PROJ\\"));
}

// Z.TXT is selected along with the tree to show that Cancel ends the whole operation and does not
// merely skip PROJ. Both records stay selected because neither was copied.
TEST_F(TreeCopy, ADeclinedWarningCopiesNothingAndStops) {
    MakeProjectTree("DATA/PROJ");
    box.WriteFile(box.Host('C', "DATA/Z.TXT"), "z");
    Start("C:\\DATA", "D:\\");
    Select({"PROJ\\", "Z.TXT"});
    AnswerMessageBoxes({MBID_CANCEL});
    CopyWith("D:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(TreeListing(box.Drive('D')), std::vector<std::string>{});
    EXPECT_TRUE(Selected("PROJ\\") && Selected("Z.TXT"));
}

// The tree pane's selection is what a copy takes when the tree has the
// focus; a copy into the listed directory shows there and in the tree.
TEST_F(TreeCopy, ADirectoryChosenInTheTreePaneIsCopiedWhole) {
    MakeProjectTree("OTHER");
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
    Start("C:\\DATA", "D:\\");
    FileRecord* other = TreeRecord("\\OTHER");
    ASSERT_NE(other, nullptr);
    WinSetFocus(HWND_DESKTOP, AppState.treeContainer);
    // The active pane is set along with the focus, since it decides whose selection the copy
    // takes.
    AppState.activePane = AppState.treeContainer;
    WinSendMsg(AppState.treeContainer, CM_SETRECORDEMPHASIS, other, MPFROM2SHORT(TRUE, CRA_SELECTED));
    // Selected in the pane that is not active, so this file must not be taken along with OTHER.
    Select({"A.TXT"});
    CopyWith("C:\\DATA");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{WarningFor("OTHER")});
    EXPECT_EQ(TreeListing(box.Host('C', "DATA/OTHER")), TreeListing(box.Host('C', "OTHER")));
    // The records of the new directory may arrive after the engine has ended, so messages are
    // pumped until both panes show it.
    EXPECT_TRUE(PumpUntil([] { return Listed("OTHER\\") && TreeRecord("\\DATA\\OTHER"); }));
    EXPECT_FALSE(box.Exists(box.Host('C', "DATA/OTHER/A.TXT")));
}

// One destination for the same source directory; what labels a failing round, and refused chooses
// between a warning followed by a refusal and a warning followed by a copy.
struct IntoCase {
    const char* what;
    const char* destination;
    bool refused;
};

TEST_F(TreeCopy, IntoItselfIsRefusedByIdentityBeforeAnythingIsWritten) {
    box.WriteFile(box.Host('C', "X/FOO/SUB/A.TXT"), "a");
    box.MakeDir(box.Host('C', "X/FOOBAR"));
    // Maps E: to the host directory X/FOO, so E:\SUB and C:\X\FOO\SUB are one directory under two
    // unlike paths. It is set before Start, so the mapping is there when Dovrel comes up.
    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";D=" + box.Drive('D') + ";E=" + box.Host('C', "X/FOO")).c_str(),
           1);
    ASSERT_EQ(symlink(box.Host('C', "X/FOO").c_str(), box.Host('D', "LINK").c_str()), 0);
    // The first four paths reach FOO or its subdirectory, two of them in ways that comparing path
    // texts would miss. The last one begins with the text C:\X\FOO but is a sibling, which a plain
    // prefix comparison would refuse by mistake.
    const IntoCase cases[] = {
        {"its own subdirectory", "C:\\X\\FOO\\SUB", true},
        {"itself", "C:\\X\\FOO", true},
        {"through a link", "D:\\LINK\\SUB", true},
        {"through a second drive letter", "E:\\SUB", true},
        {"a directory whose name begins with its name", "C:\\X\\FOOBAR", false},
    };
    Start("C:\\X", "D:\\");
    for (const IntoCase& c : cases) {
        Select({"FOO\\"});
        // Boxes counts from Start, so the boxes of earlier rounds have to be subtracted.
        const size_t before = Boxes().size();
        CopyWith(c.destination);
        ASSERT_TRUE(WaitForTheEnd()) << c.what;
        if (c.refused) {
            // The warning comes first and is accepted, then the refusal follows as the second box,
            // at index before + 1.
            ASSERT_EQ(Boxes().size(), before + 2) << c.what;
            EXPECT_EQ(Boxes()[before + 1].text, "\"FOO\"\nA directory cannot be copied into itself.") << c.what;
            EXPECT_TRUE(Selected("FOO\\"));
        } else {
            EXPECT_EQ(Boxes().size(), before + 1) << c.what;
            EXPECT_EQ(box.ReadFile(box.Host('C', "X/FOOBAR/FOO/SUB/A.TXT")), "a");
        }
    }
    // Four refused rounds and one real copy later, the source still holds just its two entries, so
    // no refusal left a half-made directory behind.
    EXPECT_EQ(TreeListing(box.Host('C', "X/FOO")), (std::vector<std::string>{"/SUB d", "/SUB/A.TXT f a"}));
}

// The two directories are not merged: IN.TXT never reaches D:\DIR and OLD.TXT stays. The refusal
// concerns DIR alone, so Z.TXT is still copied and loses its selection.
TEST_F(TreeCopy, AnExistingDirectoryOfTheSameNameIsReportedAndTheWalkGoesOn) {
    box.WriteFile(box.Host('C', "DATA/DIR/IN.TXT"), "in");
    box.WriteFile(box.Host('C', "DATA/Z.TXT"), "z");
    box.WriteFile(box.Host('D', "DIR/OLD.TXT"), "old");
    Start("C:\\DATA", "D:\\");
    Select({"DIR\\", "Z.TXT"});
    CopyWith("D:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{WarningFor("DIR"), "Access Denied!"}));
    EXPECT_EQ(TreeListing(box.Drive('D')), (std::vector<std::string>{"/DIR d", "/DIR/OLD.TXT f old", "/Z.TXT f z"}));
    EXPECT_TRUE(Selected("DIR\\"));
    EXPECT_FALSE(Selected("Z.TXT"));
}

TEST_F(TreeCopy, ATreeDeeperThanItsLevelsIsCopiedToTheLimitAndTheRestNamed) {
    std::string deep = "DATA/T";
    // Together with T this makes 102 nested directories, two more than the limit lets through.
    for (int i = 0; i < 101; ++i) deep += "/a";
    box.WriteFile(box.Host('C', deep + "/BOTTOM.TXT"), "b");
    box.WriteFile(box.Host('C', "DATA/T/TOP.TXT"), "t");
    Start("C:\\DATA", "D:\\");
    Select({"T\\"});
    CopyWith("D:\\");
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(Boxes().size(), 2u);
    std::string at = "C:\\DATA\\T";
    // T counts as the first level, so T with 99 directories below it fills the 100 levels, and the
    // one named here, the 100th below T, is refused. It counts as 1 item although it holds another
    // directory and a file.
    for (int i = 0; i < 100; ++i) at += "\\a";
    EXPECT_EQ(Boxes()[1].text,
              "1 item could not be copied:\n\n" + at + ": nested more than 100 levels deep: not copied");
    EXPECT_EQ(Boxes()[1].caption, "ERROR!");
    EXPECT_EQ(box.ReadFile(box.Host('D', "T/TOP.TXT")), "t");
    std::string copied = "T";
    for (int i = 0; i < 99; ++i) copied += "/a";
    EXPECT_TRUE(box.Exists(box.Host('D', copied)));
    EXPECT_FALSE(box.Exists(box.Host('D', copied + "/a")));
    EXPECT_TRUE(Selected("T\\")) << "a tree with failures stays selected";
}

// A destination path that leaves room for the tree's directory but not for
// a name of 200 characters: below the copied directory the copy goes on by
// open directories past the path limit, while a file whose whole target
// path would pass it is refused, never cut.
TEST_F(TreeCopy, BelowTheCopiedDirectoryPathsMayPassTheLimitButATargetIsNeverCut) {
    const std::string longName(200, 'n');
    std::string destination = "OUT";
    const size_t length = CCHMAXPATH - 100; // of the destination's drive path
    // Each round adds a slash and at most 200 letters, which keeps a single name within the host's
    // usual 255 bytes. The 3 stands for "D:\", and the last round adds just what is left, so the
    // loop ends at exactly length.
    while (3 + destination.size() < length)
        destination += "/" + std::string(std::min<size_t>(200, length - 3 - destination.size() - 1), 'd');
    box.MakeDir(box.Host('D', destination));
    box.WriteFile(box.Host('C', "DATA/T/" + longName), "x");
    box.WriteFile(box.Host('C', "DATA/T/s.txt"), "s");
    box.WriteFile(box.Host('C', "DATA/" + longName), "x");
    Start("C:\\DATA", "D:\\");
    std::string os2Destination = "D:\\" + destination;
    std::replace(os2Destination.begin(), os2Destination.end(), '/', '\\');
    ASSERT_EQ(os2Destination.size(), length);
    Select({"T\\"});
    CopyWith(os2Destination);
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{WarningFor("T")});
    EXPECT_EQ(DeepTreeImage(box.Host('D', destination)), "/T d\n/T/" + longName + " f x\n/T/s.txt f s\n");

    // The same long name again, now copied straight into the destination. Its target would have
    // CCHMAXPATH - 100 + 1 + 200 characters, 101 more than CCHMAXPATH, so it is refused although
    // the longer path inside T was accepted.
    Select({longName});
    CopyWith(os2Destination);
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(Boxes().back().text, "Path/Filename Exceeded Maximum Length!");
    EXPECT_TRUE(Selected(longName.c_str()));
    // The newline before the slash ties the search to an entry directly in the destination; the
    // copy inside T begins with /T/ and does not match.
    EXPECT_EQ(DeepTreeImage(box.Host('D', destination)).find("\n/" + longName), std::string::npos);
}

// 52 levels of 200-character names: about 10,500 bytes below the copied
// directory, more than any whole path on the host. Every level is copied,
// the file at the bottom byte for byte (a large one, copied alone), and a
// link to a directory outside the tree as a link, never followed.
TEST_F(TreeCopy, ATreeDeeperThanAWholePathIsCopiedWhole) {
    std::string bytes(3 << 20, '\0');
    // The product alone repeats every 256 bytes. The quotient shifts the pattern every 4093 bytes,
    // so a 4096-byte block written twice or in the wrong place changes the contents.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 131 + i / 4093);
    box.WriteFile(box.Host('C', "OUTSIDE/keep.txt"), "outside");
    box.MakeDir(box.Host('C', "DATA/DEEP"));
    ASSERT_TRUE(MakeDeepTree(box.Host('C', "DATA/DEEP"), 52, bytes, box.Host('C', "OUTSIDE")));
    Start("C:\\DATA", "D:\\");
    Select({"DEEP\\"});
    CopyWith("D:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{WarningFor("DEEP")});
    const std::string copied = DeepTreeImage(box.Host('D', "DEEP"));
    EXPECT_EQ(copied, DeepTreeImage(box.Host('C', "DATA/DEEP")));
    std::string bottom;
    for (int level = 0; level < 52; ++level) {
        bottom += "/#" + std::to_string(level);
        EXPECT_NE(copied.find(bottom + " d\n"), std::string::npos) << "level " << level;
    }
    EXPECT_NE(copied.find(bottom + "/bottom.txt f 3145728 bytes"), std::string::npos);
    EXPECT_NE(copied.find(bottom + "/bottom.link l -> " + box.Host('C', "OUTSIDE") + "\n"), std::string::npos);
    // keep.txt lies in OUTSIDE, so it could appear in the copy only if the link had been followed.
    EXPECT_EQ(copied.find("keep.txt"), std::string::npos);
    EXPECT_FALSE(Selected("DEEP\\"));
}

// The copy runs as nobody, for whom permission bits hold.
TEST_F(TreeCopy, AFileThatCannotBeReadIsNamedAndEverythingElseCopied) {
    struct passwd* nobody = getpwnam("nobody");
    // Root reads files whatever their permission bits say, so the test needs root to prepare the
    // tree and another user to copy it.
    if (geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root to run the copy as nobody";
    MakeProjectTree("DATA/PROJ");
    box.WriteFile(box.Host('C', "DATA/PROJ/src/secret.key"), "secret");
    std::string command = "chown -R nobody " + box.Root() + " && chmod 755 " + box.Root();
    ASSERT_EQ(system(command.c_str()), 0);
    chmod(box.Host('C', "DATA/PROJ/src/secret.key").c_str(), 0);
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    // Giving up root cannot be undone, so it happens in a child, which hands back its findings as
    // one string for the parent to check.
    std::string result = RunInChild([&] {
        // The group has to go first: once the user is no longer root, setgid would be refused.
        if (setgid(gid) != 0 || setuid(uid) != 0) return std::string("no setuid");
        start.profileTexts["DSource"] = "C:\\DATA\\";
        start.profileTexts["DDestination"] = "D:\\";
        if (StartDovrelForTest(box, start) != 0 || !WaitForStartupTask()) return std::string("no start");
        PlatformSetDialogHook(AnswerDialog);
        Select({"PROJ\\"});
        CopyWith("D:\\");
        if (!WaitForTheEnd()) return std::string("no end");
        std::string out;
        // Start was not used here, so boxesBefore is unset; the whole list is read and boxes that
        // begin with "Can't find" are left out by their text.
        for (const ShownMessageBox& b : ShownMessageBoxes())
            if (b.text.rfind("Can't find", 0) != 0) out += b.text + "|";
        out += Selected("PROJ\\") ? "selected" : "not selected";
        return out;
    });
    EXPECT_EQ(result, WarningFor("PROJ") +
                          "|1 item could not be copied:\n\nC:\\DATA\\PROJ\\src\\secret.key: Access Denied!|selected");
    std::vector<std::string> expected = TreeListing(box.Host('C', "DATA/PROJ"));
    // The parent is still root and can read the file despite its mode 0, so the expected listing
    // has this exact line to take out.
    expected.erase(std::find(expected.begin(), expected.end(), "/src/secret.key f secret"));
    std::vector<std::string> copied = TreeListing(box.Host('D', "PROJ"));
    EXPECT_EQ(copied, expected);
}

} // namespace
