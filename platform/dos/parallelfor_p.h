// Internal: runs a loop body over [0, n) on the calling thread and a few
// long-lived helper threads. Directory listings use it to stat entries and
// read their attributes in parallel: each is one blocking system call with a
// name lookup, and on a large directory they are most of the time.
#pragma once

#include <cstddef>
#include <functional>

// Returns when body has run for every index. Small loops, a machine with
// one processor, or a pool already busy with another caller's loop run on
// the calling thread alone.
void ParallelFor(size_t n, const std::function<void(size_t)>& body);
