// Zip creation: the archiver's command for the records of a selection, in
// one of three cases: nothing selected (the whole drive, after the "ZIP
// QUERY!" question), a directory first (its tree; the parent entry stands
// for the whole source directory), or a file first (every selected record,
// one a line of a list file the archiver reads as its standard input).
//
// The archiver runs in a console window of its own, in the source drive's
// root folder with every name relative to it, so that the names it stores
// begin where they would on the original system and never carry this
// host's folders; links are stored as links ("-y") and never followed, and
// a tree never leads it into another file system (ZipTree.h). Names reach
// it as themselves: a list file holds one plain name a line; a name with a
// line end, which no line can hold, goes on the command line instead.
#pragma once

#include "fileops/SelectionSnapshot.h"

#include <string>

// What a zip creation works on.
struct ZipRequest {
    const char* target;          // the directory the zip file is made in (a drive path)
    SelectionSnapshot* snapshot; // the records, taken when the command or the drop began
    bool parentFirst;            // the selection began with the parent entry: the whole source directory
};

// A started archiver and the list file it reads.
struct ZipRun {
    HAPP app = NULLHANDLE;
    HFILE listFile = 0;
    std::string listName;
};

enum class ZipStart {
    Started, // the archiver runs; its end reaches notify
    Refused, // the whole drive was not wanted
    Failed   // a box said why; nothing runs
};

// Starts the archiver for the request with the zip file's name as typed
// (no extension added; the archiver adds ".zip"). The records it takes are
// marked done in the snapshot.
ZipStart StartArchiver(HWND notify, const ZipRequest& request, const char* name, ZipRun* run);

// After the archiver's end: the list file goes.
void EndArchiver(ZipRun* run);
