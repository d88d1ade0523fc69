#include "fileops/CopyMoveEngine.h"

#include "app/AppState.h"
#include "fileops/ReportError.h"
#include "panels/FileList.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/doscopy.h"
#include "platform/dosedit.h"
#include "platform/dosfile.h"
#include "platform/pmcnr.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr USHORT Copy = 1;

// The records to work on: the drag's single record, or the selection.
FileRecord* FirstRecord(HWND container) {
    if (AppState.dropRequest.singleRecord) return (FileRecord*)AppState.dropRequest.record;
    return (FileRecord*)WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST), MPFROMSHORT(CRA_SELECTED));
}

FileRecord* NextRecord(HWND container, FileRecord* r) {
    if (AppState.dropRequest.singleRecord) return nullptr;
    return (FileRecord*)WinSendMsg(container, CM_QUERYRECORDEMPHASIS, r, MPFROMSHORT(CRA_SELECTED));
}

// Joins a directory and a name with a backslash unless the directory is a
// drive root; false when the result would not fit.
bool Join(char* out, const char* directory, const char* name) {
    size_t d = strlen(directory);
    bool root = d == 3 && directory[1] == ':';
    int n = snprintf(out, CCHMAXPATH + 1, root ? "%s%s" : "%s\\%s", directory, name);
    return n >= 0 && n <= CCHMAXPATH;
}

APIRET CopyOrMoveFile(const FileRecord* r, const char* pattern, const char* destination, USHORT copyOption,
                      USHORT operation) {
    char source[CCHMAXPATH + 1], targetName[CCHMAXPATH + 1], target[CCHMAXPATH + 1];
    if (!Join(source, AppState.sourcePath, r->name)) return ERROR_FILENAME_EXCED_RANGE;
    const char* name = r->name;
    if (operation == Copy && pattern && *pattern) {
        if (DosEditName(1, r->name, pattern, (PBYTE)targetName, sizeof targetName) == NO_ERROR) name = targetName;
    }
    if (!Join(target, destination, name)) return ERROR_FILENAME_EXCED_RANGE;
    APIRET rc = DosCopy(source, target, copyOption);
    if (rc == NO_ERROR && operation != Copy) rc = DosDelete(source);
    return rc;
}

} // namespace

ULONG RunCopyMove(const char* renamePattern, const char* destination, USHORT copyOption, USHORT destinationLength,
                  USHORT operation, HWND sourceContainer) {
    char target[CCHMAXPATH + 1];
    snprintf(target, sizeof target, "%.*s", (int)destinationLength, destination ? destination : "");
    FileRecord* r = FirstRecord(sourceContainer);
    if (!r) {
        ReportError(AppState.frameWindow, ErrorNoFilesSelected);
        return 1;
    }
    for (; r; r = NextRecord(sourceContainer, r)) {
        if (r->attributes & FILE_DIRECTORY) continue;
        APIRET rc = CopyOrMoveFile(r, renamePattern, target, copyOption, operation);
        if (rc != NO_ERROR) ReportError(AppState.frameWindow, rc);
    }
    AppState.dropRequest.singleRecord = 0;
    if (operation != Copy) {
        AppState.fileList->Clear();
        AppState.fileList->Fill(AppState.attributeFilter);
        ShowSourceTotals(0, 0);
    } else {
        RefreshIfSameAsDestination();
    }
    SetDestination(AppState.destinationDrive, AppState.destinationPath);
    return 0;
}
