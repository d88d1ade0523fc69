// Unzip Zip File, Unzip to New Dir and Test Zip File on a started Dovrel:
// with the host's unzip the files they make, with the argument-dump program
// as the unarchiver the exact arguments, and hostile archives that must
// write nothing outside their target.
#include "platform/proc/console_p.h"
#include "tests/archive/archive_fixture.h"

#include <sys/stat.h>

using namespace archive_test;

namespace {

// True also when no console is open at all, for instance before the unarchiver has started. A wait
// on this alone could end too early, so each caller pairs it with a sign that the program ran: a
// file it makes, or an open console.
bool NoConsoleRuns() {
    for (HAPP app : OpenConsoles())
        if (ConsoleStatus(app) == "Running") return false;
    return true;
}

} // namespace

// No UnArchiverParms is set here, so the extraction runs with the parameters Dovrel starts with;
// "sub/b.txt" must then arrive as plain "b.txt". The member with a line break in its name shows
// that such a name survives unchanged.
TEST_F(ArchiveRun, UnzipExtractsIntoTheDestinationWithTheUsersParameters) {
    WriteZipFile(Docs("DATA.ZIP"), {{"a.txt", "a"}, {"sub/b.txt", "b"}, {"nl\nname", "nl"}});
    Start();
    Select("DATA.ZIP");
    VKey(VK_F3);
    // b.txt can exist while the unarchiver is still writing the member after it, so the wait also
    // asks that no console runs before the contents are compared.
    ASSERT_TRUE(PumpUntil([&] { return box.Exists(Out("b.txt")) && NoConsoleRuns(); }));
    EXPECT_EQ(box.ReadFile(Out("a.txt")), "a");
    EXPECT_EQ(box.ReadFile(Out("nl\nname")), "nl") << "names are kept exactly";
    EXPECT_FALSE(box.Exists(Out("sub"))) << "-j drops the folders";
    EXPECT_FALSE(Selected("DATA.ZIP"));
}

// Only the last extension is taken off for the folder's name: "ARC.V2.ZIP" makes ARC.V2, and
// "ARC", which has none, makes ARC. The member "in/a.txt" lands directly in the new folder, as its
// own folder is dropped.
TEST_F(ArchiveRun, UnzipToNewDirMakesTheFolderNamedAfterTheZipFile) {
    WriteZipFile(Docs("ARC"), {{"in/a.txt", "a"}});
    WriteZipFile(Docs("ARC.V2.ZIP"), {{"b.txt", "b"}});
    Start();
    // Each extraction ends (and the main window deselects its zip file)
    // before the next is chosen.
    for (const auto& step : {std::pair{"ARC", "ARC/a.txt"}, std::pair{"ARC.V2.ZIP", "ARC.V2/b.txt"}}) {
        const char* zip = step.first;
        const char* made = step.second;
        Select(zip);
        VKey(VK_F3, KC_SHIFT);
        ASSERT_TRUE(PumpUntil([&] { return box.Exists(Out(made)) && !Selected(zip); })) << zip;
    }
    EXPECT_EQ(box.ReadFile(Out("ARC.V2/b.txt")), "b");
}

TEST_F(ArchiveRun, UnzipToNewDirIntoAnExistingFolderSaysSoAndExtractsNothing) {
    WriteZipFile(Docs("ARC.ZIP"), {{"a.txt", "a"}});
    box.MakeDir(Out("ARC"));
    Start();
    Select("ARC.ZIP");
    // Counted before the key is pressed, so that WaitForBox waits for a new box and is not
    // satisfied by one shown earlier.
    size_t before = ShownMessageBoxes().size();
    VKey(VK_F3, KC_SHIFT);
    ASSERT_TRUE(WaitForBox(before));
    const ShownMessageBox& said = ShownMessageBoxes().back();
    EXPECT_EQ(said.text, "Can't Create Directory for file name\n\"ARC\"\nIt may already exist!");
    EXPECT_EQ(said.caption, "ERROR!");
    EXPECT_EQ(said.style, MB_OK | MB_ERROR);
    // That a file is not made can only be seen after a while: the pause and the pumped messages
    // give a wrongly started extraction time to write a.txt.
    DosSleep(200);
    PumpMessages();
    EXPECT_FALSE(box.Exists(Out("ARC/a.txt")));
}

// A zip file the unarchiver cannot read is extracted all the same, with
// folders dropped and kept alike (the names listed first then are none):
// its console stays open with the unarchiver's words and its exit status.
class DamagedZip : public ArchiveRun, public ::testing::WithParamInterface<const char*> {};

