// The pages of text fields of the settings notebook.
#include "config/SettingsPages.h"

#include "app/AppState.h"
#include "config/UserPrograms.h"
#include "platform/pmdlg.h"
#include "platform/pmentry.h"
#include "resources/dvIDs.h"

namespace {

// Path and program texts keep at most 4,095 characters; the field takes no
// more, so nothing typed is dropped without a sign. A text of characters of
// several bytes that does not fit its bytes is refused, never cut.
constexpr USHORT TextLimit = CCHMAXPATH;
constexpr USHORT MenuNameLimit = MenuNameChars;

enum class UpdatesMenu { No, Yes };

// Describes one entry field and the setting behind it. text points straight into AppState, so a
// copied TextField still reads and writes the live setting.
struct TextField {
    USHORT page;
    USHORT id;
    char* text;
    USHORT limit;    // characters the field takes
    USHORT size;     // bytes the text keeps, its NUL included
    // Plain fields hold 0 here too, which is also the first user program's index, so updatesMenu
    // has to be tested before this number is used.
    int userProgram; // 0 to 7 on the user program pages
    UpdatesMenu updatesMenu;
};

// FieldsOf picks rows by page and stops at MaxFields. The archiver page already has four rows, so
// a fifth would be left out unless MaxFields grows.
const TextField kPlainFields[] = {
    {DLG_PATHSPAGE, DID_DEFAULTSOURCE, AppState.defaultSourcePath, TextLimit, PathSize, 0, UpdatesMenu::No},
    {DLG_PATHSPAGE, DID_DEFAULTDESTINATION, AppState.defaultDestinationPath, TextLimit, PathSize, 0, UpdatesMenu::No},
    {DLG_EDITORPAGE, DID_EDITORNAME, AppState.editorName, TextLimit, PathSize, 0, UpdatesMenu::No},
    {DLG_EDITORPAGE, DID_EDITORPARAMETERS, AppState.editorParameters, TextLimit, PathSize, 0, UpdatesMenu::No},
    {DLG_ARCHIVERPAGE, DID_ARCHIVERNAME, AppState.archiverName, TextLimit, PathSize, 0, UpdatesMenu::No},
    {DLG_ARCHIVERPAGE, DID_ARCHIVERPARAMETERS, AppState.archiverParameters, TextLimit, PathSize, 0, UpdatesMenu::No},
    {DLG_ARCHIVERPAGE, DID_UNARCHIVERNAME, AppState.unarchiverName, TextLimit, PathSize, 0, UpdatesMenu::No},
    {DLG_ARCHIVERPAGE, DID_UNARCHIVERPARAMETERS, AppState.unarchiverParameters, TextLimit, PathSize, 0,
     UpdatesMenu::No},
    {DLG_SEARCHPAGE, DID_SEARCHTOOLNAME, AppState.searchToolName, TextLimit, PathSize, 0, UpdatesMenu::No},
    {DLG_SEARCHPAGE, DID_SEARCHTOOLPARAMETERS, AppState.searchToolParameters, TextLimit, PathSize, 0, UpdatesMenu::No},
};

// The page of each user program and its four fields.
struct UserPage {
    USHORT page, program, parameters, directory, menuName;
};

// A row's position is the program's index in AppState.userPrograms: DLG_USERPAGE3 is row 2 and
// edits userPrograms[2]. The order must therefore stay as it is.
const UserPage kUserPages[8] = {
    {DLG_USERPAGE1, DID_USER1PROGRAM, DID_USER1PARAMETERS, DID_USER1DIRECTORY, DID_USER1MENUNAME},
    {DLG_USERPAGE2, DID_USER2PROGRAM, DID_USER2PARAMETERS, DID_USER2DIRECTORY, DID_USER2MENUNAME},
    {DLG_USERPAGE3, DID_USER3PROGRAM, DID_USER3PARAMETERS, DID_USER3DIRECTORY, DID_USER3MENUNAME},
    {DLG_USERPAGE4, DID_USER4PROGRAM, DID_USER4PARAMETERS, DID_USER4DIRECTORY, DID_USER4MENUNAME},
    {DLG_USERPAGE5, DID_USER5PROGRAM, DID_USER5PARAMETERS, DID_USER5DIRECTORY, DID_USER5MENUNAME},
    {DLG_USERPAGE6, DID_USER6PROGRAM, DID_USER6PARAMETERS, DID_USER6DIRECTORY, DID_USER6MENUNAME},
    {DLG_USERPAGE7, DID_USER7PROGRAM, DID_USER7PARAMETERS, DID_USER7DIRECTORY, DID_USER7MENUNAME},
    {DLG_USERPAGE8, DID_USER8PROGRAM, DID_USER8PARAMETERS, DID_USER8DIRECTORY, DID_USER8MENUNAME},
};

// The archiver page and each user program page fill this exactly.
constexpr int MaxFields = 4;

// The fields of a page into out; answers their number.
int FieldsOf(HWND page, TextField out[MaxFields]) {
    USHORT pageId = WinQueryWindowUShort(page, QWS_ID);
    int n = 0;
    for (const TextField& f : kPlainFields)
        if (f.page == pageId && n < MaxFields) out[n++] = f;
    // These four writes don't check n, so a user program page must have no rows in kPlainFields.
    for (int i = 0; i < 8; ++i) {
        const UserPage& u = kUserPages[i];
        if (u.page != pageId) continue;
        UserProgram& p = AppState.userPrograms[i];
        // Only the program and the menu name refresh the menu item when stored; parameters and
        // directory leave it alone.
        out[n++] = {u.page, u.program, p.program, TextLimit, PathSize, i, UpdatesMenu::Yes};
        out[n++] = {u.page, u.parameters, p.parameters, TextLimit, PathSize, i, UpdatesMenu::No};
        out[n++] = {u.page, u.directory, p.directory, TextLimit, PathSize, i, UpdatesMenu::No};
        out[n++] = {u.page, u.menuName, p.menuName, MenuNameLimit, MenuNameSize, i, UpdatesMenu::Yes};
    }
    return n;
}

void InitFields(HWND page) {
    TextField fields[MaxFields];
    int n = FieldsOf(page, fields);
    for (int i = 0; i < n; ++i) {
        // The limit is set before the text, so that a long stored path meets a field already wide
        // enough for it.
        WinSendDlgItemMsg(page, fields[i].id, EM_SETTEXTLIMIT, MPFROMSHORT(fields[i].limit), nullptr);
        WinSetDlgItemText(page, fields[i].id, fields[i].text);
    }
}

void TakeField(HWND page, const TextField& f) {
    // limit counts characters but size counts bytes with the NUL, so a text within its limit can
    // still be too long. With a size of 10, 9 bytes are stored and 10 are refused: the field goes
    // back to the last stored text, with a beep.
    if (WinQueryWindowTextLength(WinWindowFromID(page, f.id)) >= f.size) {
        WinSetDlgItemText(page, f.id, f.text);
        DosBeep(200, 100);
        return;
    }
    WinQueryDlgItemText(page, f.id, f.size, f.text);
    // The call gets only the program's index, not the text, so the new text has to be in AppState
    // first.
    if (f.updatesMenu == UpdatesMenu::Yes) UpdateUserProgramMenuItem(f.userProgram);
}

// A field is stored as soon as it loses the focus; there is no separate step that applies or
// cancels the page. Notifications from controls that are not in the page's field list change
// nothing.
MRESULT Control(HWND page, USHORT id, USHORT code) {
    if (code != EN_KILLFOCUS) return nullptr;
    TextField fields[MaxFields];
    int n = FieldsOf(page, fields);
    for (int i = 0; i < n; ++i)
        if (fields[i].id == id) TakeField(page, fields[i]);
    return nullptr;
}

} // namespace

bool CloseNotebookOnEscape(HWND page, MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    // Only the press of Escape counts, so its release does not ask for a second close.
    if (!(fs & KC_VIRTUALKEY) || (fs & KC_KEYUP) || SHORT2FROMMP(mp2) != VK_ESC) return false;
    // The send returns after the owner has handled WM_CLOSE, so a caller that gets true should not
    // count on the page still existing.
    WinSendMsg(WinQueryWindow(page, QW_OWNER), WM_CLOSE, nullptr, nullptr);
    return true;
}

// Serves every page of text fields without state of its own: the page's window id selects its
// fields on each message.
MRESULT FieldsPageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    // FALSE tells the dialog manager that the focus was not moved here, so it sets the initial
    // focus itself.
    case WM_INITDLG: InitFields(page); return MRFROMLONG(FALSE);
    case WM_CONTROL: return Control(page, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case WM_CHAR:
        if (CloseNotebookOnEscape(page, mp1, mp2)) return MRFROMLONG(TRUE);
        break;
    }
    return WinDefDlgProc(page, msg, mp1, mp2);
}
