// The one way from the main window into the zip viewer.
#pragma once

#include "platform/os2def.h"

// Opens the zip viewer with the title "Zip Viewer" on zipPath, extracting
// into destination (a drive root as its letter and colon only), with the
// start-up path, the viewer table, the unarchiver and archiver, the help
// instance and the main frame of AppState, nesting depth 0, runs it until
// it is closed and destroys it. Answers false, having shown nothing, when
// its window could not be made; the caller then shows the file as any
// other.
bool OpenZipViewer(PCSZ zipPath, PCSZ destination);
