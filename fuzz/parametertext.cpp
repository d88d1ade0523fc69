// Parameter texts of started programs: any text splits into arguments that,
// each written by the quoting helper and joined by blanks, split back to
// the same arguments; translated, a drive path becomes host paths (its
// wildcard matches among the files of a small drive) and every other
// argument stays its own text.
#include "fuzz/tempfolder.h"
#include "platform/bseerr.h"
#include "platform/proc/arguments_p.h"
#include "platform/progargs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

void MakeFile(const std::string& path) {
    FILE* file = fopen(path.c_str(), "w");
    if (!file || fclose(file) != 0) abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string root = MakeTempFolder("parameters");
    std::string c = root + "/c";
    if (mkdir(c.c_str(), 0700) != 0 || mkdir((c + "/SUB").c_str(), 0700) != 0) abort();
    for (const char* name : {"/A.TXT", "/b.txt", "/README", "/x y.c", "/SUB/ONE.C", "/SUB/two"}) MakeFile(c + name);
    setenv("DOVREL_DRIVES", ("C=" + c + ";D=" + root + "/missing").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(text.find('\0') == std::string::npos ? size : text.find('\0'));
    std::vector<ProgramArgument> split = SplitParameterText(text.c_str());
    std::string quoted;
    for (const ProgramArgument& argument : split) quoted += PlatformQuoteArgument(argument.text.c_str()) + " ";
    std::vector<ProgramArgument> again = SplitParameterText(quoted.c_str());
    if (again.size() != split.size()) abort();
    for (size_t i = 0; i < split.size(); ++i)
        if (again[i].text != split[i].text || !again[i].quoted) abort();

    std::vector<ProgramArgument> parsed;
    if (ParseParameterText(text.c_str(), &parsed) != NO_ERROR) return 0;
    if (parsed.size() != split.size()) abort();
    for (size_t i = 0; i < parsed.size(); ++i) {
        const ProgramArgument& argument = parsed[i];
        if (argument.text != split[i].text || argument.host.empty()) abort();
        if (!argument.drivePath && argument.host != std::vector<std::string>{argument.text}) abort();
        if (argument.drivePath)
            for (const std::string& host : argument.host)
                if (host.empty() || host[0] != '/') abort();
    }
    return 0;
}
