// ZipListing: the zip viewer's member list, read from the unarchiver's two
// listings ("-vq" for the columns and the totals, "-v" for the comments).
//
// Both runs start together, each writing into a private temporary file of
// its own, and each end notice is handed to ReadListing: the first run's
// text gives the records and the status text, the second run's the zip
// file's comment and the members' comments; the records are shown once
// both are read, sorted by name without regard to case, and the zip file's
// comment then opens in a MessageWindow. An unarchiver that fails (exit
// status above 1) or writes no proper listing closes the viewer with
// "Zip File Error!".
#pragma once

#include "archive/ListingText.h"
#include "platform/pmcnr.h"
#include "platform/pmstartapp.h"

#include <string>
#include <vector>

// A member's record: the container's part, then the three columns.
struct ZipEntryRecord {
    RECORDCORE core;
    PSZ lineHeadPtr; // the columns before the name, under the header text
    PSZ namePtr;     // the member's name as listed ("Name")
    PSZ commentPtr;  // its comment ("Comments")
};

class ZipListing {
public:
    // The viewer's frame (owner of the comment window), container and status
    // line, the window that gets the runs' end notices, and the unarchiver.
    // Sets the container to the details view with column titles.
    ZipListing(HWND frame, HWND container, HWND statusWindow, HWND notifyWindow, PCSZ unarchiver);
    // Frees the listing texts the records show: only after the container
    // is gone.
    ~ZipListing();

    // Starts both runs for the zip file; false when the unarchiver could not
    // be started (nothing runs then).
    bool StartListing(PCSZ zipPath);
    // Whether an end notice is one of the runs', and whether a run has not
    // been read yet.
    bool Owns(HAPP app) const;
    bool Reading() const;
    // On the end notice of a run: 0 to go on, 1 when the viewer is to close.
    ULONG ReadListing(HAPP app, ULONG exitStatus);
    // When the viewer ends: the temporary files of runs still unread go.
    void TearDown();

    const std::string& ZipComment() const { return zipComment; }
    ULONG EntryCount() const { return ULONG(listing.members.size()); }

private:
    struct Run {
        HAPP app = NULLHANDLE;
        HFILE file = 0;
        std::string fileName;
        bool ended = false;
        ULONG exitStatus = 0;
        std::vector<char> text; // what it wrote, a NUL behind
    };
    bool StartRun(Run* run, PCSZ option);
    bool ReadRun(Run* run);
    ULONG ReadFirstRun();
    void KeepComments();
    void ShowRecords();
    void InsertColumns();
    void InsertRecords();

    HWND frame, container, statusWindow, notifyWindow;
    std::string unarchiver, zipPath, parameters;
    PROGDETAILS details;
    Run runs[2];
    FirstListing listing;
    std::string zipComment;
    std::string comments; // the members' comments, each with its NUL
    bool firstRead = false;
    bool shown = false;
};
