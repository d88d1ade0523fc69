/*
 * Appends in two steps that each open the target anew: the separator through a handle of its own,
 * then the source's bytes through DosCopy.
 */
#include "fileops/AppendWriter.h"

#include "platform/bseerr.h"
#include "platform/doscopy.h"
#include "platform/dosfile.h"

#include <cstdio>

size_t MakeSeparator(PCSZ name, char* out, size_t size) {
    int n = snprintf(out, size, "\n\n+-+-+-+-+-%s-+-+-+-+-+\n", name);
    // snprintf answers the full length even when it had to cut the text, so the result is limited
    // to what out holds. For a.txt it is 23 fixed bytes plus 5, 28.
    return n < 0 ? 0 : (size_t)n < size ? (size_t)n : size - 1;
}

namespace {

APIRET WriteSeparator(PCSZ target, PCSZ name) {
    HFILE file;
    ULONG action;
    APIRET rc = DosOpen(target, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                        OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE | OPEN_FLAGS_WRITE_THROUGH, nullptr);
    if (rc != NO_ERROR) return rc;
    LONGLONG end;
    rc = DosSetFilePtrL(file, 0, FILE_END, &end);
    if (rc == NO_ERROR) {
        char separator[CCHMAXPATH + 32];
        const size_t length = MakeSeparator(name, separator, sizeof separator);
        ULONG written;
        rc = DosWrite(file, separator, (ULONG)length, &written);
    }
    APIRET closed = DosClose(file);
    // The first error wins; a failed close counts only when the write went well.
    return rc != NO_ERROR ? rc : closed;
}

} // namespace

APIRET AppendWithSeparator(PCSZ target, PCSZ source, PCSZ name) {
    if (APIRET rc = WriteSeparator(target, name)) return rc;
    return DosCopy(source, target, DCPY_EXISTING | DCPY_APPEND);
}
