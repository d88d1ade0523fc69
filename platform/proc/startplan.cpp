/*
 * Decides what a start executes, without starting anything. PlanStart splits the parameter text,
 * then sends command processor requests to PlanCommand and others to PlanProgram, which finds the
 * executable or falls back to the desktop's opener. The result is an executable, its argument
 * vector and the console settings.
 */
#include "platform/bseerr.h"
#include "platform/dosenv.h"
#include "platform/proc/arguments_p.h"
#include "platform/proc/executable_p.h"
#include "platform/proc/startplan_p.h"

#include <strings.h>

namespace {

using Arguments = std::vector<ProgramArgument>;

bool Is(const ProgramArgument& argument, const char* text) { return strcasecmp(argument.text.c_str(), text) == 0; }

void Run(const std::string& executable, Arguments::const_iterator from, Arguments::const_iterator to, StartPlan* plan) {
    plan->executable = executable;
    plan->argv = {executable};
    // One argument may add several entries, as a wildcard stands for each path it matched.
    for (auto at = from; at != to; ++at) plan->argv.insert(plan->argv.end(), at->host.begin(), at->host.end());
}

// The desktop's default application for the last file argument.
APIRET PlanDesktopOpen(const Arguments& arguments, StartPlan* plan) {
    // Searches from the end, so in "C:\A.TXT C:\B.TXT" the second file is opened.
    for (auto at = arguments.rbegin(); at != arguments.rend(); ++at) {
        if (!at->drivePath) continue;
        std::string opener;
        if (APIRET rc = FindProgram("xdg-open", &opener)) return rc;
        plan->executable = opener;
        plan->argv = {opener, at->host.back()};
        plan->console = false; // the desktop's application shows its own windows
        return NO_ERROR;
    }
    return ERROR_FILE_NOT_FOUND;
}

APIRET PlanProgram(const std::string& program, const Arguments& arguments, size_t first, const StartRequest& request,
                   StartPlan* plan) {
    std::string executable;
    APIRET rc = FindProgram(program, &executable);
    // Only a missing program falls back to the desktop; a file that exists but cannot run keeps
    // its own error.
    if (rc == ERROR_FILE_NOT_FOUND && request.desktopOpen) return PlanDesktopOpen(arguments, plan);
    if (rc) return rc;
    Run(executable, arguments.begin() + first, arguments.end(), plan);
    return NO_ERROR;
}

// "/C copy FILE prn" prints FILE; "/C PROGRAM ARGS" runs PROGRAM, and "/K"
// runs it in a console that stays open.
APIRET PlanCommand(const Arguments& arguments, const StartRequest& request, StartPlan* plan) {
    if (arguments.size() < 2 || !(Is(arguments[0], "/C") || Is(arguments[0], "/K"))) return ERROR_INVALID_PARAMETER;
    // Text mode is not asked for: a visible command gets a console whatever type the caller gave.
    plan->console = request.visible;
    plan->staysOpen = request.staysOpen || Is(arguments[0], "/K");
    // For "/C copy C:\A.TXT prn" only argument 2 goes to lp, as its host path.
    if (arguments.size() == 4 && Is(arguments[1], "copy") && Is(arguments[3], "prn")) {
        std::string printer;
        if (APIRET rc = FindProgram("lp", &printer)) return rc;
        Run(printer, arguments.begin() + 2, arguments.begin() + 3, plan);
        return NO_ERROR;
    }
    // Arguments 0 and 1 are the switch and the program, so the program's own begin at 2.
    return PlanProgram(arguments[1].text, arguments, 2, request, plan);
}

} // namespace

bool IsCommandProcessor(const std::string& program) {
    size_t cut = program.find_last_of(":\\/");
    std::string name = cut == std::string::npos ? program : program.substr(cut + 1);
    if (strcasecmp(name.c_str(), "cmd.exe") == 0) return true;
    PCSZ shell = nullptr;
    // Compares the whole text, case included, unlike the test for cmd.exe above.
    return DosScanEnv("OS2_SHELL", &shell) == NO_ERROR && program == shell;
}

APIRET PlanStart(const StartRequest& request, StartPlan* plan) {
    Arguments arguments;
    if (APIRET rc = ParseParameterText(request.parameters, &arguments)) return rc;
    if (IsCommandProcessor(request.program)) return PlanCommand(arguments, request, plan);
    plan->console = request.visible && request.textMode;
    plan->staysOpen = request.staysOpen;
    return PlanProgram(request.program, arguments, 0, request, plan);
}
