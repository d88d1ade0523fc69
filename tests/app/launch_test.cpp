// Program launching on a started Dovrel, driven by keys and notifications:
// the editor, viewers by extension, files that run themselves, the search
// tool, user programs, printing, desktop objects and the end of started
// programs. The argument-dump program stands in for every program started.
#include "app/AppState.h"
#include "panels/FileList.h"
#include "platform/dosdrive.h"
#include "platform/dosthread.h"
#include "platform/pmcnr.h"
#include "platform/pmmsgbox.h"
#include "platform/pmstartapp.h"
#include "platform/proc/console_p.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/standins.h"
#include "tests/support/wait.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ---- Driving the program --------------------------------------------------------------

// A key as the keyboard gives it: to the focus window, turned into a
// command by the frame's accelerator table in the message loop.
void Key(USHORT fs, USHORT ch, USHORT vk) {
    // With no window holding the focus, the key goes to the client window, so that it still enters
    // the message loop.
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // Posted rather than sent: a sent WM_CHAR would go straight to the window procedure and miss
    // the accelerator translation that the loop does on fetching a message.
    WinPostMsg(focus ? focus : AppState.clientWindow, WM_CHAR, MPFROMSH2CH(fs | KC_SCANCODE, 1, 0),
               MPFROM2SHORT(ch, vk));
    // Handling the queue here lets a caller look at the outcome as soon as the key call returns,
    // as the desktop object test does with the launcher file.
    PumpMessages();
}
// The virtual key travels in the second half of the last parameter and the character stays 0.
// VKey(VK_F11, KC_SHIFT) thus gives Shift+F11.
void VKey(USHORT vk, USHORT modifiers = 0) { Key(KC_VIRTUALKEY | modifiers, 0, vk); }
// The reverse of VKey: the character is filled in and the virtual key stays 0, so Alt('1') matches
// a character accelerator.
void Alt(char c) { Key(KC_CHAR | KC_ALT, (USHORT)c, 0); }

// Adds the record to the selection and leaves other selected records as they are, so a test that
// needs a single selection must clear the earlier one itself.
void Select(const char* name) {
    FileRecord* r = FileListRecord(name);
    // A fatal assertion leaves only this function. The calling test goes on without a selection,
    // with the failure already recorded.
    ASSERT_NE(r, nullptr) << name;
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_SELECTED));
}

// Answers false for a name that is not in the list as well as for a record that is not selected.
bool Selected(const char* name) {
    FileRecord* r = FileListRecord(name);
    return r && (r->core.flRecordAttr & CRA_SELECTED);
}

// Enter on a record of the file list: the cursor on it, then the key.
void Enter(const char* name) {
    FileRecord* r = FileListRecord(name);
    ASSERT_NE(r, nullptr) << name;
    // The container gets the focus first and the cursor next, because Enter acts on the record
    // with the cursor. No selection emphasis is set here.
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_CURSORED));
    // Addressed to the container itself instead of to whichever window has the focus, unlike Key.
    WinPostMsg(AppState.fileContainer, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_SCANCODE, 1, 0),
               MPFROM2SHORT(0, VK_NEWLINE));
    PumpMessages();
}

// Drives count from 1 for A, so the source drive D: is 4.
ULONG DefaultDrive() {
    ULONG drive = 0, map = 0;
    DosQueryCurrentDisk(&drive, &map);
    return drive;
}

// ---- The edge cases, one table --------------------------------------------------------

