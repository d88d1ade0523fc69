// TreePlan: what a tree copy will copy, listed once when the operation
// begins: every directory below the copied one in pre-order (files before
// subdirectories, in the order the file system gives them), the files and
// links of each, and what could not be listed. The copy works from the
// plan, not from the live tree, and the plan's totals are the planned
// totals of the progress.
//
// Hidden and system entries are planned like any other; a symbolic link is
// planned as a file of its own size and never entered. The walk keeps its
// directories still to list on the heap and goes down by open directories
// (DirectoryListing.h), so no path length stops it. A directory nested more
// than MaxTreeDepth levels deep, or that cannot be opened or listed, is
// planned as a failure to name, with nothing below.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

// The levels of one tree copy: the copied directory's own and 99 below it.
constexpr ULONG MaxTreeDepth = 100;

struct PlannedFile {
    std::string name;
    ULONGLONG bytes;
};

struct PlannedDirectory {
    std::string path; // below the copied directory: "" for itself, "SUB\DEEP"
    ULONG depth;      // 0 for the copied directory
    size_t firstFile; // its files in TreePlan::files
    size_t fileCount;
    bool skipped;       // not copied at all (too deep)
    ULONG code;         // why it was skipped or could not be listed, or 0
    std::string reason; // or why in words, when no code says it
};

struct TreePlan {
    std::string top; // the copied directory, "C:\WORK\SRC"
    std::vector<PlannedDirectory> directories;
    std::vector<PlannedFile> files;
    ULONG fileCount;
    ULONGLONG bytes;
};

// Lists the tree of the directory top (a full path) into plan.
void PlanTree(const char* top, TreePlan* plan);
