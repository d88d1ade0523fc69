// The counting rules of the tree size: what one entry found in a directory
// tree adds to the total. The walk that finds the entries (TreeSize.cpp)
// only lists directories; every decision about what counts lives here, so
// that however the tree is walked, the total means the same.
//
// - A file counts its size once, however many of its names the tree holds:
//   a file with more than one name is remembered by its volume and file
//   number, and its later names add nothing.
// - A symbolic link counts its own size, never its target's, and is never
//   entered, whether it leads to a file or to a directory.
// - A directory adds nothing itself; its entries count when it is walked.
//   Hidden and system entries count like any other.
// - A directory whose entries could not be read (or not all of them) is
//   counted, so that the total can say how much of the tree it is missing.
// - Tallies of walks over different directories of one tree add up as one
//   walk would count (MergeTally): a file with a name in each counts once.
#pragma once

#include "platform/dosfind.h"
#include "platform/os2def.h"

#include <unordered_map>
#include <utility>

struct FileNumberHash {
    size_t operator()(const std::pair<ULONGLONG, ULONGLONG>& key) const {
        return std::hash<ULONGLONG>()(key.first * 0x9E3779B97F4A7C15ULL ^ key.second);
    }
};

struct TreeTally {
    ULONGLONG bytes = 0;             // the total, 64-bit
    ULONG unreadableDirectories = 0; // directories not (wholly) read
    // Volume and file numbers of the files with several names counted so
    // far, each with the size it added.
    std::unordered_map<std::pair<ULONGLONG, ULONGLONG>, ULONGLONG, FileNumberHash> multiplyNamed;
};

// Counts one entry of a directory listing (FIL_IDENTITY, not "." or "..").
// Answers true when the entry is a directory the walk must enter.
bool TallyEntry(TreeTally* tally, const FILEFINDBUFID* entry);
// A directory whose listing failed or broke off.
void TallyUnreadable(TreeTally* tally);
// Adds the tally of a walk over other directories of the same tree.
void MergeTally(TreeTally* into, const TreeTally& from);
