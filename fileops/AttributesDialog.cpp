/*
 * Changes the attributes, the last-write stamp or both on the files of a selection snapshot,
 * through a modal dialog. A button press reads the spin buttons and check boxes once and applies
 * the same values to the listed entries in turn, until the first failure or link. Files changed
 * before that point stay changed, and the file list is read again either way. The dialog then
 * closes through the default dialog procedure. The snapshot lives as long as the dialog.
 */
#include "fileops/AttributesDialog.h"

#include "app/AppState.h"
#include "fileops/AttributeChange.h"
#include "fileops/FileDialog.h"
#include "fileops/ReportError.h"
#include "panels/CursorMemory.h"
#include "panels/FileList.h"
#include "panels/PathText.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/dosdatetime.h"
#include "platform/dosfile.h"
#include "platform/pmbutton.h"
#include "platform/pmdlg.h"
#include "platform/pmlistbox.h"
#include "platform/pmmsgbox.h"
#include "platform/pmspin.h"
#include "resources/dvIDs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct AttributesDialog {
    SelectionSnapshot* snapshot;
};

// What a button applies.
constexpr ULONG ApplyAttributes = 1;
// A separate bit, so the button for both can combine them: 1 | 2 = 3.
constexpr ULONG ApplyStamp = 2;

// The index is the spin button's value: 0 for AM, 1 for PM, as StampOfSpins expects.
const char* const HalfOfDay[] = {"AM", "PM"};
const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};

// The date and time of the spin buttons.
struct Stamp {
    ULONG year; // four digits
    ULONG month, day, hour, minute;
};

// Dot-named entries that keep Hidden although the box was not checked.
struct HiddenNotes {
    // Counts all such names, while names holds only the first eight.
    ULONG count;
    std::string names;
};

// Shows the attributes as the snapshot took them: a read-only, archived file reads "r--a", two
// blanks and its name.
void EntryText(const SnapshotEntry* entry, char* out, size_t size) {
    const ULONG a = entry->attributes;
    snprintf(out, size, "%c%c%c%c  %s", a & FILE_READONLY ? 'r' : '-', a & FILE_HIDDEN ? 'h' : '-',
             a & FILE_SYSTEM ? 's' : '-', a & FILE_ARCHIVED ? 'a' : '-', entry->name);
}

void SetSpin(HWND dialog, USHORT id, LONG lower, LONG upper, LONG value) {
    HWND spin = WinWindowFromID(dialog, id);
    // The limits go in before the value, so that the value is set against its own range. The
    // message takes the upper limit first.
    WinSendMsg(spin, SPBM_OVERRIDESETLIMITS, MPFROMLONG(upper), MPFROMLONG(lower));
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(value), nullptr);
}

