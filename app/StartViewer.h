// Viewing a file of the file list: the viewer its extension chooses in the
// viewer table, the zip viewer, or the file itself when it is a program or
// a command file of this host; and Force Zip Viewer.
#pragma once

struct FileRecord;

// A file record entered in the file list (its name is already in the
// restore-cursor request).
void StartViewer(FileRecord* record);
// The command Force Zip Viewer, for the selected file whatever its name.
void ForceZipViewer();