// Files live in D:\DOCS, the source directory; the start-up directory is
// C:\. "@NAME" in an expected argument stands for NAME's host path there.
struct EdgeCase {
    // Printed with each failed expectation, since all cases share one test.
    const char* what;
    // Pairs of extension and program. A vector keeps their order, which matters because the first
    // pair is entry 0, the fallback for files without a matching entry.
    std::vector<std::pair<std::string, std::string>> viewers; // none: the built-in table
    std::map<std::string, std::string> texts;                 // profile texts
    std::vector<std::string> files;                           // in D:\DOCS; "NAME\" a directory
    std::vector<std::string> runnable;                        // programs of this host in D:\DOCS
    std::vector<std::string> onPath;                          // stand-ins on PATH
    const char* select;                                       // selected before the key, or null
    // Called inside the child once the program is up, so it may use AppState and the file list.
    std::function<void()> act;                                // the key, or the Enter on a record
    const char* ran;                                          // the program that must have run
    std::vector<std::string> arguments;
    const char* directory; // "C" the start-up directory, "D" the source directory, null: any
    // Only a command processor window that stays open after its program counts here, as for
    // RUN.BAT; hidden and windowless starts leave 0.
    int consolesLeftOpen;  // after the program ended
};

// "@A B.TXT" becomes the host path of DOCS/A B.TXT on drive D. Text without the mark, and a lone
// "@", come back unchanged.
std::string Expand(const Sandbox& box, const std::string& text) {
    return text.size() > 1 && text[0] == '@' ? box.Host('D', "DOCS/" + text.substr(1)) : text;
}

// Runs one case in a child of its own; answers what the child saw that the
// files do not tell: whether the record was deselected, the default drive
// after the start, the consoles left open.
std::string RunEdgeCase(const Sandbox& box, const ProgramStandIns& programs, const EdgeCase& c) {
    DovrelStart start;
    start.profileTexts = c.texts;
    // Set after the case's own texts are copied, so every case has D:\DOCS as its source
    // directory.
    start.profileTexts["DSource"] = "D:\\DOCS";
    // An empty list must not be written, as it means that the built-in viewer table applies.
    if (!c.viewers.empty()) SetViewers(&start, c.viewers);
    // Expectations stay in the parent: the child's only answer is this string. The early answers
    // "no start" and "did not run" differ from any expected text, so they fail the comparison and
    // name the step that was not reached.
    return RunInChild([&] {
        if (StartDovrelForTest(box, start) != 0 || !WaitForStartupTask()) return std::string("no start");
        const char* record = c.select;
        if (record) Select(record);
        c.act();
        if (!programs.WaitForDump(c.ran)) return std::string("did not run");
        // The dump is written while the program still runs, so a console could be counted too
        // early. Waiting until none has the status "Running" leaves just those that outlast their
        // program.
        PumpUntil([] {
            for (HAPP app : OpenConsoles())
                if (ConsoleStatus(app) == "Running") return false;
            return true;
        });
        std::ostringstream seen;
        // Without a selected record there is nothing to deselect, so 1 is reported and one
        // expected text fits all cases. The drive letter comes from the number: 'A' - 1 + 4 is
        // 'D'.
        seen << "deselected=" << (record ? !Selected(record) : true) << " drive=" << char('A' - 1 + DefaultDrive())
             << " consoles=" << OpenConsoles().size();
        return seen.str();
    });
}

