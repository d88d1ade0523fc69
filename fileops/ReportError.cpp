/*
 * Turns a return code into text and shows it. ReportError gets its words from ErrorMessageText,
 * which asks ErrorText for the program's own wording first and turns to DosErrorReason only when
 * the table has none.
 */
#include "fileops/ReportError.h"

#include "platform/bseerr.h"
#include "platform/doserror.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <cstdio>

namespace {

struct ErrorEntry {
    ULONG code;
    const char* text;
};

// Searched from the top, so the first entry with a code wins. Order matters only if a code is
// listed twice. A code added here loses its "Error N" form and shows just its text.
const ErrorEntry kErrors[] = {
    {ERROR_FILE_NOT_FOUND, "File not Found!"},
    {ERROR_PATH_NOT_FOUND, "Path not Found!"},
    {ERROR_ACCESS_DENIED, "Access Denied!"},
    {ERROR_INVALID_DRIVE, "Invalid Drive!"},
    {ERROR_NOT_SAME_DEVICE, "Different Device!"},
    {ERROR_WRITE_PROTECT, "Disk is Write Protected!"},
    {ERROR_NOT_DOS_DISK, "Not a Dos Disk!"},
    {ERROR_SECTOR_NOT_FOUND, "Sector Not Found!"},
    {ERROR_OUT_OF_PAPER, "Printer Out of Paper!"},
    {ERROR_WRITE_FAULT, "Write Fault!"},
    {ERROR_READ_FAULT, "Read Fault!"},
    {ERROR_GEN_FAILURE, "General Failure!"},
    {ERROR_SHARING_VIOLATION, "Sharing Violation!"},
    {ERROR_SHARING_BUFFER_EXCEEDED, "Sharing Buffer Exceeded!"},
    {ERROR_INVALID_PARAMETER, "Invalid Parameter!"},
    {ERROR_DRIVE_LOCKED, "Drive is Locked!"},
    {ERROR_DISK_FULL, "Disk is Full!"},
    {ERROR_INVALID_NAME, "Invalid Name!"},
    {ERROR_FILENAME_EXCED_RANGE, "Path/Filename Exceeded Maximum Length!"},
    {ERROR_DIRECTORY, "Directory Error!"},
    {ERROR_EAS_NOT_SUPPORTED, "EAs Not Supported!"},
    {ERROR_NEED_EAS_FOUND, "EAs are Required!"},
    {ErrorNoFilesSelected, "No Files Selected!"},
};

} // namespace

const char* ErrorText(ULONG returnCode) {
    for (const ErrorEntry& e : kErrors)
        if (e.code == returnCode) return e.text;
    return nullptr;
}

void ErrorMessageText(ULONG returnCode, char* out, size_t size) {
    // A null from ErrorText is what selects the numbered form below, so a table entry must not
    // have a null text.
    if (const char* text = ErrorText(returnCode)) {
        snprintf(out, size, "%s", text);
        return;
    }
    const char* reason = DosErrorReason(returnCode);
    // Without a reason the shorter format is used and the extra null argument is ignored, so it is
    // never printed through %s.
    snprintf(out, size, reason ? "Error %lu\n%s" : "Error %lu", (unsigned long)returnCode, reason);
}

void ReportError(HWND owner, ULONG returnCode) {
    if (returnCode == NO_ERROR) return;
    // Longer text is cut to 159 characters, still terminated.
    char text[160];
    ErrorMessageText(returnCode, text, sizeof text);
    WinMessageBox(HWND_DESKTOP, owner, text, "ERROR!", ID_MESSAGEBOX, MB_CANCEL | MB_ERROR);
}
