// The Modify Volume Label dialog.
#include "panels/VolumeLabel.h"

#include "app/AppState.h"
#include "panels/DriveBar.h"
#include "platform/bseerr.h"
#include "platform/doschars.h"
#include "platform/dosdrive.h"
#include "platform/pmcombo.h"
#include "platform/pmdlg.h"
#include "platform/pmhelp.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

// Fills a drop-down list with drive letters, shows the stored label of the selected one and writes
// the edited text back as that drive's label. The list's selection is the only state the handlers
// share: each reads the letter anew through SelectedLetter. The list must therefore be filled
// before the label is first shown.
HWND Drives(HWND dlg) { return WinWindowFromID(dlg, DID_LABELDRIVES); }

// The letter of the selected drive, or 0.
char SelectedLetter(HWND dlg) {
    SHORT item = SHORT1FROMMR(WinSendMsg(Drives(dlg), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
    if (item == LIT_NONE) return 0;
    char text[4] = "";
    WinSendMsg(Drives(dlg), LM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof text), MPFROMP(text));
    // The letter serves as a table index and a drive number, so anything but A to Z answers 0; a
    // query that writes nothing leaves text empty and ends here too.
    return text[0] >= 'A' && text[0] <= 'Z' ? text[0] : 0;
}

void ShowLabel(HWND dlg) {
    char letter = SelectedLetter(dlg);
    WinSetDlgItemText(dlg, DID_LABELTEXT, letter ? AppState.volumeLabels[letter - 'A'].text : "");
}

// The letters of the drive buttons, the bookmark button left out.
void FillDrives(HWND dlg) {
    for (int i = 0; AppState.driveLabels && i < AppState.driveButtonCount; ++i) {
        // Entries lie four bytes apart: button 2 starts at byte 8.
        const char* label = AppState.driveLabels + i * 4;
        if (label[0] < 'A' || label[0] > 'Z') continue;
        const char letter[2] = {label[0], '\0'};
        WinSendMsg(Drives(dlg), LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(letter));
    }
    WinSendMsg(Drives(dlg), LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

MRESULT Init(HWND dlg) {
    WinAssociateHelpInstance(AppState.helpInstance, dlg);
    WinSendDlgItemMsg(dlg, DID_LABELTEXT, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXLABEL), nullptr);
    FillDrives(dlg);
    ShowLabel(dlg);
    return MRFROMLONG(FALSE);
}

void SayLabelRefused(APIRET rc) {
    DosBeep(200, 100);
    const char* text =
        rc == ERROR_INVALID_NAME ? "Error writing Volume Label - Invalid Name!" : "Error writing Volume Label";
    WinMessageBox(HWND_DESKTOP, AppState.frameWindow, text, "ERROR!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
}

void Accept(HWND dlg) {
    char letter = SelectedLetter(dlg);
    if (!letter) {
        DosBeep(200, 100);
        return;
    }
    VOLUMELABEL label{};
    WinQueryDlgItemText(dlg, DID_LABELTEXT, sizeof label.szVolLabel, label.szVolLabel);
    // The length leaves out the terminator and must be known before DosMapCase, which maps just
    // that many bytes.
    label.cch = BYTE(strlen(label.szVolLabel));
    DosMapCase(label.cch, nullptr, label.szVolLabel);
    // Drive numbers start at 1 while the label table starts at 0: C is drive 3 here and index 2 in
    // ShowLabel.
    APIRET rc = DosSetFSInfo(ULONG(letter - 'A' + 1), FSIL_VOLSER, &label, sizeof label);
    if (rc != NO_ERROR) {
        SayLabelRefused(rc);
        return;
    }
    // Reached only after a successful write.
    RefreshVolumeLabels(1, false);
    WinDismissDlg(dlg, DID_OK);
}

MRESULT Control(HWND dlg, USHORT id, USHORT code) {
    if (id != DID_LABELDRIVES) return nullptr;
    // This replaces what was typed in the label field, so choosing another drive drops an edit not
    // yet accepted.
    if (code == CBN_EFCHANGE || code == CBN_LBSELECT) ShowLabel(dlg);
    if (code == CBN_ENTER) WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_LABELTEXT));
    return nullptr;
}

MRESULT VolumeLabelProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: return Init(dlg);
    case WM_CONTROL: return Control(dlg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        // Returning here keeps the command from WinDefDlgProc, which in PM dismisses the dialog on
        // WM_COMMAND even when Accept wants it open.
        case DID_LABELACCEPT: Accept(dlg); return nullptr;
        case DID_LABELCANCEL: WinDismissDlg(dlg, DID_CANCEL); return nullptr;
        }
        break;
    }
    return WinDefDlgProc(dlg, msg, mp1, mp2);
}

} // namespace

void ShowVolumeLabel(HWND owner) {
    WinDlgBox(HWND_DESKTOP, owner, VolumeLabelProc, 0, DLG_VOLUMELABEL, nullptr);
    // Init tied the help instance to the dialog; once the modal call returns, it is tied to the
    // main window again.
    WinAssociateHelpInstance(AppState.helpInstance, AppState.frameWindow);
}
