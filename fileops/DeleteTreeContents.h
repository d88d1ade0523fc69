// DeleteTreeContents: empties a directory, however deep its tree, and leaves
// the directory itself for the caller to remove.
//
// Every entry goes, hidden and system ones included. A symbolic link is
// deleted as a link, whether it leads to a file or a directory or nowhere:
// the walk never enters one, so nothing outside the tree is touched. A
// read-only file is not deleted (as DosDelete refuses it), and the
// directories above it then cannot be removed either. The walk keeps its
// directories on the heap and goes down by open directories
// (DirectoryListing.h), so neither depth nor path length limits it; it
// goes on past every failure and deletes what it can. It returns when it
// has ended, with no thread of its own left running.
#pragma once

#include "app/AppState.h"

// What the walk could not delete: how many entries, and the first of them
// with its return code (its path shortened, at a whole character, where it
// is longer than the text holds). A directory that stays only because
// something in it stayed is not counted again.
struct TreeDeleteFailures {
    ULONG count;
    APIRET firstCode;
    char firstPath[PathSize];
};

// directory: a full path with its drive letter ("C:\WORK\OLD"). A path that
// is not a directory (a file, a link) is left alone and counted as a
// failure with ERROR_PATH_NOT_FOUND.
void DeleteTreeContents(PCSZ directory, TreeDeleteFailures* failures);
