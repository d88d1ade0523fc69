// The command line: --help and --version without a display, faults on
// standard error with status 2, and a folder that becomes the source of the
// run while the profile's DSource is kept.
#include "app/AppState.h"
#include "app/CommandLine.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One finished run, filled by RunDovrel after the child has ended, so a test can compare the
// status and both streams as whole values.
struct Ran {
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs the built program with no display at all: no DISPLAY, no
// WAYLAND_DISPLAY, no QT_QPA_PLATFORM. A program that made a window would
// not get past the platform's start.
Ran RunDovrel(const Sandbox& box, const std::vector<std::string>& args) {
    // The streams go to files instead of pipes, so the parent can wait first and read afterwards;
    // with pipes, a child that filled one would block and the wait would not return.
    const std::string out = box.Root() + "/stdout", err = box.Root() + "/stderr";
    pid_t pid = fork();
    if (pid == 0) {
        // O_TRUNC matters because tests run the program several times in the same sandbox: a
        // shorter output would otherwise keep the tail of the run before it.
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
        // The pointers in argv point into these strings, so the vector must be complete before the
        // first pointer is taken; a later insert could move the strings away.
        std::vector<std::string> all = {"dovrel"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(DOVREL_EXECUTABLE, argv.data());
        // Reached when execv fails. _exit skips the exit handlers and the buffered output
        // inherited from the test program, and 127 differs from the 0 and 2 that the tests expect.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Ran ran;
    // A child ended by a signal has no exit status, so it gets -1, which no test accepts as an
    // expected result.
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = box.ReadFile(out);
    ran.err = box.ReadFile(err);
    return ran;
}

// The version text of the About box, as its dialog template holds it.
std::string AboutBoxVersion() {
    std::ifstream rc(std::string(DOVREL_SOURCE_DIR) + "/resources/about.rc");
    std::string line;
    while (std::getline(rc, line)) {
        if (line.find("DID_ABOUTVERSION") == std::string::npos) continue;
        // Takes what stands between the first two quotes of the line: a line holding "Dovrel X"
        // before DID_ABOUTVERSION gives Dovrel X.
        size_t open = line.find('"'), close = line.find('"', open + 1);
        return line.substr(open + 1, close - open - 1);
    }
    // A file that cannot be read ends here too; the empty text then fails the test's check for the
    // prefix "Dovrel ".
    return "";
}

TEST(CommandLine, VersionAndHelpPrintWithoutADisplayAndExitZero) {
    Sandbox box("C");
    const std::string version = AboutBoxVersion();
    // With a start position of 0, rfind can match at the very beginning only, which makes it a
    // prefix test.
    ASSERT_EQ(version.rfind("Dovrel ", 0), 0u) << version;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"-D", "--version"}, {"--version", "--help"}}) {
        Ran ran = RunDovrel(box, args);
        EXPECT_EQ(ran.status, 0) << args[0];
        EXPECT_EQ(ran.err, "") << args[0];
        // The case that ends in --help is held to its status and to a silent standard error; its
        // output is not compared here.
        if (args.back() == "--version") {
            EXPECT_EQ(ran.out, version + "\n") << args[0];
        }
    }
    Ran help = RunDovrel(box, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: dovrel [-D] [FOLDER]\n", 0), 0u) << help.out;
    for (const char* named : {"--version", "-D ", "FOLDER ", "DOVREL_DRIVES", "Dovrel.ini"})
        EXPECT_NE(help.out.find(named), std::string::npos) << named;
}

TEST(CommandLine, FaultsGoToStandardErrorWithStatusTwo) {
    Sandbox box("C");
    const std::string folder = box.Drive('C'), other = box.Root() + "/home";
    const std::string missing = box.Host('C', "MISSING"), file = box.Host('C', "FILE.TXT");
    box.WriteFile(file, "x");
    // The expected text is the whole of standard error, so an additional line fails as well.
    // Option and argument faults end with the hint to --help, while a missing folder or a plain
    // file is reported on one line.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-x"}, "dovrel: unknown option '-x'\nTry 'dovrel --help' for more information.\n"},
        {{"--verbose", folder}, "dovrel: unknown option '--verbose'\nTry 'dovrel --help' for more information.\n"},
        {{"-"}, "dovrel: unknown option '-'\nTry 'dovrel --help' for more information.\n"},
        {{folder, "-D"}, "dovrel: -D must be the first argument\nTry 'dovrel --help' for more information.\n"},
        {{folder, other},
         "dovrel: one FOLDER only, not also '" + other + "'\nTry 'dovrel --help' for more information.\n"},
        {{missing}, "dovrel: " + missing + ": no such folder\n"},
        {{"-D", file}, "dovrel: " + file + ": not a folder\n"},
    };
    for (const auto& [args, expected] : cases) {
        Ran ran = RunDovrel(box, args);
        EXPECT_EQ(ran.status, 2) << args[0];
        EXPECT_EQ(ran.err, expected) << args[0];
        EXPECT_EQ(ran.out, "") << args[0];
    }
}

