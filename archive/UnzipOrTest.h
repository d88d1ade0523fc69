// Unzip and test: Unzip Zip File (F3, and the toolbar's button), Unzip to
// New Dir (Shift+F3) and Test Zip File (F4) on the zip file selected in the
// file list, and the unzip of a drop, with the unarchiver of the settings.
//
// Extraction runs in a console window of its own and the main window
// refreshes when it ends (ChildEnded). The zip file and the target reach
// the unarchiver as one argument each, whatever their names hold, and
// members keep their names exactly ("-^": control characters too). Before
// an extraction that keeps the members' folders goes into a folder that
// may hold links of an earlier extraction, the unarchiver lists the
// members' names, and a member whose way passes such a link refuses the
// extraction (ExtractGuard.h). The test runs in a console that stays open.
#pragma once

#include "fileops/SelectionSnapshot.h"

// command: IDM_UNZIP or IDT_UNZIP (extract into the destination directory),
// IDM_UNZIPTODIR (into a new directory named after the zip file) or
// IDM_TESTZIP; owner owns the boxes. The zip file is the drop's single
// record in single-record mode, else the first selected record. Answers 0
// when the new directory cannot be made, 1 otherwise.
ULONG UnzipOrTest(USHORT command, HWND owner);

// The unzip of a drop: the first entry of the snapshot (taken when the drop
// began) extracted into target, a directory given as a drive path, as
// Unzip Zip File extracts into the destination.
void UnzipTo(PCSZ target, const SelectionSnapshot* snapshot, HWND owner);
