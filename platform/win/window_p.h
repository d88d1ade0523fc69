// Inside the window core: the records behind window classes and window
// handles. Not for the program; the layer's own folders use it.
//
// A control file follows one pattern: a state record kept in the window's
// `control` pointer, small handlers, one window procedure, and a register
// function that the layer's start-up calls once. A control that shows a Qt
// widget makes it in WM_CREATE (parent: CoreParentWidget of the window's
// parent, widget_p.h) and hands it to CoreAttachWidget; the core then
// positions it, shows it, maps its input events to messages and keeps its
// fonts and colours in step with the presentation parameters.
#pragma once

#include "platform/pmwin.h"

#include <map>
#include <string>
#include <vector>

class QWidget;
struct CoreQueue;

struct CoreClass {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG cbWindowData = 0;
};

struct CoreWindow {
    HWND hwnd = 0;
    ULONG id = 0;
    HWND parent = 0; // HWND_DESKTOP, HWND_OBJECT or a window
    HWND owner = 0;
    const CoreClass* cls = nullptr;
    ULONG style = 0; // WS_* and class bits; WS_VISIBLE is the window's own flag
    std::string text;
    std::vector<BYTE> words;           // class window words (QWL_USER at 0)
    PFNWP proc = nullptr;              // current procedure (subclassing replaces it)
    CoreQueue* queue = nullptr;        // the thread whose messages these are
    LONG x = 0, y = 0, cx = 0, cy = 0; // PM position in the parent
    std::vector<HWND> children;        // z-order, top first
    std::map<ULONG, std::vector<BYTE>> presParams;
    QWidget* widget = nullptr; // null for object windows
    bool qtKeys = false;       // the widget edits text: Qt handles its keys
    bool destroying = false;
    void* control = nullptr; // the control's own state record
    HACCEL accel = 0;        // frames: accelerator table
};

// Looks a handle up; null for an invalid or destroyed one. The record stays
// valid while the window exists; only the window's own thread changes it.
CoreWindow* CoreFind(HWND hwnd);

// Destroys every window of queue q; called by q's own thread when the queue
// ends.
void CoreDestroyQueueWindows(const CoreQueue* q);

// Calls the message spy and the trace, then the window's procedure; a call
// nested too deep on one thread (a procedure sending to itself without end)
// is refused and answers 0.
MRESULT CoreCallProc(CoreWindow* w, ULONG msg, MPARAM mp1, MPARAM mp2, bool posted);
