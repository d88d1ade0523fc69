/*
 * Prints a broken invariant to standard error, then aborts without unwinding the stack.
 */
#include "app/Check.h"

#include <cstdio>
#include <cstdlib>

void Check(bool condition, const char* what, const char* file, unsigned line) {
    if (condition) return;
    std::fprintf(stderr, "Dovrel: %s (%s:%u)\n", what, file, line);
    std::abort();
}
