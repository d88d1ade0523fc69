// Starting programs from windows: the argument vector, the executable, the
// start-up directory, the standard handles, the stand-ins for the command
// processor and the desktop's default application, the end notice and the
// reaping of every child.
#include "platform/bseerr.h"
#include "platform/dosdrive.h"
#include "platform/dosfile.h"
#include "platform/progargs.h"
#include "tests/platform/proc/proc_fixture.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Starts the argument-dump program through WinStartApp and compares the arguments, directory,
// input and output of the child with what the start asked for. Add or Install puts the program in
// place, Start launches it, and WaitForEnd runs messages until the owner has the end notice; the
// dump is read after that, when the child has finished writing. Details and the tests' records
// hold bare pointers, so the texts behind them must last until the start returns.
class WinStartAppTest : public ProcFixture {};

TEST_F(WinStartAppTest, PostsTheExitStatusWithTheApplicationHandle) {
    programs.Add("tool");
    setenv("ARGDUMP_EXIT", "3", 1);
    HAPP happ = Start(Details("tool"));
    ASSERT_NE(happ, NULLHANDLE);
    ULONG status = 0;
    ASSERT_TRUE(WaitForEnd(happ, &status));
    EXPECT_EQ(status, 3u);
    // The first program has ended by now, so a scheme that gives out freed numbers again could
    // repeat its handle here.
    EXPECT_NE(Start(Details("tool")), happ) << "an application handle is never used twice";
}

TEST_F(WinStartAppTest, EveryHostileNameArrivesAsOneByteExactArgument) {
    programs.Add("tool");
    const std::string names[] = {
        "A B.TXT", "say \"hi\".txt", "-rf",       "$(touch PWNED)",    ";touch PWNED",  "`touch PWNED`", "*",
        "%PATH%",  "new\nline",      "tab\there", "\xff\xfe bad \xc3", "it's 'quoted'", "a;b&c|d",       "trail "};
    for (const std::string& name : names) {
        box.WriteFile(box.Host('C', name), "x");
        // The switch stays unquoted and the path is quoted, so exactly two arguments must arrive.
        // Without the quotation marks, the name * would be expanded as a wildcard.
        std::string parameters = "-x " + PlatformQuoteArgument(("C:\\" + name).c_str());
        // Drops the dump of the name before, which could otherwise pass for the result of this
        // start.
        programs.Forget("tool");
        HAPP happ = Start(Details("tool", parameters.c_str()));
        ASSERT_NE(happ, NULLHANDLE) << name;
        ASSERT_TRUE(WaitForEnd(happ)) << name;
        EXPECT_EQ(programs.Arguments("tool"), (std::vector<std::string>{"-x", box.Host('C', name)})) << name;
    }
    // Had a shell run one of the touch commands, its file would lie in the directory where the
    // command ran; the drive, the sandbox root and the program folder are each checked.
    EXPECT_FALSE(box.Exists(box.Drive('C') + "/PWNED"));
    EXPECT_FALSE(box.Exists(box.Root() + "/PWNED"));
    EXPECT_FALSE(box.Exists(programs.Folder() + "/PWNED"));
}

TEST_F(WinStartAppTest, TakesTheRecordsParametersOnlyWithTheInstalledCommandLine) {
    programs.Add("tool");
    HAPP happ = Start(Details("tool", "record"), SAF_INSTALLEDCMDLINE);
    ASSERT_TRUE(WaitForEnd(happ));
    EXPECT_EQ(programs.Arguments("tool"), (std::vector<std::string>{"record"}));
    // The record again carries "record", but without SAF_INSTALLEDCMDLINE it must be ignored in
    // favour of the string passed to the call, which splits into two arguments.
    PROGDETAILS d = Details("tool", "record");
    happ = WinStartApp(owner, &d, "given string", nullptr, SAF_STARTCHILDAPP);
    ASSERT_TRUE(WaitForEnd(happ));
    EXPECT_EQ(programs.Arguments("tool"), (std::vector<std::string>{"given", "string"}));
}

