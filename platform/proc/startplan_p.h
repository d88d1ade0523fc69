// Inside the process service: what a start runs, from the program's
// executable and parameter text, with the host's stand-ins for the
// programs of another system. Not for the program.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

struct StartRequest {
    std::string program;    // the executable text as the program gives it
    const char* parameters; // the parameter text, or null
    bool visible;           // neither invisible nor hidden
    bool textMode;          // a windowed text-mode program: a console when visible
    bool staysOpen;         // the console stays open after a successful end
    bool desktopOpen;       // a program not found opens the last file argument
};

struct StartPlan {
    std::string executable;        // host path
    std::vector<std::string> argv; // argv[0] is the executable
    bool console = false;          // output and error shown in a console window
    bool staysOpen = false;        // the console stays open after exit status 0
};

// The command processor: "cmd.exe" under any path and in any case, or the
// value of OS2_SHELL.
bool IsCommandProcessor(const std::string& program);

// Plans a start. Answers NO_ERROR, or the code of what was not found
// (ERROR_FILE_NOT_FOUND, ERROR_BAD_EXE_FORMAT, a path's error) or of a
// command the command processor's stand-in does not run
// (ERROR_INVALID_PARAMETER).
APIRET PlanStart(const StartRequest& request, StartPlan* plan);
