// Whole messages between the processes of one test (two running copies of
// the program, each in a process of its own) over a pipe: a message's
// length, a newline, then its bytes.
#pragma once

#include <string>

void Say(int fd, const std::string& message);
// The next message from fd, the main thread's messages running meanwhile
// (PumpUntil); "" when none came within the wait.
std::string Hear(int fd);
