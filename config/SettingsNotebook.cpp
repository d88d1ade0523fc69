// The settings notebook and the loading of its pages.
#include "config/SettingsNotebook.h"

#include "app/AppState.h"
#include "config/SettingsPages.h"
#include "config/TimedRefresh.h"
#include "config/ViewerEditor.h"
#include "platform/pmdlg.h"
#include "platform/pmhelp.h"
#include "platform/pmnotebook.h"
#include "resources/dvIDs.h"

namespace {

// One row per notebook page. The two texts may be null, and PageStyle and InsertPages both test
// for that, so the style bits and the texts that are set stay in step.
struct PageSpec {
    const char* tab;    // major tab text; none for the later user pages
    const char* status; // status line text; none outside the user pages
    ULONG dialog;
    PFNWP proc;
};

// The order here is the order of the pages in the notebook. LoadPage finds its row again through
// the stored number, so a row can be moved or added without any other change in this file.
const PageSpec kPages[] = {
    {"Paths", nullptr, DLG_PATHSPAGE, FieldsPageProc},
    {"Viewers", nullptr, DLG_VIEWERSPAGE, ViewersPageProc},
    {"Editor", nullptr, DLG_EDITORPAGE, FieldsPageProc},
    {"Archiver", nullptr, DLG_ARCHIVERPAGE, FieldsPageProc},
    {"User", "User - Page 1 of 8", DLG_USERPAGE1, FieldsPageProc},
    {nullptr, "User - Page 2 of 8", DLG_USERPAGE2, FieldsPageProc},
    {nullptr, "User - Page 3 of 8", DLG_USERPAGE3, FieldsPageProc},
    {nullptr, "User - Page 4 of 8", DLG_USERPAGE4, FieldsPageProc},
    {nullptr, "User - Page 5 of 8", DLG_USERPAGE5, FieldsPageProc},
    {nullptr, "User - Page 6 of 8", DLG_USERPAGE6, FieldsPageProc},
    {nullptr, "User - Page 7 of 8", DLG_USERPAGE7, FieldsPageProc},
    {nullptr, "User - Page 8 of 8", DLG_USERPAGE8, FieldsPageProc},
    {"Refresh", nullptr, DLG_REFRESHPAGE, RefreshPageProc},
    {"Search", nullptr, DLG_SEARCHPAGE, FieldsPageProc},
};

constexpr USHORT MajorTabWidth = 90, MajorTabHeight = 30;
constexpr USHORT PageButtonWidth = 25, PageButtonHeight = 30;

HWND Book(HWND dlg) { return WinWindowFromID(dlg, ID_NOTEBOOK); }

// Builds the style from the texts a row has. The first user page has both and gets BKA_MAJOR and
// BKA_STATUSTEXTON; the second has only a status text, so it gets no tab of its own and follows
// the first.
USHORT PageStyle(const PageSpec& p) {
    USHORT style = BKA_AUTOPAGESIZE;
    if (p.tab) style |= BKA_MAJOR;
    if (p.status) style |= BKA_STATUSTEXTON;
    return style;
}

// Each page's data is its number in kPages plus one.
void InsertPages(HWND book) {
    for (size_t i = 0; i < sizeof kPages / sizeof kPages[0]; ++i) {
        const PageSpec& p = kPages[i];
        // Row 0 is put first and each later row goes behind the pages already there, which keeps
        // the table's order.
        USHORT order = i == 0 ? BKA_FIRST : BKA_LAST;
        ULONG id = LONGFROMMR(WinSendMsg(book, BKM_INSERTPAGE, nullptr, MPFROM2SHORT(PageStyle(p), order)));
        if (p.tab) WinSendMsg(book, BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP(p.tab));
        if (p.status) WinSendMsg(book, BKM_SETSTATUSLINETEXT, MPFROMLONG(id), MPFROMP(p.status));
        // With one added, 0 is left to mean no number: the first page stores 1 and the last of the
        // fourteen stores 14.
        WinSendMsg(book, BKM_SETPAGEDATA, MPFROMLONG(id), MPFROMLONG(i + 1));
    }
}

void SetLook(HWND book) {
    WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(MajorTabWidth, MajorTabHeight), MPFROMSHORT(BKA_MAJORTAB));
    WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(PageButtonWidth, PageButtonHeight), MPFROMSHORT(BKA_PAGEBUTTON));
    WinSendMsg(book, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(SYSCLR_FIELDBACKGROUND),
               MPFROMLONG(BKA_BACKGROUNDPAGECOLORINDEX));
    WinSendMsg(book, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(SYSCLR_FIELDBACKGROUND),
               MPFROMLONG(BKA_BACKGROUNDMAJORCOLORINDEX));
}

