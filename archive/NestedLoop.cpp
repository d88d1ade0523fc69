/*
 * Pumps messages for a nested window; WinGetMsg removes the quit it reports, hence PostQuitAgain.
 */
#include "archive/NestedLoop.h"

bool RunNestedLoop(HAB hab, const bool* ended) {
    QMSG message;
    while (!*ended) {
        if (!WinGetMsg(hab, &message, 0, 0, 0)) return false;
        WinDispatchMsg(hab, &message);
    }
    return true;
}

void PostQuitAgain() { WinPostMsg(0, WM_QUIT, nullptr, nullptr); }
