// Dovrel's entry point: the command line, the resources, the start-up, the
// message loop.
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "platform/pmwin.h"

#include <cstdio>
#include <cstdlib>

extern const char dvResourceScript[];

int main(int argc, char** argv) {
    int status = AnswerCommandLine(argc, argv);
    if (status != CommandLineStart) return status;
    if (ULONG line = PlatformLoadResources(dvResourceScript)) {
        fprintf(stderr, "dovrel: resource script fault at line %lu\n", (unsigned long)line);
        return 1;
    }
    if (StartDovrel(argc, argv) != 0) return 1;
    int rc = RunMainLoop();
    // The process ends with all its threads: the start-up task still serves
    // its object window, so the layer is not torn down under it.
    fflush(stdout);
    fflush(stderr);
    std::quick_exit(rc);
}
