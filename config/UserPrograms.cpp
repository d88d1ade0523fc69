// The user programs' menu items.
#include "config/UserPrograms.h"

#include "app/AppState.h"
#include "platform/doschars.h"
#include "platform/pmmenu.h"
#include "resources/dvIDs.h"

#include <cstdio>

namespace {

// Keeps the menu items of the user programs in step with AppState. UpdateUserProgramMenuItem picks
// the program's entry and item id, and SetUserProgramMenuItem writes the text laid out by
// UserProgramItemText, with the enabled state, into both menus.
constexpr USHORT UserProgramItems[8] = {IDM_USER1, IDM_USER2, IDM_USER3, IDM_USER4,
                                        IDM_USER5, IDM_USER6, IDM_USER7, IDM_USER8};

} // namespace

// The name takes 16 places, cut or padded by characters: printf's widths
// would count bytes and cut a letter in half.
void UserProgramItemText(PCSZ menuName, PCSZ acceleratorText, char out[UserProgramItemTextSize]) {
    constexpr size_t Places = 16;
    const size_t bytes = platform::CharsSpan(menuName, Places);
    const size_t chars = platform::CountChars(menuName, bytes);
    // "%*s" turns the empty string into the missing blanks: a name of 4 characters gets 12, one
    // that fills all 16 places gets none.
    snprintf(out, UserProgramItemTextSize, "%.*s%*s%s", int(bytes), menuName, int(Places - chars), "", acceleratorText);
}

void SetUserProgramMenuItem(PCSZ menuName, PCSZ acceleratorText, USHORT item, bool enabled) {
    char text[UserProgramItemTextSize];
    UserProgramItemText(menuName, acceleratorText, text);
    const HWND menus[] = {AppState.menuBar, AppState.popupMenu};
    for (HWND menu : menus) {
        // A menu whose handle is 0 is passed over; the other one is still set.
        if (!menu) continue;
        WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(item), MPFROMP(text));
        // MIA_DISABLED is also the mask, so the item's other attributes stay.
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE),
                   MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
    }
}

USHORT UserProgramItem(int index) { return UserProgramItems[index]; }

void UpdateUserProgramMenuItem(int index) {
    const UserProgram& p = AppState.userPrograms[index];
    const char digit = char('1' + index);
    // Index 2 gives "~3\tAlt+3"; a single digit is enough for 0 to 7.
    const char accelerator[] = {'~', digit, '\t', 'A', 'l', 't', '+', digit, '\0'};
    SetUserProgramMenuItem(p.menuName, accelerator, UserProgramItems[index], p.program[0] != '\0');
}
