// An always-on check of the program's invariants. Unlike assert it stays in
// every build: a broken invariant stops the program where it is found, with
// what broke and where, instead of corrupting what follows.
#pragma once

// Returns when condition holds; otherwise writes what to the standard error
// with the caller's file and line, and aborts. The place comes from the
// compiler's builtins rather than std::source_location, which clang 14 cannot
// compile against the standard library of g++ 12.
void Check(bool condition, const char* what, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());