TEST(Launch, EdgeCasesOfStartingProgramsForFiles) {
    // Builds the action now and runs it later in the child. Only the pointer is captured, which is
    // enough because the names are string literals.
    auto enter = [](const char* name) { return [name] { Enter(name); }; };
    auto key = [](USHORT vk, USHORT modifiers = 0) { return [vk, modifiers] { VKey(vk, modifiers); }; };
    const std::vector<std::pair<std::string, std::string>> tableWithoutNone = {
        {"TXT", "TXTVIEW.EXE"}, {"GIF", "gifview"}, {"ZIP", "UNZIPPER.EXE"}};
    // The initializers go by position, so their order must follow the fields of EdgeCase. Where
    // "'browse" and "on'" are expected as two arguments, the parameter text is cut at its blank:
    // single quotes do not group.
    const EdgeCase cases[] = {
        {"A B.TXT edited with the parameters /R",
         {},
         {{"EdParms", "/R"}},
         {"A B.TXT"},
         {},
         {"epm"},
         "A B.TXT",
         key(VK_F11),
         "epm",
         {"/R", "@A B.TXT"},
         "C",
         0},
        {"the editor without a selected file gets its own parameters",
         {},
         {{"EdParms", "/R"}},
         {"A B.TXT"},
         {},
         {"epm"},
         nullptr,
         key(VK_F11),
         "epm",
         {"/R"},
         "C",
         0},
        {"README uses <none>, the editor browsing",
         {},
         {},
         {"README"},
         {},
         {"epm"},
         nullptr,
         enter("README"),
         "epm",
         {"'browse", "on'", "@README"},
         "C",
         0},
        {".PROFILE uses <none> too",
         {},
         {},
         {".PROFILE"},
         {},
         {"epm"},
         nullptr,
         enter(".PROFILE"),
         "epm",
         {"'browse", "on'", "@.PROFILE"},
         "C",
         0},
        {"README without a <none> entry uses entry 0",
         tableWithoutNone,
         {},
         {"README"},
         {},
         {"txtview"},
         nullptr,
         enter("README"),
         "txtview",
         {"@README"},
         "C",
         0},
        {"the extension Gif finds the entry GIF",
         tableWithoutNone,
         {},
         {"PIC.Gif"},
         {},
         {"gifview"},
         nullptr,
         enter("PIC.Gif"),
         "gifview",
         {"@PIC.Gif"},
         "C",
         0},
        {"SETUP.EXE without an entry runs itself in the source directory",
         {},
         {},
         {},
         {"SETUP.EXE"},
         {},
         nullptr,
         enter("SETUP.EXE"),
         "SETUP.EXE",
         {},
         "D",
         0},
        {"SETUP.EXE with an exe entry starts that viewer",
         {{"<none>", "<epm>"}, {"EXE", "exeview"}},
         {},
         {},
         {"SETUP.EXE"},
         {"exeview"},
         nullptr,
         enter("SETUP.EXE"),
         "exeview",
         {"@SETUP.EXE"},
         "C",
         0},
        {"SETUP.EXE that this host cannot run uses entry 0",
         {},
         {},
         {"SETUP.EXE"},
         {},
         {"epm"},
         nullptr,
         enter("SETUP.EXE"),
         "epm",
         {"'browse", "on'", "@SETUP.EXE"},
         "C",
         0},
        {"RUN.BAT runs in a command processor window that stays open",
         {},
         {},
         {},
         {"RUN.BAT"},
         {},
         nullptr,
         enter("RUN.BAT"),
         "RUN.BAT",
         {},
         "D",
         1},
        {"DATA.ZIP with the viewer UNZIPPER.EXE gets the quoted path",
         tableWithoutNone,
         {},
         {"DATA.ZIP"},
         {},
         {"unzipper"},
         nullptr,
         enter("DATA.ZIP"),
         "unzipper",
         {"@DATA.ZIP"},
         "C",
         0},
        {"VIEWIT.CMD runs hidden through the command processor",
         {{"TXT", "VIEWIT.CMD"}},
         {},
         {"A.TXT"},
         {},
         {"VIEWIT.CMD"},
         nullptr,
         enter("A.TXT"),
         "VIEWIT.CMD",
         {"@A.TXT"},
         "C",
         0},
        {"<epm> starts EPM.EXE browsing",
         {{"<none>", "x"}, {"TXT", "<epm>"}},
         {},
         {"A.TXT"},
         {},
         {"epm"},
         nullptr,
         enter("A.TXT"),
         "epm",
         {"'browse", "on'", "@A.TXT"},
         "C",
         0},
        {"a viewer not found gives way to the desktop's application",
         {{"TXT", "IB.EXE"}},
         {},
         {"A.TXT"},
         {},
         {"xdg-open"},
         nullptr,
         enter("A.TXT"),
         "xdg-open",
         {"@A.TXT"},
         "C",
         0},
        {"print of X.TXT runs lp in the background",
         {},
         {},
         {"X.TXT"},
         {},
         {"lp"},
         "X.TXT",
         key(VK_F9),
         "lp",
         {"@X.TXT"},
         nullptr,
         0},
        {"print of A B.TXT passes its path as one argument",
         {},
         {},
         {"A B.TXT"},
         {},
         {"lp"},
         "A B.TXT",
         key(VK_F9),
         "lp",
         {"@A B.TXT"},
         nullptr,
         0},
        {"Force Zip Viewer on SETUP.EXE starts the zip entry's viewer",
         tableWithoutNone,
         {},
         {"SETUP.EXE"},
         {},
         {"unzipper"},
         "SETUP.EXE",
         key(VK_F2, KC_SHIFT),
         "unzipper",
         {"@SETUP.EXE"},
         "C",
         0},
        {"the search tool gets a directory's name with its backslash",
         {},
         {},
         {"SUB\\"},
         {},
         {"pmseek"},
         "SUB\\",
         key(VK_F11, KC_SHIFT),
         "pmseek",
         {"SUB\\"},
         nullptr,
         0},
        {"the search tool without a selection gets its own parameters",
         {},
         {{"STParms", "-i *.txt"}},
         {},
         {},
         {"pmseek"},
         nullptr,
         key(VK_F11, KC_SHIFT),
         "pmseek",
         {"-i", "*.txt"},
         nullptr,
         0},
    };
    for (const EdgeCase& c : cases) {
        Sandbox box("CD");
        ProgramStandIns programs(box);
        box.MakeDir(box.Host('D', "DOCS"));
        for (const std::string& f : c.files) {
            // A trailing backslash asks for a directory and is cut off for the host path: "SUB\"
            // has 4 characters, of which the first 3 are kept.
            if (f.back() == '\\')
                box.MakeDir(box.Host('D', "DOCS/" + f.substr(0, f.size() - 1)));
            else
                box.WriteFile(box.Host('D', "DOCS/" + f), "x");
        }
        // These are real programs of the host inside DOCS, while the files above hold just "x".
        // That difference decides whether SETUP.EXE runs itself or goes to a viewer.
        for (const std::string& f : c.runnable) programs.Install(box.Host('D', "DOCS/" + f));
        for (const std::string& p : c.onPath) programs.Add(p);
        // The dumps are files in the sandbox, so the parent can still read them after the child
        // has ended.
        std::string seen = RunEdgeCase(box, programs, c);
        std::ostringstream expected;
        // Drive D is expected even where the program ran in C:\, because a start has to put the
        // default drive back to the source drive.
        expected << "deselected=1 drive=D consoles=" << c.consolesLeftOpen;
        EXPECT_EQ(seen, expected.str()) << c.what;
        std::vector<std::string> arguments;
        // Expanded only here, since the host paths depend on this case's sandbox.
        for (const std::string& a : c.arguments) arguments.push_back(Expand(box, a));
        EXPECT_EQ(programs.Arguments(c.ran), arguments) << c.what;
        // Null means that the case makes no claim about the directory, as for printing and the
        // search tool.
        if (c.directory) {
            std::string folder = c.directory[0] == 'C' ? box.Drive('C') : box.Host('D', "DOCS");
            EXPECT_EQ(programs.Directory(c.ran), folder) << c.what;
        }
    }
}

