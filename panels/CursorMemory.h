// The file list's cursored record, remembered by name across a refill and
// put back afterwards by a TaskRestoreCursor task.
#pragma once

#include "app/AppState.h"

struct FileRecord;

FileRecord* CursoredFileRecord();
// The cursored record's name goes into the restore-cursor request.
void RememberCursoredName();
// Starts the task that gives the remembered name the cursor again (and shows
// the file container).
void StartRestoreCursor();
// The work of a TaskRestoreCursor task: gives the cursor to the first record
// whose name begins with the request's name (ignoring case) and brings it
// into view; shows the container.
void RunRestoreCursor(const RestoreCursorRequest* request);
