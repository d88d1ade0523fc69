// Whole messages between the processes of one test (two running copies of
// the program, each in a process of its own) over a pipe: a message's
// length, a newline, then its bytes.
#pragma once

#include <string>

void Say(int fd, const std::string& message);
// The next message from fd, the main thread's messages running meanwhile
// (PumpUntil); "" when none came within the wait.
std::string Hear(int fd);

#include <functional>
#include <sys/types.h>

// The other running copy of a test: a child process that runs
// run(toParent, fromParent) and ends; the parent keeps the other ends.
struct ChildCopy {
    pid_t pid;
    int fromChild; // what the child says
    int toChild;   // what the parent says
};
ChildCopy StartChildCopy(const std::function<void(int toParent, int fromParent)>& run);
// Says "bye" to the child, waits for it and answers whether it ended well.
bool EndChildCopy(const ChildCopy& child);
