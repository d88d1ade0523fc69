#include "archive/ZipNameDialog.h"

#include "app/AppState.h"
#include "archive/ChildStart.h"
#include "archive/ZipArguments.h"
#include "fileops/FileDialog.h"
#include "panels/CursorMemory.h"
#include "panels/FileList.h"
#include "panels/PathText.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/dosfind.h"
#include "platform/pmdlg.h"
#include "platform/pmentry.h"
#include "platform/pmhelp.h"
#include "platform/pmlistbox.h"
#include "resources/dvIDs.h"

#include <cstring>
#include <memory>

namespace {

// Names the search asks for at a time; a call that brings fewer ends it.
constexpr ULONG ZipNamesPerCall = 50;
// Normal, read-only, hidden, system and archived files: no directories.
constexpr ULONG ZipFileAttributes = 0x27;
// A control's notice of a chosen list entry (LN_SELECT), which the name
// field's receiving the focus reports the same way (EN_SETFOCUS).
constexpr USHORT ChosenNotice = 1;

struct ZipDialog {
    std::string target; // the request's, kept while the dialog is open
    // Its target pointer is set to the string above, so a filled ZipDialog must not be copied or
    // moved.
    ZipRequest request;
    char name[PathSize] = "";
    ZipRun run;
    bool running = false;
};

ZipDialog* dialog = nullptr; // the dialog that is open

// The target must not be empty, since its last character decides whether a backslash is added:
// "C:\SRC" and "C:\" become "C:\SRC\*.zip" and "C:\*.zip".
void FillZipList(HWND dlg) {
    std::string mask = dialog->request.target;
    if (mask.back() != '\\') mask += '\\';
    mask += "*.zip";
    auto found = std::make_unique<FILEFINDBUF3[]>(ZipNamesPerCall);
    HDIR dir = HDIR_CREATE;
    ULONG count = ZipNamesPerCall;
    const ULONG size = ZipNamesPerCall * sizeof(FILEFINDBUF3);
    APIRET rc = DosFindFirst(mask.c_str(), &dir, ZipFileAttributes, found.get(), size, &count, FIL_STANDARD);
    while (rc == NO_ERROR) {
        auto* at = reinterpret_cast<const char*>(found.get());
        for (ULONG i = 0; i < count; ++i) {
            auto* entry = reinterpret_cast<const FILEFINDBUF3*>(at);
            WinSendDlgItemMsg(dlg, DID_ZIPLIST, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(entry->achName));
            at += entry->oNextEntryOffset;
        }
        // A short batch is the last one: 120 zip files come as 50, 50 and 20, and no fourth call
        // is made. With exactly 50 a second call follows, and its return code ends the loop.
        if (count < ZipNamesPerCall) break;
        count = ZipNamesPerCall;
        rc = DosFindNext(dir, found.get(), size, &count);
    }
    // The handle still holds HDIR_CREATE when the first call opened no search, and then there is
    // nothing to close.
    if (dir != HDIR_CREATE) DosFindClose(dir);
}

MRESULT Init(HWND dlg) {
    WinAssociateHelpInstance(AppState.helpInstance, dlg);
    WinSendDlgItemMsg(dlg, DID_ZIPNAME, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH), nullptr);
    FillZipList(dlg);
    return MRFROMLONG(FALSE);
}

// The chosen zip file's name into the name field, the cursor behind it.
void ChooseFromList(HWND dlg) {
    HWND field = WinWindowFromID(dlg, DID_ZIPNAME);
    SHORT item = SHORT1FROMMR(WinSendDlgItemMsg(dlg, DID_ZIPLIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
    // With nothing selected the field keeps its text and just gets the focus, which covers a
    // notice that came from the field itself.
    if (item != LIT_NONE) {
        char text[PathSize] = "";
        WinSendDlgItemMsg(dlg, DID_ZIPLIST, LM_QUERYITEMTEXT, MPFROM2SHORT(item, PathSize), MPFROMP(text));
        WinSetWindowText(field, text);
        WinSendMsg(field, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_END));
    }
    WinSetFocus(HWND_DESKTOP, field);
}

void DeselectParentEntry() {
    auto* r = (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                      MPFROMSHORT(CRA_SELECTED));
    // Looks at the first selected record alone; a parent entry selected further down would stay
    // selected.
    if (r && IsParentEntry(r))
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(FALSE, CRA_SELECTED));
}

void Accept(HWND dlg) {
    if (dialog->running) {
        DosBeep(200, 100);
        return;
    }
    if (!QueryPathField(dlg, DID_ZIPNAME, dialog->name, sizeof dialog->name, nullptr)) return;
    CopyText(AppState.restoreCursorRequest.name, PathSize, dialog->name);
    ShowWaitPointer();
    ZipStart started = StartArchiver(dlg, dialog->request, dialog->name, &dialog->run);
    ShowArrowPointer();
    if (started == ZipStart::Refused) WinDismissDlg(dlg, 1);
    if (started != ZipStart::Started) return;
    dialog->running = true;
    ClearDoneSelections(dialog->request.snapshot);
    if (dialog->request.parentFirst) DeselectParentEntry();
}