// Runs once with "-j" and once with "-o", and both must end alike: one console with exit status 9
// that names the zip file, and no temporary file left behind.
TEST_P(DamagedZip, UnzipLeavesItsConsoleOpenWithTheUnarchiversWordsAndExitStatus) {
    box.WriteFile(Docs("BAD.ZIP"), "this is no zip file at all");
    start.profileTexts["UnArchiverParms"] = GetParam();
    Start();
    Select("BAD.ZIP");
    VKey(VK_F3);
    // The count is needed because NoConsoleRuns is already true before the console opens.
    ASSERT_TRUE(PumpUntil([] { return OpenConsoles().size() == 1 && NoConsoleRuns(); }));
    HAPP console = OpenConsoles()[0];
    EXPECT_EQ(ConsoleStatus(console), "Ended with exit status 9");
    EXPECT_NE(ConsoleText(console).find("BAD.ZIP"), std::string::npos) << ConsoleText(console);
    EXPECT_EQ(TemporaryFiles(box), 0u);
}

INSTANTIATE_TEST_SUITE_P(FoldersDroppedAndKept, DamagedZip, ::testing::Values("-j", "-o"));

// The unarchiver's parameters as the argument-dump program gets them.
TEST(UnzipArguments, UserParametersTargetsAndTheTestAreWrittenExactly) {
    struct Case {
        const char* what;
        const char* parameters;
        const char* destination;
        USHORT key, modifiers;
        std::vector<std::string> expected; // "@ZIP" the zip file, "@C" the drive C folder
    };
    // Parameters without a hyphen get one, so "o" becomes "-o" and empty ones become a lone "-". A
    // drive root is passed without a trailing slash: "C:\" is expected as "@C", not "@C/". The
    // test passes neither the user's parameters nor a destination.
    const Case cases[] = {
        {"o without a hyphen", "o", "C:\\OUT", VK_F3, 0, {"-o", "-^", "@ZIP", "-d", "@C/OUT"}},
        {"-o", "-o", "C:\\OUT", VK_F3, 0, {"-o", "-^", "@ZIP", "-d", "@C/OUT"}},
        {"none", "", "C:\\OUT", VK_F3, 0, {"-", "-^", "@ZIP", "-d", "@C/OUT"}},
        {"a drive root", "-j", "C:\\", VK_F3, 0, {"-j", "-^", "@ZIP", "-d", "@C"}},
        {"the test", "-j", "C:\\OUT", VK_F4, 0, {"-tM", "@ZIP"}},
    };
    for (const Case& c : cases) {
        // Each case starts Dovrel afresh in a child process with a sandbox of its own. Only the
        // returned string comes back, so a failed start shows up as "no start" in the comparison
        // below.
        std::string seen = RunInChild([&] {
            Sandbox box("CD");
            ProgramStandIns programs(box);
            programs.Add("unzip");
            box.MakeDir(box.Host('C', "OUT"));
            box.WriteFile(box.Host('D', "DOCS/MY ZIP.ZIP"), "");
            DovrelStart start;
            start.profileTexts["DSource"] = "D:\\DOCS";
            start.profileTexts["DDestination"] = c.destination;
            start.profileTexts["UnArchiverParms"] = c.parameters;
            if (StartDovrelForTest(box, start) != 0 || !WaitForStartupTask()) return std::string("no start");
            Select("MY ZIP.ZIP");
            VKey(c.key, c.modifiers);
            // A keeping extraction first lists the names ("-Z1").
            PumpUntil([&] {
                // The emptiness check has to come before the look at the first argument. If the
                // wait runs out, the comparison fails and shows the arguments recorded so far.
                return programs.Dumped("unzip") && !programs.Arguments("unzip").empty() &&
                       programs.Arguments("unzip")[0] != "-Z1";
            });
            std::string got;
            for (std::string a : programs.Arguments("unzip")) {
                // The sandbox's host paths are replaced by marks so that the table can hold fixed
                // texts. The brackets keep the borders between arguments visible: "[a b]" differs
                // from "[a][b]".
                if (a == box.Host('D', "DOCS/MY ZIP.ZIP")) a = "@ZIP";
                if (a.rfind(box.Drive('C'), 0) == 0) a = "@C" + a.substr(box.Drive('C').size());
                got += "[" + a + "]";
            }
            return got;
        });
        std::string expected;
        for (const std::string& a : c.expected) expected += "[" + a + "]";
        EXPECT_EQ(seen, expected) << c.what;
    }
}

