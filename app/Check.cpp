/*
 * Ends the process through abort, so destructors and atexit handlers do not run.
 */
#include "app/Check.h"

#include <cstdio>
#include <cstdlib>

void Check(bool condition, const char* what, std::source_location where) {
    if (condition) return;
    std::fprintf(stderr, "Dovrel: %s (%s:%u)\n", what, where.file_name(), unsigned(where.line()));
    std::abort();
}