LONG SpinValue(HWND dialog, USHORT id) {
    LONG value = 0;
    // The buffer size of 0 asks for a number instead of text; for the AM/PM button that is the
    // index. SPBQ_UPDATEIFVALID also takes in a value typed into the field when it is within the
    // limits.
    WinSendMsg(WinWindowFromID(dialog, id), SPBM_QUERYVALUE, &value, MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
    return value;
}

// The present moment on the spin buttons, the hour on a 12-hour clock.
void ProposeNow(HWND dialog) {
    DATETIME now;
    DosGetDateTime(&now);
    SetSpin(dialog, DID_ATTRMONTH, 1, 12, now.month);
    SetSpin(dialog, DID_ATTRDAY, 1, 31, now.day);
    SetSpin(dialog, DID_ATTRYEAR, 0, 99, now.year >= 2000 ? now.year - 2000 : now.year - 1900);
    // Hours 0 and 12 both leave 0 and are shown as 12; 15 is shown as 3.
    const ULONG hour = now.hours % 12;
    SetSpin(dialog, DID_ATTRHOUR, 1, 12, hour ? hour : 12);
    SetSpin(dialog, DID_ATTRMINUTE, 0, 59, now.minutes);
    HWND halfOfDay = WinWindowFromID(dialog, DID_ATTRAMPM);
    WinSendMsg(halfOfDay, SPBM_SETARRAY, (MPARAM)HalfOfDay, MPFROMLONG(2));
    WinSendMsg(halfOfDay, SPBM_SETCURRENTVALUE, MPFROMLONG(now.hours >= 12 ? 1 : 0), nullptr);
}

// Two-digit years above 79 are of the 1900s, the others of the 2000s.
Stamp StampOfSpins(HWND dialog) {
    Stamp s;
    const LONG year = SpinValue(dialog, DID_ATTRYEAR);
    // The four-digit year runs from 1980 (80) to 2079 (79), which keeps the file date's year,
    // counted from 1980, between 0 and 99.
    s.year = year > 79 ? 1900 + year : 2000 + year;
    s.month = SpinValue(dialog, DID_ATTRMONTH);
    s.day = SpinValue(dialog, DID_ATTRDAY);
    // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives 12
    // and 3 PM gives 15.
    const ULONG hour = SpinValue(dialog, DID_ATTRHOUR) % 12;
    s.hour = SpinValue(dialog, DID_ATTRAMPM) == 1 ? hour + 12 : hour;
    s.minute = SpinValue(dialog, DID_ATTRMINUTE);
    return s;
}

// The month must be 1 to 12, since it indexes the table; DateExists tests that first. 2000 is a
// leap year by the rule of 400.
ULONG DaysInMonth(ULONG month, ULONG year) {
    static const ULONG days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// A day the month does not have is refused in a box; nothing changes.
bool DateExists(HWND dialog, const Stamp& s) {
    if (s.month >= 1 && s.month <= 12 && s.day >= 1 && s.day <= DaysInMonth(s.month, s.year)) return true;
    char text[160];
    snprintf(text, sizeof text, "%s %lu has no day %lu.\nPlease choose a date that exists.",
             s.month >= 1 && s.month <= 12 ? MonthNames[s.month - 1] : "This month", (unsigned long)s.year,
             (unsigned long)s.day);
    WinMessageBox(HWND_DESKTOP, dialog, text, "ERROR!", ID_MESSAGEBOX, MB_CANCEL | MB_ERROR);
    return false;
}

// The result is the full choice for the four bits, not a set of additions: an unchecked box clears
// that attribute on the files changed.
ULONG CheckedAttributes(HWND dialog) {
    static const struct {
        USHORT id;
        ULONG bit;
    } boxes[] = {{DID_ATTRREADONLY, FILE_READONLY},
                 {DID_ATTRHIDDEN, FILE_HIDDEN},
                 {DID_ATTRSYSTEM, FILE_SYSTEM},
                 {DID_ATTRARCHIVE, FILE_ARCHIVED}};
    ULONG attributes = 0;
    for (const auto& box : boxes)
        if (WinSendMsg(WinWindowFromID(dialog, box.id), BM_QUERYCHECK, nullptr, nullptr)) attributes |= box.bit;
    return attributes;
}

void ReportLink(HWND dialog, const char* path) {
    char text[PathSize + 160];
    snprintf(text, sizeof text,
             "\"%s\"\nis a link. A link has no attributes or time stamp of its own;\nneither it nor what it leads to "
             "was changed.",
             path);
    WinMessageBox(HWND_DESKTOP, dialog, text, "ERROR!", ID_MESSAGEBOX, MB_CANCEL | MB_ERROR);
}

void NoteHidden(HiddenNotes* notes, const char* name) {
    // The limit keeps the box to a readable size: with ten names, eight are listed and
    // ShowHiddenNotes adds "and 2 more".
    if (notes->count++ < 8) notes->names += std::string(name) + "\n";
}

void ShowHiddenNotes(HWND dialog, const HiddenNotes& notes) {
    if (notes.count == 0) return;
    std::string text = "These names begin with a full stop, which always makes them hidden here,\nso they stay "
                       "hidden:\n" +
                       notes.names;
    if (notes.count > 8) text += "and " + std::to_string(notes.count - 8) + " more\n";
    text += "Nothing was renamed.";
    WinMessageBox(HWND_DESKTOP, dialog, text.c_str(), "Notice!", ID_MESSAGEBOX, MB_OK | MB_INFORMATION);
}

// Changes one file; false ends the loop after it.
bool ChangeEntry(HWND dialog, const AttributesDialog* d, const SnapshotEntry* entry, ULONG apply, ULONG attributes,
                 const Stamp& stamp, HiddenNotes* notes) {
    char path[PathSize];
    const char drive[3] = {char(d->snapshot->sourceDrive + 0x40), ':', '\0'};
    CopyText(path, sizeof path, drive);
    AppendText(path, sizeof path, entry->fullPath);
    FILESTATUS3 status;
    // Read afresh instead of taken from the snapshot, because both change functions build on the
    // file's present attribute word.
    APIRET rc = DosQueryPathInfo(path, FIL_STANDARD, &status, sizeof status);
    if (rc == NO_ERROR && (status.attrFile & FILE_LINK)) {
        ReportLink(dialog, path);
        return false;
    }
    // The stamp goes before the attributes. ChangeLastWrite lifts and restores read-only according
    // to status, so a read-only bit set beforehand would be unknown to it, and a restored old word
    // would undo new attributes.
    if (rc == NO_ERROR && (apply & ApplyStamp)) {
        // The year is stored as an offset from 1980, so 2024 becomes 44. The seconds are set to 0,
        // as the dialog has no field for them.
        FDATE date{USHORT(stamp.day), USHORT(stamp.month), USHORT(stamp.year - 1980)};
        FTIME time{0, USHORT(stamp.minute), USHORT(stamp.hour)};
        rc = ChangeLastWrite(path, status, date, time);
    }
    if (rc == NO_ERROR && (apply & ApplyAttributes)) {
        if (entry->name[0] == '.' && !(attributes & FILE_HIDDEN)) {
            // attributes is this call's own copy, so the added bit does not reach the next entry.
            attributes |= FILE_HIDDEN;
            NoteHidden(notes, entry->name);
        }
        rc = ChangeAttributeWord(path, status, attributes);
    }
    if (rc == NO_ERROR) return true;
    ReportError(dialog, rc);
    return false;
}

// The file list is read again; the cursor stays on its record.
void RefillFileList() {
    // The name must be noted before Clear empties the list, and the cursor can be put back only
    // after Fill.
    RememberCursoredName();
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    StartRestoreCursor();
}

// Answers whether the dialog is done.
bool ChangePressed(HWND dialog, AttributesDialog* d, USHORT id) {
    HWND list = WinWindowFromID(dialog, DID_ATTRLIST);
    const LONG items = ListedCount(list);
    if (items == 0) {
        // The dialog is dismissed here already, so false keeps Command from passing the button on
        // to the default procedure.
        DismissWithBeep(dialog, id);
        return false;
    }
    const ULONG apply = id == DID_ATTRCHANGE       ? ApplyAttributes
                        : id == DID_ATTRCHANGEDATE ? ApplyStamp
                                                   : ApplyAttributes | ApplyStamp;
    const Stamp stamp = StampOfSpins(dialog);
    // Tested before any file is touched; false leaves the dialog open for another date. The button
    // for attributes alone ignores the date.
    if ((apply & ApplyStamp) && !DateExists(dialog, stamp)) return false;
    const ULONG attributes = CheckedAttributes(dialog);
    ShowWaitPointer();
    HiddenNotes notes{0, ""};
    for (LONG i = 0; i < items; ++i) {
        const SnapshotEntry* entry = ListedEntry(list, i);
        // A break still leads to the notes and the refill below, because earlier entries may have
        // changed.
        if (!entry || !ChangeEntry(dialog, d, entry, apply, attributes, stamp, &notes)) break;
    }
    ShowHiddenNotes(dialog, notes);
    RefillFileList();
    ShowArrowPointer();
    return true;
}

MRESULT InitDialog(HWND dialog, AttributesDialog* d) {
    WinSetWindowPtr(dialog, QWL_USER, d);
    ListSnapshotEntries(WinWindowFromID(dialog, DID_ATTRLIST), d->snapshot, EntryText);
    ProposeNow(dialog);
    // FALSE leaves the choice of the first focus to the system.
    return MRFROMLONG(FALSE);
}

MRESULT Command(HWND dialog, AttributesDialog* d, MPARAM mp1, MPARAM mp2) {
    const USHORT id = SHORT1FROMMP(mp1);
    if (id == DID_ATTRCHANGE || id == DID_ATTRCHANGEDATE || id == DID_ATTRCHANGEBOTH) {
        if (!ChangePressed(dialog, d, id)) return nullptr;
    }
    // The default procedure dismisses the dialog on a command, so a finished change closes it by
    // falling through to here.
    return WinDefDlgProc(dialog, WM_COMMAND, mp1, mp2);
}

MRESULT Control(HWND dialog, AttributesDialog* d, MPARAM mp1) {
    // An entry taken off the list is left out of the change, since ChangePressed goes by the list
    // items.
    if (SHORT1FROMMP(mp1) == DID_ATTRLIST && SHORT2FROMMP(mp1) == LN_ENTER)
        TakeSelectedItemOff(WinWindowFromID(dialog, DID_ATTRLIST), d->snapshot);
    return nullptr;
}

MRESULT EXPENTRY AttributesDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto* d = (AttributesDialog*)WinQueryWindowPtr(dialog, QWL_USER);
    if (FileDialogFrame(dialog, msg, mp1, PANEL_ATTRIBUTES)) return nullptr;
    switch (msg) {
    // Stores the state from mp2; until then the window has no pointer for d.
    case WM_INITDLG: return InitDialog(dialog, (AttributesDialog*)mp2);
    case WM_COMMAND: return Command(dialog, d, mp1, mp2);
    case WM_CONTROL: return Control(dialog, d, mp1);
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace

void ShowAttributesDialog(HWND owner) {
    // The entries come from the file container's selection; the null means that no single record
    // is singled out.
    AttributesDialog d{TakeSelectionSnapshot(AppState.fileContainer, nullptr)};
    if (!d.snapshot) {
        ReportError(owner, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    WinDlgBox(HWND_DESKTOP, owner, AttributesDialogProc, 0, DLG_ATTRIBUTES, &d);
    FreeSelectionSnapshot(d.snapshot);
    GiveHelpBack();
}