TEST_F(ArchiveRun, TestZipFileLeavesItsConsoleOpenWithTheResult) {
    WriteZipFile(Docs("GOOD.ZIP"), {{"a.txt", "a"}});
    Start();
    Select("GOOD.ZIP");
    VKey(VK_F4);
    ASSERT_TRUE(PumpUntil([] { return !OpenConsoles().empty() && NoConsoleRuns(); }));
    HAPP test = OpenConsoles()[0];
    EXPECT_EQ(ConsoleStatus(test), "Ended with exit status 0");
    EXPECT_NE(ConsoleText(test).find("No errors detected"), std::string::npos) << ConsoleText(test);
}

// The beep, 1000 Hz for 100 ms, must have come by the time VKey returns, as nothing waits for it
// afterwards.
TEST_F(ArchiveRun, TestZipFileThatCannotStartBeeps) {
    WriteZipFile(Docs("GOOD.ZIP"), {{"a.txt", "a"}});
    start.profileTexts["UnArchiver"] = "NOSUCH.EXE";
    Start();
    RecordBeeps();
    Select("GOOD.ZIP");
    VKey(VK_F4);
    EXPECT_EQ(Beeps(), (std::vector<std::pair<ULONG, ULONG>>{{1000, 100}}));
}

TEST_F(ArchiveRun, AHostileArchiveWritesNothingOutsideItsTarget) {
    // At 300 bytes the name is longer than the 255 that common Linux file systems allow. It stands
    // before ok.txt, whose arrival shows that the unarchiver got past it.
    std::string longName(300, 'n');
    WriteZipFile(
        Docs("HOSTILE.ZIP"),
        {{"../e", "dots"}, {"/abs/e", "absolute"}, {longName, "long"}, {"esc\x1b[31mred", "escape"}, {"ok.txt", "ok"}});
    // "-o" keeps the members' folders, so that ".." and the leading slash matter; "-j" would drop
    // them along with the folders.
    start.profileTexts["UnArchiverParms"] = "-o";
    Start();
    Select("HOSTILE.ZIP");
    VKey(VK_F3);
    ASSERT_TRUE(PumpUntil([&] { return box.Exists(Out("ok.txt")) && NoConsoleRuns(); }));
    EXPECT_EQ(box.ReadFile(Out("e")), "dots") << "the unarchiver drops the \"..\"";
    EXPECT_EQ(box.ReadFile(Out("abs/e")), "absolute") << "and the leading slash";
    EXPECT_EQ(box.ReadFile(Out("esc\x1b[31mred")), "escape");
    // The target is C:\OUT, so a ".." that was followed would put the file in the drive's root
    // folder, and an absolute name would put it in the host's own /abs.
    EXPECT_FALSE(box.Exists(box.Drive('C') + "/e"));
    EXPECT_FALSE(box.Exists("/abs/e"));
}

TEST_F(ArchiveRun, ASecondArchiveGoingThroughALinkOfTheFirstIsRefused) {
    std::string outside = box.Root() + "/outside";
    box.MakeDir(outside);
    // The third value makes the member a symbolic link with the second as its target, as the
    // S_ISLNK check below confirms.
    WriteZipFile(Docs("FIRST.ZIP"), {{"link", outside, true}});
    WriteZipFile(Docs("SECOND.ZIP"), {{"link/pwn.txt", "pwned"}, {"fine.txt", "fine"}});
    start.profileTexts["UnArchiverParms"] = "-o";
    Start();
    Select("FIRST.ZIP");
    VKey(VK_F3);
    struct stat st;
    // lstat looks at the link itself, where stat would follow it to the outside folder.
    ASSERT_TRUE(PumpUntil([&] { return lstat(Out("link").c_str(), &st) == 0 && NoConsoleRuns(); }));
    ASSERT_TRUE(S_ISLNK(st.st_mode));
    size_t before = ShownMessageBoxes().size();
    Select("SECOND.ZIP");
    VKey(VK_F3);
    ASSERT_TRUE(WaitForBox(before));
    EXPECT_EQ(ShownMessageBoxes().back().caption, "UnZip Error!");
    EXPECT_NE(ShownMessageBoxes().back().text.find("link/pwn.txt"), std::string::npos);
    // Time for an extraction that went ahead in spite of the box to write its files, before their
    // absence is checked.
    DosSleep(300);
    PumpMessages();
    EXPECT_FALSE(box.Exists(outside + "/pwn.txt"));
    EXPECT_FALSE(box.Exists(Out("fine.txt"))) << "nothing of the archive is extracted";
}
