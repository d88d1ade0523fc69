#include "fileops/ReportError.h"

#include "platform/pmmsgbox.h"

namespace {

struct ErrorEntry {
    ULONG code;
    const char* text;
};

const ErrorEntry kErrors[] = {
    {2, "File not Found!"},
    {3, "Path not Found!"},
    {5, "Access Denied!"},
    {15, "Invalid Drive!"},
    {17, "Different Device!"},
    {19, "Disk is Write Protected!"},
    {26, "Not a Dos Disk!"},
    {27, "Sector Not Found!"},
    {28, "Printer Out of Paper!"},
    {29, "Write Fault!"},
    {30, "Read Fault!"},
    {31, "General Failure!"},
    {32, "Sharing Violation!"},
    {36, "Sharing Buffer Exceeded!"},
    {87, "Invalid Parameter!"},
    {108, "Drive is Locked!"},
    {112, "Disk is Full!"},
    {123, "Invalid Name!"},
    {206, "Path/Filename Exceeded Maximum Length!"},
    {267, "Directory Error!"},
    {282, "EAs Not Supported!"},
    {283, "EAs are Required!"},
    {ErrorNoFilesSelected, "No Files Selected!"},
};

} // namespace

const char* ErrorText(ULONG returnCode) {
    for (const ErrorEntry& e : kErrors)
        if (e.code == returnCode) return e.text;
    return nullptr;
}

void ReportError(HWND owner, ULONG returnCode) {
    const char* text = ErrorText(returnCode);
    if (!text) return;
    WinMessageBox(HWND_DESKTOP, owner, text, "ERROR!", 508, MB_CANCEL | MB_ERROR);
}
