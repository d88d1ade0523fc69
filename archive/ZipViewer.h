// ZipViewer: the members of one zip file in a window of its own (class
// "ZipShell", resources 260): a title line with the zip file's path, a
// container with a row per member (ZipListing) and a status line with the
// member count and sizes. From it the user views, extracts and deletes
// members and reads the comments (ZipViewerActions.h).
//
// Opening a viewer returns only when it has closed: it runs its own message
// loop on the main thread, which serves the main window too, so that stays
// usable. The viewer tracks one child at a time (the listing, an
// extraction or a deletion): a command given while it runs is refused
// with a beep. The end notices of the programs that show members need
// nothing of the viewer and change nothing in it. Stored positions,
// colours and fonts live in the user profile under "Dovrel", keys
// "ZipShell", "ZipShellSB", "ZipShellTitle" and "ZipShellCont".
#pragma once

#include "archive/ZipListing.h"
#include "platform/pmstartapp.h"

#include <string>
#include <vector>

struct ZipViewerInputs {
    PCSZ title;                 // "Zip Viewer"
    PCSZ zipPath;               // a drive path, or a private temporary file (a member of another zip)
    PCSZ destination;           // extraction target; a drive root as its letter and colon only ("D:")
    PCSZ startupDirectory;      // the start-up path
    const char* viewerPrograms; // the viewer table's slots, copied by the viewer
    const char* viewerTypes;
    ULONG viewerCount;
    PCSZ unarchiver, archiver;
    HWND helpInstance;
    HWND owner;  // the main frame
    ULONG depth; // 0 opened by the main window, 1 inside another viewer
};

// What the viewer waits for.
enum class ViewerState {
    Idle,             // nothing, or the listing (ZipListing::Reading)
    ExtractingToView, // a member is being extracted for viewing
    NestedViewer,     // a viewer of a member that is a zip file is open
    ExtractOrDelete   // a member is being extracted or deleted
};

class ZipViewer {
public:
    // Builds the windows, starts the listing and runs the viewer's message
    // loop; answers the viewer after its frame closed (null when the frame
    // could not be made).
    static ZipViewer* Run(const ZipViewerInputs& inputs);
    // Destroys the windows; the creator then deletes the viewer.
    void Destroy();
    ~ZipViewer();

    // A command that starts a child while the listing or another child
    // runs: true, after a beep, when it has to be refused.
    bool RefusesCommand() const;

    HWND frame = 0, owner = 0, titleLine = 0, statusLine = 0, container = 0, client = 0;
    HWND helpInstance = 0;
    HAB anchorBlock = 0;
    std::string zipPath, destination, startupDirectory, unarchiver, archiver, commandProcessor;
    std::string viewerPrograms, viewerTypes; // the viewer table's slots, as they were at the opening
    ULONG viewerCount = 0;
    ULONG depth = 0;
    ViewerState state = ViewerState::Idle;
    HAPP child = NULLHANDLE; // the child the state waits for
    std::string entryName;   // the member acted on, as the archive stores it
    std::string extension;   // its extension ("" none)
    std::string tempName;    // its temporary file while it is extracted for viewing
    HFILE errorFile = 0;     // what the unarchiver says meanwhile
    std::string errorName;
    ZipEntryRecord* deleting = nullptr;   // the member whose deletion runs
    std::vector<std::string> viewedFiles; // shown members' files, deleted when the viewer closes
    PROGDETAILS details{};
    ZipListing* listing = nullptr;
    bool ended = false;

private:
    bool Create(const ZipViewerInputs& inputs);
    void RunLoop();
};

// The viewer's close (WM_CLOSE of its client, Quit, a failed listing): the
// files of viewed members go, the owner gets the help instance back, and
// the viewer's loop ends.
void CloseZipViewer(ZipViewer* viewer);
