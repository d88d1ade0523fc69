// An always-on check of the program's invariants. Unlike assert it stays in
// every build: a broken invariant stops the program where it is found, with
// what broke and where, instead of corrupting what follows.
#pragma once

#include <source_location>

// Returns when condition holds; otherwise writes what to the standard error
// with the caller's file and line, and aborts.
void Check(bool condition, const char* what, std::source_location where = std::source_location::current());