// ---- One run of Dovrel per test --------------------------------------------------------

class LaunchRun : public ::testing::Test {
protected:
    LaunchRun() : box("CD"), programs(box) {
        box.MakeDir(box.Host('D', "DOCS"));
        start.profileTexts["DSource"] = "D:\\DOCS";
    }
    // Call this after everything the start-up should see is in place: the profile texts are taken
    // from start and the file list is filled from the directory. The program runs in the test's
    // own process here, not in a child.
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
    }
    void Refill() {
        AppState.fileList->Clear();
        AppState.fileList->Fill(AppState.attributeFilter);
    }
    std::string Docs(const std::string& name) const { return box.Host('D', "DOCS/" + name); }
    // Declared before programs, which is constructed from it; members are built in order of
    // declaration, whatever the initializer list says.
    Sandbox box;
    ProgramStandIns programs;
    DovrelStart start;
};

TEST_F(LaunchRun, HostileNamesReachTheEditorWholeAndRunNothing) {
    programs.Add("epm");
    // The names cover blanks, quotes, a leading dash that looks like an option, command
    // substitution, separators, a wildcard, a variable, a line break and bytes that are not valid
    // UTF-8.
    const std::string names[] = {"A B.TXT",      "say \"hi\".txt", "-rf",       "$(touch PWNED)",
                                 ";touch PWNED", "`touch PWNED`",  "*",         "%PATH%",
                                 "new\nline",    "\xff\xfe bad",   "it's here", "a;b&c|d>e"};
    for (const std::string& name : names) box.WriteFile(Docs(name), "x");
    Start();
    for (const std::string& name : names) {
        // Drops the dump of the previous name. Otherwise the wait below could be met by the old
        // dump and the arguments compared would be stale.
        programs.Forget("epm");
        // Select adds to the selection, so this loop relies on each start having deselected its
        // file, which the last check of the round confirms.
        Select(name.c_str());
        VKey(VK_F11);
        ASSERT_TRUE(programs.WaitForDump("epm")) << name;
        // One argument equal to the full path shows that the name was neither split nor expanded.
        EXPECT_EQ(programs.Arguments("epm"), (std::vector<std::string>{Docs(name)})) << name;
        EXPECT_FALSE(Selected(name.c_str())) << name;
    }
    // Had a shell run one of the names, "touch PWNED" would have left its file in the current
    // directory, so the likely ones are looked through.
    for (const std::string& folder : {box.Drive('C'), box.Host('D', "DOCS"), box.Root(), programs.Folder()})
        EXPECT_FALSE(box.Exists(folder + "/PWNED")) << folder;
}

