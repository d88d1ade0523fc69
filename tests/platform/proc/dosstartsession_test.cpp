// Sessions and program types: the command processor's stand-ins (printing
// with lp, /C and /K), what DosStartSession answers, and DosQueryAppType.
#include "platform/bseerr.h"
#include "platform/dossession.h"
#include "platform/proc/console_p.h"
#include "platform/progargs.h"
#include "tests/platform/proc/proc_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class Session : public ProcFixture {
protected:
    static STARTDATA Data(PCSZ program, PCSZ inputs) {
        STARTDATA sd{};
        sd.Length = 60;
        sd.PgmName = (PSZ)program;
        sd.PgmInputs = (PBYTE)inputs;
        sd.InheritOpt = SSF_INHERTOPT_PARENT;
        return sd;
    }
};

TEST_F(Session, PrintsThroughTheCommandProcessorWithLpInTheBackground) {
    programs.Add("lp");
    box.WriteFile(box.Host('C', "A B.TXT"), "x");
    // The copy to prn must turn into lp with the file's host path as its single argument; /C, copy
    // and prn do not reach it. The quotation marks keep the blank in the name from splitting it.
    std::string inputs = "/C copy " + PlatformQuoteArgument("C:\\A B.TXT") + " prn";
    STARTDATA sd = Data("cmd.exe", inputs.c_str());
    sd.FgBg = SSF_FGBG_BACK;
    sd.PgmControl = SSF_CONTROL_INVISIBLE;
    ULONG session = 0;
    PID pid = 0;
    ASSERT_EQ(DosStartSession(&sd, &session, &pid), NO_ERROR);
    EXPECT_EQ(ConsoleWidget(session), nullptr);
    // This start has no owner window to get an end notice, so the dump itself is the sign that lp
    // has run.
    ASSERT_TRUE(programs.WaitForDump("lp"));
    EXPECT_EQ(programs.Arguments("lp"), (std::vector<std::string>{box.Host('C', "A B.TXT")}));
}

TEST_F(Session, CommandProcessorRunsSlashCAndKeepsSlashKOpen) {
    programs.Add("tool");
    // Makes the third row's shell count as a command processor, although its name is not CMD.EXE.
    setenv("OS2_SHELL", "C:\\OS2\\SHELL.EXE", 1);
    struct Case {
        const char* shell;
        const char* inputs;
        bool staysOpen;
    } cases[] = {{"CMD.EXE", "/C tool one \"two three\"", false},
                 {"C:\\OS2\\CMD.EXE", "/k tool one \"two three\"", true},
                 {"C:\\OS2\\SHELL.EXE", "/K tool one \"two three\"", true}};
    for (const Case& c : cases) {
        // All rows expect the same arguments, so a dump left from the row before would satisfy the
        // wait and the comparison without a new start.
        programs.Forget("tool");
        STARTDATA sd = Data(c.shell, c.inputs);
        ULONG session = 0;
        PID pid = 0;
        ASSERT_EQ(DosStartSession(&sd, &session, &pid), NO_ERROR) << c.inputs;
        ASSERT_NE(ConsoleWidget(session), nullptr) << c.inputs;
        ASSERT_TRUE(programs.WaitForDump("tool")) << c.inputs;
        EXPECT_EQ(programs.Arguments("tool"), (std::vector<std::string>{"one", "two three"}));
        // A /C window may be gone by now while a /K window stays with a final status, so either
        // ends the wait. The window is tested first, and the status is read only if there is one.
        ASSERT_TRUE(PumpUntil([&] { return !ConsoleWidget(session) || ConsoleStatus(session) != "Running"; }));
        EXPECT_EQ(ConsoleWidget(session) != nullptr, c.staysOpen) << c.inputs;
    }
}

TEST_F(Session, CommandProcessorStartsNothingForOtherCommands) {
    programs.Add("lp");
    // Each text misses the supported form in its own way: no switch, nothing after /C, an unknown
    // switch, a command other than copy, or a copy whose target is not prn.
    for (const char* inputs : {"", "/C", "/X tool", "/C dir C:\\", "/C copy C:\\A C:\\B", "tool"}) {
        STARTDATA sd = Data("cmd.exe", inputs);
        ULONG session = 0;
        PID pid = 0;
        EXPECT_NE(DosStartSession(&sd, &session, &pid), NO_ERROR) << inputs;
    }
    EXPECT_FALSE(programs.Dumped("lp"));
}

TEST_F(Session, AnswersWhatWentWrong) {
    box.WriteFile(box.Host('C', "DATA.EXE"), "data");
    // With the execute permission set, the content alone must lead to the bad-format answer, as
    // distinct from the missing program's code.
    chmod(box.Host('C', "DATA.EXE").c_str(), 0755);
    ULONG session = 0;
    PID pid = 0;
    STARTDATA none = Data(nullptr, "x"), missing = Data("PMSeek.EXE", nullptr), bad = Data("C:\\DATA.EXE", nullptr);
    EXPECT_EQ(DosStartSession(&none, &session, &pid), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosStartSession(&missing, &session, &pid), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosStartSession(&bad, &session, &pid), ERROR_BAD_EXE_FORMAT);
}

TEST(DosQueryAppType, AnswersZeroForEveryProgramOfThisHost) {
    Sandbox box("C");
    ProgramStandIns programs(box);
    programs.Install(box.Host('C', "SETUP.EXE"));
    // The three scripts part the two conditions: RUN.BAT has an interpreter line and execute
    // permission, TEXT.BAT only the permission, README.CMD only the line. Just the first counts as
    // a program.
    box.WriteFile(box.Host('C', "RUN.BAT"), "#!/bin/sh\nexit 0\n");
    chmod(box.Host('C', "RUN.BAT").c_str(), 0755);
    box.WriteFile(box.Host('C', "TEXT.BAT"), "echo not runnable\n");
    chmod(box.Host('C', "TEXT.BAT").c_str(), 0755);
    box.WriteFile(box.Host('C', "README.CMD"), "#!/bin/sh\n");
    programs.Add("epm");
    struct Case {
        const char* name;
        APIRET rc;
    } cases[] = {{"C:\\SETUP.EXE", NO_ERROR},
                 {"C:\\RUN.BAT", NO_ERROR},
                 {"EPM.EXE", NO_ERROR},
                 {"C:\\TEXT.BAT", ERROR_BAD_EXE_FORMAT},
                 {"C:\\README.CMD", ERROR_BAD_EXE_FORMAT},
                 {"C:\\NONE.EXE", ERROR_FILE_NOT_FOUND},
                 {"PMSeek.EXE", ERROR_FILE_NOT_FOUND}};
    for (const Case& c : cases) {
        // Starts non-zero, so the 0 expected below proves that the call wrote the flags.
        ULONG flags = 0xFFFF;
        EXPECT_EQ(DosQueryAppType(c.name, &flags), c.rc) << c.name;
        if (c.rc == NO_ERROR) {
            EXPECT_EQ(flags, 0u) << c.name;
        }
    }
}

} // namespace
