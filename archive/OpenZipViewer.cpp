/*
 * Gathers what the viewer needs from AppState into one ZipViewerInputs, then makes, runs, destroys
 * and deletes the viewer in a single call.
 */
#include "archive/OpenZipViewer.h"

#include "app/AppState.h"
#include "archive/ZipViewer.h"
#include "config/ViewerTable.h"

bool OpenZipViewer(PCSZ zipPath, PCSZ destination) {
    // The entry count is 0 unless both viewerTypes and viewerPrograms are set, so one without the
    // other counts as no entries.
    ZipViewerInputs in{"Zip Viewer",
                       zipPath,
                       destination,
                       AppState.startupPath,
                       AppState.viewerPrograms,
                       AppState.viewerTypes,
                       AppState.viewerTypes && AppState.viewerPrograms ? ViewerEntries(AppState.viewerTypesLength) : 0,
                       AppState.unarchiverName,
                       AppState.archiverName,
                       AppState.helpInstance,
                       AppState.frameWindow,
                       0};
    ZipViewer* viewer = ZipViewer::Run(in);
    if (!viewer) return false;
    viewer->Destroy();
    delete viewer;
    return true;
}