TEST_F(LaunchRun, EditorNotFoundOpensTheFileWithTheDesktopsApplication) {
    // No "epm" is added, so the editor cannot be found and the desktop's opener is the one program
    // left to start.
    programs.Add("xdg-open");
    box.WriteFile(Docs("NOTES.TXT"), "x");
    Start();
    Select("NOTES.TXT");
    VKey(VK_F11);
    ASSERT_TRUE(programs.WaitForDump("xdg-open"));
    EXPECT_EQ(programs.Arguments("xdg-open"), (std::vector<std::string>{Docs("NOTES.TXT")}));
}

TEST_F(LaunchRun, SearchToolNotFoundStartsNothingAndSaysNothing) {
    programs.Add("xdg-open");
    box.WriteFile(Docs("NOTES.TXT"), "x");
    Start();
    // The start-up may already have shown a box, so the count is compared with this one and not
    // with 0.
    size_t boxes = ShownMessageBoxes().size();
    Select("NOTES.TXT");
    VKey(VK_F11, KC_SHIFT);
    PumpMessages();
    // That nothing starts cannot be waited for. The pause gives a wrongly started program time to
    // write its dump, and the second pump handles messages that came in meanwhile.
    DosSleep(200);
    PumpMessages();
    EXPECT_FALSE(programs.Dumped("xdg-open"));
    EXPECT_EQ(ShownMessageBoxes().size(), boxes);
    EXPECT_FALSE(Selected("NOTES.TXT"));
    EXPECT_EQ(DefaultDrive(), 4u);
}

