// Programs for Dovrel to start in a test: every name added is the
// argument-dump program (support/argdump) on PATH, and what each one got
// can be read back.
//
//   Sandbox box("C");
//   ProgramStandIns programs(box);   // PATH is now only the test's folder
//   programs.Add("epm");
//   ... start it ...
//   ASSERT_TRUE(programs.WaitForDump("epm"));
//   EXPECT_EQ(programs.Arguments("epm"), (std::vector<std::string>{"/R", path}));
//
// The constructor sets PATH, ARGDUMP_DIR and clears the other ARGDUMP_
// variables; a test sets those it needs itself (setenv) before the start.
#pragma once

#include "tests/support/sandbox.h"

#include <string>
#include <vector>

class ProgramStandIns {
public:
    explicit ProgramStandIns(const Sandbox& box);

    // A program of this name on PATH (the name may hold capitals and dots).
    void Add(const std::string& name) const;
    // The host's own program of that name (zip, unzip) on PATH as well.
    void AddHostProgram(const std::string& name) const;
    // A copy of the argument-dump program at a host path (a file of a drive).
    void Install(const std::string& hostPath) const;
    // The folder on PATH, and the host path of a program in it.
    const std::string& Folder() const { return bin_; }
    std::string Program(const std::string& name) const { return bin_ + "/" + name; }

    // Whether the program of that name has run (and dumped).
    bool Dumped(const std::string& name) const;
    // Runs the main thread's messages until it has, at most WaitLimit.
    bool WaitForDump(const std::string& name) const;
    // What it got: its arguments after argv[0], its working directory, and
    // (with ARGDUMP_STDIN) its standard input.
    std::vector<std::string> Arguments(const std::string& name) const;
    std::string Directory(const std::string& name) const;
    std::string Input(const std::string& name) const;
    // Forgets what it got, so that the next run can be told from the last.
    void Forget(const std::string& name) const;

private:
    std::vector<std::string> Fields(const std::string& name) const;
    std::string bin_, dumps_;
};
