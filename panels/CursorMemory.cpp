#include "app/CursorMemory.h"

#include "app/AppState.h"
#include "fileops/TaskThread.h"
#include "panels/FileList.h"
#include "platform/pmcnr.h"

#include <cstring>

FileRecord* CursoredFileRecord() {
    return (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                   MPFROMSHORT(CRA_CURSORED));
}

void RememberCursoredName() {
    if (FileRecord* r = CursoredFileRecord()) strcpy(AppState.restoreCursorRequest.name, r->name);
}

void StartRestoreCursor() {
    AppState.restoreCursorRequest.code = TaskRestoreCursor;
    AppState.restoreCursorRequest.container = AppState.fileContainer;
    StartTask(&AppState.restoreCursorRequest);
}
