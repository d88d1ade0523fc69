#include "fileops/AttributeChange.h"

#include "platform/bseerr.h"
#include "platform/dosfile.h"

#include <cstring>

namespace {

// The bits of the attribute word that the dialog does not set.
constexpr ULONG KeptBits = FILE_DIRECTORY | 0x08;

// A record that changes nothing but the attribute word: stamps whose date
// and time are both zero are left as they are.
FILESTATUS3 AttributesOnly(const FILESTATUS3& status) {
    FILESTATUS3 only;
    std::memset(&only, 0, sizeof only);
    only.attrFile = status.attrFile;
    return only;
}

APIRET SetAttributeWord(PCSZ path, const FILESTATUS3& status, ULONG word) {
    FILESTATUS3 change = AttributesOnly(status);
    change.attrFile = word;
    return DosSetPathInfo(path, FIL_STANDARD, &change, sizeof change, 0);
}

APIRET SetStampThroughHandle(PCSZ path, FDATE date, FTIME time) {
    HFILE file;
    ULONG action;
    APIRET rc = DosOpen(path, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                        OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE, nullptr);
    if (rc != NO_ERROR) return rc;
    FILESTATUS3 info;
    rc = DosQueryFileInfo(file, FIL_STANDARD, &info, sizeof info);
    if (rc == NO_ERROR) {
        FILESTATUS3 change = AttributesOnly(info);
        change.fdateLastWrite = date;
        change.ftimeLastWrite = time;
        rc = DosSetFileInfo(file, FIL_STANDARD, &change, sizeof change);
    }
    DosClose(file);
    return rc;
}

} // namespace

APIRET ChangeLastWrite(PCSZ path, const FILESTATUS3& status, FDATE date, FTIME time) {
    const bool readOnly = status.attrFile & FILE_READONLY;
    if (readOnly) {
        if (APIRET rc = SetAttributeWord(path, status, status.attrFile & ~FILE_READONLY)) return rc;
    }
    APIRET rc = SetStampThroughHandle(path, date, time);
    // The remembered word goes back without the old stamps, which would
    // undo the new one.
    if (readOnly) {
        APIRET back = SetAttributeWord(path, status, status.attrFile);
        if (rc == NO_ERROR) rc = back;
    }
    return rc;
}

APIRET ChangeAttributeWord(PCSZ path, const FILESTATUS3& status, ULONG attributes) {
    const ULONG set = attributes & (FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED);
    return SetAttributeWord(path, status, (status.attrFile & KeptBits) | set);
}
