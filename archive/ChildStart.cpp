/*
 * Lends files to a child by putting them on the program's own handles 0 to 2 for the length of
 * WinStartApp, then restores what was there. Those handles belong to the whole process, so output
 * from another thread in that interval would also land in the files.
 */
#include "archive/ChildStart.h"

#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/dostemp.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

namespace {

// Asks DosDupHandle for a fresh handle; in Saved it means that nothing has to be put back.
constexpr HFILE NewHandle = 0xFFFFFFFF;

// The program's own handle, saved while a file stands for it.
struct Saved {
    HFILE handle = NewHandle;
};

bool Redirect(HFILE standard, HFILE file, Saved* saved) {
    if (!file) return true;
    HFILE copy = NewHandle;
    if (DosDupHandle(standard, &copy) != 0) return false;
    // Recorded before the replacement, so PutBack also works when the second duplication fails.
    // With file 7 for output, handle 1 is copied to, say, 9, 7 goes onto 1, and later 9 goes back
    // onto 1 and is closed.
    saved->handle = copy;
    HFILE target = standard;
    return DosDupHandle(file, &target) == 0;
}

void PutBack(HFILE standard, Saved* saved) {
    if (saved->handle == NewHandle) return;
    HFILE target = standard;
    DosDupHandle(saved->handle, &target);
    DosClose(saved->handle);
}

} // namespace

HAPP StartWithHandles(HWND notify, PPROGDETAILS details, PCSZ parameters, ULONG options, const ChildHandles& handles) {
    const HFILE files[3] = {handles.input, handles.output, handles.error};
    Saved saved[3];
    bool redirected = true;
    for (HFILE i = 0; i < 3 && redirected; ++i) redirected = Redirect(i, files[i], &saved[i]);
    // A child that would write into the program's own output instead of
    // its file is not started.
    HAPP app = redirected ? WinStartApp(notify, details, parameters, nullptr, options) : NULLHANDLE;
    for (HFILE i = 0; i < 3; ++i) PutBack(i, &saved[i]);
    return app;
}

bool ReadTempFile(HFILE file, const std::string& name, std::vector<char>* text) {
    LONGLONG size = 0, at = 0;
    bool read =
        DosSetFilePtrL(file, 0, FILE_END, &size) == NO_ERROR && DosSetFilePtrL(file, 0, FILE_BEGIN, &at) == NO_ERROR;
    if (read) {
        text->assign(size_t(size) + 1, '\0');
        ULONG total = 0, got = 0;
        while (read && total < ULONG(size)) {
            // A read of 0 bytes before the expected size counts as failure; without that test the
            // loop would never end.
            read = DosRead(file, text->data() + total, ULONG(size) - total, &got) == NO_ERROR && got > 0;
            total += got;
        }
    }
    DosClose(file);
    DosDeleteTempFile(name.c_str());
    return read;
}

void SayTemporaryFileFailed(HWND owner) {
    WinMessageBox(HWND_DESKTOP, owner, "Can't open temporary file\n", "ERROR!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
}
