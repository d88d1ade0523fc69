// Zip File(s): the dialog "Zip Name Input" (template 1800) in which the
// user picks a zip file of the target directory or types a new name, and
// the archiver's run, which the dialog waits for. After the end the list
// file goes, the file list is read again when the zip file was made in the
// source directory (the cursor then lands on it), the destination's status
// line is written again, and another running copy that asked for the zip
// is told to refresh.
#pragma once

#include "archive/ZipCreate.h"

struct FileRecord;

// The command (F2, the toolbar's button): the selection of the file list,
// or the drop's single record in single-record mode, into the destination
// directory.
void ZipSelectedFiles(HWND owner);

// The dialog for a request; the drop paths call it with their target and
// the snapshot taken when the drop began.
void ZipFiles(HWND owner, const ZipRequest& request);

// Whether the selection of a container (or the single record) begins with
// the parent entry, which stands for the whole source directory.
bool BeginsWithParentEntry(HWND container, const FileRecord* single);
