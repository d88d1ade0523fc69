// The user programs' menu items.
#include "config/UserPrograms.h"

#include "app/AppState.h"
#include "platform/pmmenu.h"

#include <cstdio>

void UserProgramItemText(PCSZ menuName, PCSZ acceleratorText, char out[25]) {
    snprintf(out, 25, "%-16.16s%s", menuName, acceleratorText);
}

void SetUserProgramMenuItem(PCSZ menuName, PCSZ acceleratorText, USHORT item, bool enabled) {
    char text[25];
    UserProgramItemText(menuName, acceleratorText, text);
    const HWND menus[] = {AppState.menuBar, AppState.popupMenu};
    for (HWND menu : menus) {
        if (!menu) continue;
        WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(item), MPFROMP(text));
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE),
                   MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
    }
}
