// The zip viewer's actions on the member selected in its container: view
// it (extracted into a private temporary file that keeps its extension, and
// shown by the viewer the viewer table gives that extension, or in a nested
// viewer when it is a zip file, one level deep), extract it into the
// destination with or without its stored folders, delete it from the zip
// file, and show the zip file's comment.
//
// Every member reaches the programs by its exact name (ZipArguments.h), a
// failed child is reported (a view whose extraction failed says so instead
// of showing an empty file; a member's row goes only once the archiver has
// deleted it), and an extraction never leaves the destination
// (ExtractGuard.h). A member is never run as a program: a temporary file is
// shown by a viewer, whatever its extension.
#pragma once

#include "archive/ZipViewer.h"

// WM_COMMAND of menu 260 and its accelerators.
void ZipViewerCommand(ZipViewer* viewer, USHORT command);
// WM_CONTROL from the container: Enter (view) and the help notice.
void ZipViewerControl(ZipViewer* viewer, USHORT notice, MPARAM mp2);
// WM_APPTERMINATENOTIFY: a child of the viewer ended.
void ZipViewerChildEnded(ZipViewer* viewer, HAPP app, ULONG exitStatus);
// When the viewer closes: the files of shown members, and of a member
// still being extracted, go.
void ForgetViewedFiles(ZipViewer* viewer);
