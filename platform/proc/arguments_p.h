// Inside the process service: a parameter text as the argument vector of a
// started program (progargs.h gives the rules). Not for the program.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

struct ProgramArgument {
    std::string text;              // as the parameter text gives it
    bool quoted = false;           // a quotation mark stood in it
    bool drivePath = false;        // a file: a drive path (host form: its host path) or a temporary file
    std::vector<std::string> host; // what the program gets for it (several for a wildcard)
};

// Splits a parameter text (null: none) into its arguments, without
// translating anything: each host form is the text itself.
std::vector<ProgramArgument> SplitParameterText(PCSZ text);

// Splits and translates: drive paths become host paths, wildcards outside
// quotation marks are expanded. Answers NO_ERROR, or the return code of a
// drive path that cannot be translated (a drive that is not mapped is no
// drive path and stays text).
APIRET ParseParameterText(PCSZ text, std::vector<ProgramArgument>* arguments);