TEST_F(WinStartAppTest, FindsTheProgramAsGivenThenInLowerCaseWithoutExe) {
    struct Case {
        const char* installed;
        const char* named;
    } cases[] = {{"epm", "EPM.EXE"}, {"Tool.EXE", "Tool.EXE"}, {"viewit.cmd", "VIEWIT.CMD"}, {"pmseek", "PMSeek.COM"}};
    // Tool.EXE is found as written. EPM.EXE is found as epm and PMSeek.COM as pmseek, so .COM is
    // dropped like .EXE, while VIEWIT.CMD is only put in lower case and keeps its extension.
    for (const Case& c : cases) {
        programs.Add(c.installed);
        HAPP happ = Start(Details(c.named));
        ASSERT_NE(happ, NULLHANDLE) << c.named;
        ASSERT_TRUE(WaitForEnd(happ)) << c.named;
        EXPECT_TRUE(programs.Dumped(c.installed)) << c.named;
    }
    // A full drive path leads straight to the file on drive D; the dump is then looked up by the
    // bare file name.
    programs.Install(box.Host('D', "RUN.BAT"));
    HAPP happ = Start(Details("D:\\RUN.BAT"));
    ASSERT_TRUE(WaitForEnd(happ));
    EXPECT_TRUE(programs.Dumped("RUN.BAT"));
}

TEST_F(WinStartAppTest, StartsNothingForAProgramNotFoundOrNotRunnable) {
    box.WriteFile(box.Host('C', "DATA.EXE"), "MZ not for this host");
    chmod(box.Host('C', "DATA.EXE").c_str(), 0755);
    // Has an interpreter line but no execute permission, the reverse of DATA.EXE, which has the
    // permission but no runnable content.
    box.WriteFile(box.Host('C', "PLAIN.EXE"), "#!/bin/sh\n");
    for (const char* program : {"PMSeek.EXE", "C:\\MISSING.EXE", "C:\\DATA.EXE", "C:\\PLAIN.EXE", ""})
        EXPECT_EQ(Start(Details(program)), NULLHANDLE) << program;
    // A start that returns NULLHANDLE has no program that could end, so the owner must not get a
    // notice for it.
    EXPECT_TRUE(rec.Only(WM_APPTERMINATENOTIFY).empty());
}

TEST_F(WinStartAppTest, DesktopOpenTakesTheLastFileArgumentWhenTheProgramIsMissing) {
    programs.Add("xdg-open");
    box.WriteFile(box.Host('C', "A B.TXT"), "x");
    // The parameters split into 'browse, on' and the drive path. Only the last names a file, so
    // xdg-open gets its host path and nothing else.
    HAPP happ = Start(Details("IB.EXE", "'browse on' \"C:\\A B.TXT\""), SAF_INSTALLEDCMDLINE | SAF_DESKTOPOPEN);
    ASSERT_NE(happ, NULLHANDLE);
    ASSERT_TRUE(WaitForEnd(happ));
    EXPECT_EQ(programs.Arguments("xdg-open"), (std::vector<std::string>{box.Host('C', "A B.TXT")}));
    // The flag alone is not enough: /R is no file, so the start fails although xdg-open is
    // installed.
    EXPECT_EQ(Start(Details("IB.EXE", "/R"), SAF_INSTALLEDCMDLINE | SAF_DESKTOPOPEN), NULLHANDLE) << "no file to open";
}

TEST_F(WinStartAppTest, StartsInTheStartupDirectoryElseTheCurrentDirectoryOfTheDefaultDrive) {
    programs.Add("tool");
    box.MakeDir(box.Host('D', "WORK"));
    box.MakeDir(box.Host('C', "HERE"));
    PROGDETAILS d = Details("tool");
    d.pszStartupDir = (PSZ) "D:\\WORK";
    ASSERT_TRUE(WaitForEnd(Start(d)));
    EXPECT_EQ(programs.Directory("tool"), box.Host('D', "WORK"));
    // Drives are numbered from 1 for A, so 3 is C. The second record names no start-up directory,
    // so the child must begin in C:\HERE.
    ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("C:\\HERE"), NO_ERROR);
    ASSERT_TRUE(WaitForEnd(Start(Details("tool"))));
    EXPECT_EQ(programs.Directory("tool"), box.Host('C', "HERE"));
}