TEST(CommandLine, FolderOnNoDriveIsNotedAndTheStartGoesOn) {
    Sandbox box("CD");
    std::string folder = box.Root() + "/home";
    std::vector<char*> argv = {(char*)"dovrel", folder.data(), nullptr};
    // AnswerCommandLine runs inside the test process here, so its message must be captured, and
    // the capture taken back before the checks print anything of their own.
    testing::internal::CaptureStderr();
    int answer = AnswerCommandLine(2, argv.data());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, CommandLineStart);
    EXPECT_EQ(err, "dovrel: " + folder + " lies on no drive; starting at C:\\ (the nearest drive)\n");
    // The buffer starts with a text that is not the answer, so a ReadCommandLine that left it
    // untouched would fail.
    char folderPath[PathSize] = "x";
    ReadCommandLine(2, argv.data(), folderPath);
    EXPECT_STREQ(folderPath, "C:\\");
}

// A start in a child: drive|source path|files title|destination|-D|whether
// A.TXT is listed|DSource as stored at close.
std::string StartWithArguments(const Sandbox& box, const DovrelStart& start, const std::string& workingFolder) {
    // The working folder and AppState changed in here belong to the child, so one case cannot hand
    // its drive or source on to the next.
    return RunInChild([&] {
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) return std::string("no chdir");
        if (StartDovrelForTest(box, start) != 0) return std::string("start failed");
        std::ostringstream out;
        char title[PathSize] = "";
        WinQueryWindowText(AppState.filesTitle, sizeof title, title);
        out << AppState.sourceDrive << "|" << AppState.sourcePath << "|" << title << "|" << AppState.destinationPath
            << "|" << AppState.defaultsSwitch << "|" << (FileListRecord("A.TXT") ? "listed" : "-");
        // The order matters: the values of the run are collected while the program is up, but
        // DSource is written by the close and can be read back after it.
        CloseDovrelForTest();
        std::string stored;
        StoredValue(start, "DSource", &stored);
        // Going through c_str ends the text at its first zero byte, so a terminator stored with
        // the profile value does not disturb the comparison.
        out << "|" << stored.c_str();
        return out.str();
    });
}

TEST(CommandLine, FolderIsTheSourceOfTheRunAndDSourceIsKept) {
    Sandbox box("CD");
    box.WriteFile(box.Host('D', "DATA/SUB/A.TXT"), "a");
    const std::string sub = box.Host('D', "DATA/SUB");
    struct Case {
        std::vector<std::string> args;
        std::string workingFolder;
        const char* expected;
    };
    // Drive 4 is D: and 3 is C:. The relative DATA/./SUB is resolved from the host folder of D:
    // and loses its dot, a trailing slash is dropped, and home, which lies on no drive, falls back
    // to C:\. A.TXT is listed where SUB is the source, and the last field stays D:\DATA
    // throughout.
    const Case cases[] = {
        {{sub}, "", "4|D:\\DATA\\SUB|D:\\DATA\\SUB|D:\\DATA\\SUB|0|listed|D:\\DATA"},
        {{"-D", sub + "/"}, "", "4|D:\\DATA\\SUB|D:\\DATA\\SUB|D:\\DATA\\SUB|1|listed|D:\\DATA"},
        {{"DATA/./SUB"}, box.Drive('D'), "4|D:\\DATA\\SUB|D:\\DATA\\SUB|D:\\DATA\\SUB|0|listed|D:\\DATA"},
        {{box.Drive('D')}, "", "4|D:\\|D:\\|D:\\|0|-|D:\\DATA"},
        {{box.Root() + "/home"}, "", "3|C:\\|C:\\|C:\\|0|-|D:\\DATA"},
        {{}, "", "4|D:\\DATA|D:\\DATA|D:\\DATA|0|-|D:\\DATA"},
    };
    for (const Case& c : cases) {
        DovrelStart start;
        // Differs from the folder given in the cases, so a run that stored its command line folder
        // at close would show in the last field.
        start.profileTexts["DSource"] = "D:\\DATA";
        start.arguments = c.args;
        EXPECT_EQ(StartWithArguments(box, start, c.workingFolder), c.expected)
            << (c.args.empty() ? "(none)" : c.args.back());
    }
}

} // namespace
