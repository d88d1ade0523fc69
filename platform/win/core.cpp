// The window core's start-up: the names resource scripts may use for the
// core's constants, and the Qt application every window needs.
#include "platform/res/resource_p.h"
#include "platform/win/accel_p.h"
#include "platform/win/core_p.h"
#include "platform/win/trace_p.h"

#include <QApplication>

namespace {

// Script text can then use these words as numbers, for instance VK_F3 as the key of an accelerator
// entry. The table is static and outlives the call, whether or not the resource code keeps
// pointers into it.
void AddNames() {
    static const ResourceName names[] = {
        RESOURCE_NAME(VK_BACKSPACE),
        RESOURCE_NAME(VK_TAB),
        RESOURCE_NAME(VK_BACKTAB),
        RESOURCE_NAME(VK_NEWLINE),
        RESOURCE_NAME(VK_SHIFT),
        RESOURCE_NAME(VK_CTRL),
        RESOURCE_NAME(VK_ALT),
        RESOURCE_NAME(VK_ESC),
        RESOURCE_NAME(VK_SPACE),
        RESOURCE_NAME(VK_PAGEUP),
        RESOURCE_NAME(VK_PAGEDOWN),
        RESOURCE_NAME(VK_END),
        RESOURCE_NAME(VK_HOME),
        RESOURCE_NAME(VK_LEFT),
        RESOURCE_NAME(VK_UP),
        RESOURCE_NAME(VK_RIGHT),
        RESOURCE_NAME(VK_DOWN),
        RESOURCE_NAME(VK_INSERT),
        RESOURCE_NAME(VK_DELETE),
        RESOURCE_NAME(VK_ENTER),
        RESOURCE_NAME(VK_F1),
        RESOURCE_NAME(VK_F2),
        RESOURCE_NAME(VK_F3),
        RESOURCE_NAME(VK_F4),
        RESOURCE_NAME(VK_F5),
        RESOURCE_NAME(VK_F6),
        RESOURCE_NAME(VK_F7),
        RESOURCE_NAME(VK_F8),
        RESOURCE_NAME(VK_F9),
        RESOURCE_NAME(VK_F10),
        RESOURCE_NAME(VK_F11),
        RESOURCE_NAME(VK_F12),
        RESOURCE_NAME(WS_VISIBLE),
        RESOURCE_NAME(WS_DISABLED),
        RESOURCE_NAME(WS_CLIPCHILDREN),
        RESOURCE_NAME(WS_CLIPSIBLINGS),
        RESOURCE_NAME(WS_PARENTCLIP),
        RESOURCE_NAME(WS_SAVEBITS),
        RESOURCE_NAME(WS_SYNCPAINT),
        RESOURCE_NAME(WS_MINIMIZED),
        RESOURCE_NAME(WS_MAXIMIZED),
        RESOURCE_NAME(WS_TABSTOP),
        RESOURCE_NAME(WS_GROUP),
        RESOURCE_NAME(SC_SIZE),
        RESOURCE_NAME(SC_MOVE),
        RESOURCE_NAME(SC_MINIMIZE),
        RESOURCE_NAME(SC_MAXIMIZE),
        RESOURCE_NAME(SC_CLOSE),
        RESOURCE_NAME(SC_RESTORE),
        RESOURCE_NAME(PP_FOREGROUNDCOLOR),
        RESOURCE_NAME(PP_FOREGROUNDCOLORINDEX),
        RESOURCE_NAME(PP_BACKGROUNDCOLOR),
        RESOURCE_NAME(PP_BACKGROUNDCOLORINDEX),
        RESOURCE_NAME(PP_HILITEFOREGROUNDCOLOR),
        RESOURCE_NAME(PP_HILITEFOREGROUNDCOLORINDEX),
        RESOURCE_NAME(PP_HILITEBACKGROUNDCOLOR),
        RESOURCE_NAME(PP_HILITEBACKGROUNDCOLORINDEX),
        RESOURCE_NAME(PP_BORDERCOLOR),
        RESOURCE_NAME(PP_FONTNAMESIZE),
    };
    ResourceAddNames(names, sizeof names / sizeof names[0]);
}

} // namespace

// Must run before a script with accelerator tables is loaded: their entries may use the VK_ names,
// and the check that AccelRegister adds reads those entries while the script loads.
void CoreRegister() {
    AddNames();
    AccelRegister();
}

// Can be called again: only a call that finds no Qt application creates one. The answer is the
// same 1 each time, so the handle does not tell callers apart.
HAB CoreInitialize() {
    CoreReadTraceSwitch();
    if (!QCoreApplication::instance()) {
        // QApplication takes argc by reference and needs it and argv to stay valid for its whole
        // life, so they are static.
        static int argc = 1;
        static char name[] = "dovrel";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        // Otherwise Qt would end its event loop when the last visible window closes, even if the
        // program means to go on.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    return 1;
}

// Leaves the QApplication standing, so a later CoreInitialize finds it and goes on with it.
BOOL WinTerminate(HAB) { return TRUE; }