// The program's steps: save handle 0, make the file handle 0, start, put
// the saved handle back.
TEST_F(WinStartAppTest, StandardInputIsNullUnlessTheProgramMadeItAFile) {
    programs.Add("tool");
    setenv("ARGDUMP_STDIN", "1", 1);
    ASSERT_TRUE(WaitForEnd(Start(Details("tool"))));
    // The null device reports the end of input at once, so the child reads an empty text instead
    // of waiting on the terminal.
    EXPECT_EQ(programs.Input("tool"), "");

    box.WriteFile(box.Host('C', "LIST"), "one\ntwo\n");
    struct stat own, after;
    ASSERT_EQ(fstat(0, &own), 0);
    // A target of -1 asks DosDupHandle for a new handle number, while 0 names standard input
    // itself as the handle to replace.
    HFILE list, saved = (HFILE)-1, in = 0;
    ULONG action;
    ASSERT_EQ(DosOpen("C:\\LIST", &list, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_SHARE_DENYNONE, nullptr),
              NO_ERROR);
    ASSERT_EQ(DosDupHandle(0, &saved), NO_ERROR);
    ASSERT_EQ(DosDupHandle(list, &in), NO_ERROR);
    // Handle 0 is now a duplicate of its own, so closing the first handle does not end the
    // redirection.
    DosClose(list);
    // The start has to lie between the two duplications, because the child takes what handle 0
    // stands for at this moment.
    HAPP happ = Start(Details("tool"));
    // Put back while the child may still be running; its input must stay the file all the same.
    ASSERT_EQ(DosDupHandle(saved, &in), NO_ERROR);
    DosClose(saved);
    ASSERT_TRUE(WaitForEnd(happ));
    EXPECT_EQ(programs.Input("tool"), "one\ntwo\n");
    ASSERT_EQ(fstat(0, &after), 0);
    EXPECT_EQ(after.st_ino, own.st_ino) << "the process's own input changed";

    // Without this, the input recorded by the run before, "one" and "two", could be read as the
    // result of the new one.
    programs.Forget("tool");
    ASSERT_TRUE(WaitForEnd(Start(Details("tool"))));
    EXPECT_EQ(programs.Input("tool"), "") << "the saved handle put back is the process's own input again";
}

TEST_F(WinStartAppTest, StandardOutputMadeAFileGoesThereForTheChildOnly) {
    programs.Add("tool");
    setenv("ARGDUMP_LINES", "3", 1);
    struct stat own, after;
    ASSERT_EQ(fstat(1, &own), 0);
    // Here 1 is the target, standard output; -1 again asks for a new handle to save the old one
    // in.
    HFILE listing, saved = (HFILE)-1, out = 1;
    ULONG action;
    ASSERT_EQ(DosOpen("C:\\ZIPTEMP", &listing, &action, 0, 0, OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                      OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, nullptr),
              NO_ERROR);
    ASSERT_EQ(DosDupHandle(1, &saved), NO_ERROR);
    ASSERT_EQ(DosDupHandle(listing, &out), NO_ERROR);
    DosClose(listing);
    PROGDETAILS d = Details("tool");
    // With no console window to show the output, the three lines can only be looked for in the
    // file.
    d.progt.fbVisible = SHE_INVISIBLE;
    d.swpInitial.fl = SWP_HIDE;
    HAPP happ = Start(d, SAF_STARTCHILDAPP);
    ASSERT_EQ(DosDupHandle(saved, &out), NO_ERROR);
    DosClose(saved);
    ASSERT_EQ(fstat(1, &after), 0);
    EXPECT_EQ(after.st_ino, own.st_ino) << "the process's own output changed";
    // The file is read after the end notice, when the child has written everything.
    ASSERT_TRUE(WaitForEnd(happ));
    EXPECT_EQ(box.ReadFile(box.Host('C', "ZIPTEMP")),
              "line 1 of the argument-dump program\nline 2 of the argument-dump program\n"
              "line 3 of the argument-dump program\n");
}

// Zombies of this process: entries of /proc whose parent is us, in state Z.
int Zombies() {
    int count = 0;
    DIR* proc = opendir("/proc");
    while (dirent* e = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        // Skips entries that are not processes, and processes that went away between the listing
        // and the reading.
        if (!std::getline(stat, line)) continue;
        // The command name stands in parentheses and may hold blanks or parentheses itself, so the
        // fields are read from the last one on. From "812 (a) b) Z 40" the scan gets state Z and
        // parent 40.
        size_t paren = line.rfind(')');
        if (paren == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (sscanf(line.c_str() + paren + 1, " %c %d", &state, &parent) == 2 && parent == getpid() && state == 'Z')
            ++count;
    }
    closedir(proc);
    return count;
}

TEST_F(WinStartAppTest, LeavesNoZombieAfterTwoHundredStarts) {
    programs.Add("tool");
    std::vector<HAPP> started;
    // No start waits for the one before, so many children can run and end at the same time, and
    // none may be lost.
    for (int i = 0; i < 200; ++i) {
        HAPP happ = Start(Details("tool"));
        ASSERT_NE(happ, NULLHANDLE) << i;
        started.push_back(happ);
    }
    // Zombies are counted only after all 200 notices have come, when every child has ended and an
    // unreaped one would show in state Z. PumpUntil allows about ten seconds for this.
    ASSERT_TRUE(PumpUntil([&] { return rec.Only(WM_APPTERMINATENOTIFY).size() == started.size(); }));
    EXPECT_EQ(Zombies(), 0);
}

} // namespace