// Texts of the longest lengths the profile holds: a command file of 259
// characters (the longest path a drive takes), parameters of 260 and a
// start-up directory of 259, with a selected file whose path is as long.
TEST_F(LaunchRun, UserProgramWithTheLongestTextsArrivesWhole) {
    // C:\ and folders of 60 characters to 250 characters in all.
    std::string folder = "C:", hostFolder = box.Drive('C');
    // Each round adds a backslash and up to 60 letters: 2, 63, 124, 185, 246. The last part then
    // gets 250 - 246 - 1 = 3 letters, which makes exactly 250.
    while (folder.size() < 250) {
        std::string part(std::min<size_t>(60, 250 - folder.size() - 1), 'd');
        folder += "\\" + part;
        hostFolder += "/" + part;
        box.MakeDir(hostFolder);
    }
    // Both endings are a backslash and 8 characters, so 250 + 9 gives 259 for the program and for
    // the directory.
    std::string program = folder + "\\WORK.CMD", dir = folder + "\\wwwwwwww";
    box.MakeDir(hostFolder + "/wwwwwwww");
    programs.Install(hostFolder + "/WORK.CMD");
    // 7 characters, 247 and 6 make 260. The words at both ends show in the dump if either end were
    // cut off.
    std::string parameters = "-first " + std::string(247, 'x') + " -last";
    // 247 + 4 is 251 characters, and "D:\DOCS\" adds 8 to reach 259.
    std::string name = std::string(247, 'n') + ".TXT";
    box.WriteFile(Docs(name), "x");
    // These guard the arithmetic above: with shorter texts the test would still pass but no longer
    // try the limits.
    ASSERT_EQ(program.size(), 259u);
    ASSERT_EQ(dir.size(), 259u);
    ASSERT_EQ(parameters.size(), 260u);
    ASSERT_EQ(("D:\\DOCS\\" + name).size(), 259u);
    start.profileTexts["User1Prog"] = program;
    start.profileTexts["User1Parms"] = parameters;
    start.profileTexts["User1Dir"] = dir;
    start.profileTexts["User1Name"] = "Long One";
    Start();
    Select(name.c_str());
    Alt('1');
    ASSERT_TRUE(programs.WaitForDump("WORK.CMD"));
    // The parameters are split at blanks and the selected file's path follows as the last
    // argument.
    EXPECT_EQ(programs.Arguments("WORK.CMD"),
              (std::vector<std::string>{"-first", std::string(247, 'x'), "-last", Docs(name)}));
    EXPECT_EQ(programs.Directory("WORK.CMD"), hostFolder + "/wwwwwwww");
    EXPECT_TRUE(OpenConsoles().empty()) << "a command file runs hidden";
    EXPECT_FALSE(Selected(name.c_str()));
    // The start details are kept in AppState from one start to the next, so the flags are checked
    // after a hidden start for anything left behind.
    EXPECT_EQ(AppState.programDetails.swpInitial.fl, SWP_ACTIVATE);
}

TEST_F(LaunchRun, UserProgramRunsInItsDirectoryWithoutChangingTheDefaultDrive) {
    programs.Add("tool");
    box.MakeDir(box.Host('C', "WORK"));
    box.WriteFile(Docs("A.TXT"), "x");
    start.profileTexts["User8Prog"] = "tool";
    start.profileTexts["User8Parms"] = "-v";
    // On another drive than the source, so that a start which moved the default drive would show
    // up in the last check.
    start.profileTexts["User8Dir"] = "C:\\WORK";
    Start();
    Select("A.TXT");
    Alt('8');
    ASSERT_TRUE(programs.WaitForDump("tool"));
    EXPECT_EQ(programs.Arguments("tool"), (std::vector<std::string>{"-v", Docs("A.TXT")}));
    EXPECT_EQ(programs.Directory("tool"), box.Host('C', "WORK"));
    EXPECT_EQ(DefaultDrive(), 4u);
}

