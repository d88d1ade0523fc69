// The file list's cursored record, remembered by name across a refill and
// put back afterwards by a TaskRestoreCursor task.
#pragma once

struct FileRecord;

FileRecord* CursoredFileRecord();
// The cursored record's name goes into the restore-cursor request.
void RememberCursoredName();
// Starts the task that gives the remembered name the cursor again (and shows
// the file container).
void StartRestoreCursor();