// While the archiver runs the dialog waits for it: nothing closes it.
void Cancel(HWND dlg) {
    if (dialog->running)
        DosBeep(200, 100);
    else
        WinDismissDlg(dlg, 1);
}

// Equal length is required as well, so "C:\SRC" and "C:\SRC\" count as different directories.
bool SameDirectory(const char* a, const char* b) { return strlen(a) == strlen(b) && SameTextIgnoringCase(a, b); }

// Runs after the end of the archiver whatever its exit status was, as the notice's status is not
// looked at.
void RefreshAfterArchiver() {
    if (SameDirectory(AppState.sourcePath, dialog->request.target)) {
        AppState.fileList->Clear();
        AppState.fileList->Fill(AppState.attributeFilter);
        ShowSourceTotals(0, 0);
        // The name is stored again after the list has been filled and just before the restore
        // starts, so that the cursor goes to this zip file even if the request was changed during
        // the run.
        CopyText(AppState.restoreCursorRequest.name, PathSize, dialog->name);
        StartRestoreCursor();
    }
    SetDestination(AppState.destinationDrive, AppState.destinationPath);
    DropRequest& drop = AppState.dropRequest;
    if (drop.flags & DropFromOtherInstance) WinPostMsg(drop.notifyWindow, RefreshAfterDrop, nullptr, nullptr);
    // ZipSelectedFiles reads this flag; left set, the next command would zip the dropped record
    // instead of the selection.
    drop.singleRecord = 0;
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
}

void ArchiverEnded(HWND dlg, HAPP app) {
    // End notices of other programs are passed over; only the run started here may close the
    // dialog.
    if (!dialog->running || app != dialog->run.app) return;
    EndArchiver(&dialog->run);
    dialog->running = false;
    // Dismissing does not end the state: WinDlgBox returns to ZipFiles only after this message is
    // done, so the refresh can still read dialog.
    WinDismissDlg(dlg, 1);
    RefreshAfterArchiver();
}

MRESULT ZipNameProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: return Init(dlg);
    case WM_CONTROL:
        if (SHORT2FROMMP(mp1) == ChosenNotice) ChooseFromList(dlg);
        return nullptr;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_ZIPACCEPT)
            Accept(dlg);
        else
            Cancel(dlg);
        return nullptr;
    case WM_CLOSE: Cancel(dlg); return nullptr;
    case WM_APPTERMINATENOTIFY: ArchiverEnded(dlg, HAPP(LONGFROMMP(mp1))); return nullptr;
    }
    return WinDefDlgProc(dlg, msg, mp1, mp2);
}

} // namespace

// A given single record takes precedence over the container's selection; with neither, the answer
// is false.
bool BeginsWithParentEntry(HWND container, const FileRecord* single) {
    const FileRecord* first = single ? single
                                     : (const FileRecord*)WinSendMsg(container, CM_QUERYRECORDEMPHASIS,
                                                                     MPFROMP(CMA_FIRST), MPFROMSHORT(CRA_SELECTED));
    return first && IsParentEntry(first);
}

void ZipFiles(HWND owner, const ZipRequest& request) {
    ZipDialog state;
    state.target = request.target;
    state.request = request;
    state.request.target = state.target.c_str();
    // The previous pointer is put back at the end, so a dialog opened from within another one's
    // message loop leaves the outer one its state.
    ZipDialog* outer = dialog;
    dialog = &state;
    WinDlgBox(HWND_DESKTOP, owner, ZipNameProc, 0, DLG_ZIPNAME, nullptr);
    // A dialog closed while its archiver runs (the program's end) leaves
    // no list file behind.
    EndArchiver(&state.run);
    dialog = outer;
    // Init gave the help instance to the dialog window, which no longer exists here.
    WinAssociateHelpInstance(AppState.helpInstance, AppState.frameWindow);
}

void ZipSelectedFiles(HWND owner) {
    DropRequest& drop = AppState.dropRequest;
    const FileRecord* single = drop.singleRecord ? (const FileRecord*)drop.record : nullptr;
    ZipRequest request{AppState.destinationPath, TakeSelectionSnapshot(AppState.fileContainer, single),
                       BeginsWithParentEntry(AppState.fileContainer, single)};
    // Without a snapshot there is nothing to zip and no dialog opens; otherwise it is freed below,
    // once the dialog can no longer use it.
    if (!request.snapshot) return;
    ZipFiles(owner, request);
    FreeSelectionSnapshot(request.snapshot);
}
