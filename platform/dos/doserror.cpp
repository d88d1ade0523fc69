#include "platform/doserror.h"

#include "platform/bseerr.h"
#include "platform/dos/errnomap_p.h"

#include <cerrno>
#include <cstring>

namespace {

struct Reason {
    ULONG code;
    PCSZ text;
};

// The codes the layer gives without a host errno behind them.
const Reason kOwnReasons[] = {
    {ERROR_NO_MORE_FILES, "No more files"},
    {ERROR_NOT_READY, "The drive is not ready"},
    {ERROR_FILE_EXISTS, "The file exists"},
    {ERROR_OPEN_FAILED, "The file could not be opened"},
    {ERROR_BUFFER_OVERFLOW, "The buffer is too small"},
    {ERROR_NO_MORE_SEARCH_HANDLES, "Too many directory searches"},
    {ERROR_INVALID_NAME, "The name cannot be a file name here"},
    {ERROR_LABEL_TOO_LONG, "The label is too long"},
    {ERROR_TIMEOUT, "Timed out"},
};

// The first host errno that the one errno table turns into code; the
// general failure, which every unknown errno becomes, stands for EIO.
int ErrnoFor(ULONG code) {
    if (code == ERROR_GEN_FAILURE) return EIO;
    for (int err = 1; err < 134; ++err)
        if (ApiretFromErrno(err) == code) return err;
    return 0;
}

} // namespace

PCSZ DosErrorReason(ULONG code) {
    if (code == NO_ERROR) return nullptr;
    for (const Reason& r : kOwnReasons)
        if (r.code == code) return r.text;
    int err = ErrnoFor(code);
    return err ? strerrordesc_np(err) : nullptr;
}