// A file that cannot be opened gives an empty text, so the searches in the caller fail and print
// it.
std::string Launcher(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST_F(LaunchRun, DesktopObjectRunsExactlyTheChosenFile) {
    // Semicolons, equals signs, the comma and the caret have a meaning in an object's setup
    // string. Taken unescaped, this name would set another program and directory.
    const std::string name = "x;STARTUPDIR=C:;EXENAME=y,=z^.txt";
    box.WriteFile(Docs(name), "x");
    box.MakeDir(Docs("SUB"));
    Start();
    Select(name.c_str());
    VKey(VK_F11, KC_CTRL);
    std::string launcher = Launcher(box.Root() + "/home/Desktop/" + name + ".desktop");
    // The line breaks on both sides make the whole line match, so nothing may precede or follow
    // the quoted path.
    EXPECT_NE(launcher.find("\nExec=\"" + Docs(name) + "\"\n"), std::string::npos) << launcher;
    EXPECT_NE(launcher.find("\nPath=" + box.Host('D', "DOCS") + "\n"), std::string::npos) << launcher;
    EXPECT_TRUE(Selected(name.c_str())) << "a desktop object leaves the selection";

    // The record is still selected, so the same key asks for the same object again. The launcher
    // now exists, and the second request must end in the error box.
    VKey(VK_F11, KC_CTRL);
    ASSERT_FALSE(ShownMessageBoxes().empty());
    const ShownMessageBox& shown = ShownMessageBoxes().back();
    EXPECT_EQ(shown.text, "Could Not Create Desktop Object.");
    EXPECT_EQ(shown.caption, "Error");
    EXPECT_EQ(shown.id, 508u);
    EXPECT_EQ(shown.style, ULONG(MB_OK | MB_ICONEXCLAMATION));

    size_t boxes = ShownMessageBoxes().size();
    // The desktop object left this record selected, and Select would only add the directory to it.
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, FileListRecord(name.c_str()),
               MPFROM2SHORT(FALSE, CRA_SELECTED));
    Select("SUB\\");
    VKey(VK_F11, KC_CTRL);
    EXPECT_EQ(ShownMessageBoxes().size(), boxes) << "a directory gets no desktop object";
}

// A program started with the client window to be told of its end, as the
// unarchiver is: its end refreshes the displays.
TEST_F(LaunchRun, EndOfAClientsChildRefreshesTheFileList) {
    programs.Add("tool");
    setenv("ARGDUMP_DIR", box.Host('D', "DOCS").c_str(), 1);
    box.WriteFile(Docs("ARC.ZIP"), "x");
    start.profileTexts["DDestination"] = "D:\\DOCS";
    Start();
    Select("ARC.ZIP");
    // Changes go into a copy, so the details the program keeps for its own starts stay as they
    // are.
    PROGDETAILS d = AppState.programDetails;
    d.progt.progc = PROG_DEFAULT;
    d.pszExecutable = (PSZ) "tool";
    d.pszParameters = (PSZ) "";
    // SAF_STARTCHILDAPP makes the started program a child whose end is reported to the window
    // given first, here the client window.
    ASSERT_NE(WinStartApp(AppState.clientWindow, &d, nullptr, nullptr, SAF_STARTCHILDAPP), NULLHANDLE);
    // The test does not refill the list itself, so the record can appear only through the refresh
    // at the program's end.
    ASSERT_TRUE(PumpUntil([] { return FileListRecord("tool") != nullptr; }));
    EXPECT_FALSE(Selected("ARC.ZIP"));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), AppState.fileContainer);
}

TEST(LaunchEnd, StartedProgramKeepsRunningAfterDovrelEnds) {
    Sandbox box("CD");
    ProgramStandIns programs(box);
    programs.Add("tool");
    std::string go = box.Root() + "/go";
    setenv("ARGDUMP_WAIT", go.c_str(), 1);
    DovrelStart start;
    start.profileTexts["User1Prog"] = "tool";
    // Dovrel runs in a child so that its whole process can end while the test goes on watching the
    // tool.
    std::string closed = RunInChild([&] {
        if (StartDovrelForTest(box, start) != 0 || !WaitForStartupTask()) return std::string("no start");
        Alt('1');
        CloseDovrelForTest();
        return std::string("closed");
    });
    ASSERT_EQ(closed, "closed");
    // Nothing may be written yet; a dump at this point would mean that the tool had not waited and
    // the check below would prove nothing.
    EXPECT_FALSE(programs.Dumped("tool"));
    box.WriteFile(go, "");
    // No Dovrel runs in this process, so there are no messages to pump and the wait just sleeps 10
    // ms between looks.
    EXPECT_TRUE(WaitUntil([&] { return programs.Dumped("tool"); }, [] { usleep(10 * 1000); }))
        << "the program did not outlive Dovrel";
}

} // namespace