// A page gets its dialog the first time it is shown.
void LoadPage(HWND dlg, ULONG pageId) {
    HWND book = Book(dlg);
    // A page that already has its dialog keeps it. Loading again would put a fresh dialog in its
    // place, filled anew from the state.
    if (WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(pageId), nullptr)) return;
    ULONG number = LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEDATA, MPFROMLONG(pageId), nullptr));
    // Only 1 to the number of rows is accepted, because number - 1 is the index: 14 reads row 13,
    // while 0 would wrap round.
    if (number == 0 || number > sizeof kPages / sizeof kPages[0]) return;
    const PageSpec& p = kPages[number - 1];
    // The notebook control is the parent, but the settings dialog is the owner.
    // CloseNotebookOnEscape sends its close request to the page's owner, so that argument must
    // stay the dialog.
    HWND page = WinLoadDlg(book, dlg, p.proc, 0, p.dialog, nullptr);
    WinSendMsg(book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(pageId), MPFROMHWND(page));
}

MRESULT Init(HWND dlg) {
    WinAssociateHelpInstance(AppState.helpInstance, dlg);
    HWND book = Book(dlg);
    SetLook(book);
    InsertPages(book);
    // The first page is loaded directly instead of waiting for a selection notice. Its id can be
    // asked for only after InsertPages.
    LoadPage(dlg, LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, nullptr, MPFROM2SHORT(BKA_FIRST, 0))));
    return MRFROMLONG(FALSE);
}

// A notice without data, or one that names the page already on top, needs no work. Otherwise the
// dialog is loaded before the notebook turns, so the page has its window when it comes up.
MRESULT PageSelected(HWND dlg, const PAGESELECTNOTIFY* notice) {
    if (!notice || notice->ulPageIdNew == notice->ulPageIdCur) return nullptr;
    LoadPage(dlg, notice->ulPageIdNew);
    WinSendMsg(Book(dlg), BKM_TURNTOPAGE, MPFROMLONG(notice->ulPageIdNew), nullptr);
    return nullptr;
}

MRESULT Control(HWND dlg, MPARAM mp1, MPARAM mp2) {
    if (SHORT1FROMMP(mp1) == ID_NOTEBOOK && SHORT2FROMMP(mp1) == BKN_PAGESELECTED)
        return PageSelected(dlg, static_cast<const PAGESELECTNOTIFY*>(mp2));
    return nullptr;
}

MRESULT NotebookProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: return Init(dlg);
    case WM_CONTROL: return Control(dlg, mp1, mp2);
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        // Dismissing the dialog ends the WinDlgBox call in ShowSettingsNotebook, which then gives
        // the help instance back.
        case DID_NOTEBOOKDONE: WinDismissDlg(dlg, DID_OK); return nullptr;
        case DID_NOTEBOOKHELP:
            WinSendMsg(AppState.helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(PANEL_NOTEBOOK), MPFROMSHORT(HM_RESOURCEID));
            return nullptr;
        }
        // Other commands fall through to the default dialog procedure.
        break;
    }
    return WinDefDlgProc(dlg, msg, mp1, mp2);
}

} // namespace

void ShowSettingsNotebook(HWND owner) {
    WinDlgBox(HWND_DESKTOP, owner, NotebookProc, 0, DLG_NOTEBOOK, nullptr);
    WinAssociateHelpInstance(AppState.helpInstance, AppState.frameWindow);
}
