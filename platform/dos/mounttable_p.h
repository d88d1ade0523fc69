// Inside the base services: the host's table of mounted file systems. Not
// for the program.
#pragma once

#include <string>
#include <vector>

struct MountEntry {
    std::string mountPoint; // host path, its escapes ("\040") undone
    std::string fsType;     // "ext4", "proc", "nfs4" ...
    std::string source;     // "/dev/sda1", "server:/share", "proc" ...
};

// A field of the table with its escapes undone: a backslash and three octal
// digits, as the kernel writes blanks, tabs, newlines and backslashes
// ("\040"), stand for that byte; any other backslash stays as written.
std::string UnescapedMountField(const std::string& field);

// The entries of /proc/self/mountinfo (or of the file tests named), in
// mount order; none when it cannot be read.
std::vector<MountEntry> ReadMountTable();
