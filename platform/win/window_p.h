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

#include <functional>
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
    void* control = nullptr;       // the control's own state record
    HACCEL accel = 0;              // frames: accelerator table
    unsigned long long serial = 0; // the order windows were made in
    int holds = 0;                 // calls running that use the record
    bool released = false;         // destroyed: freed when no call holds it
};

// Handles and records, and threads.
//
// A handle is never 0 for a window, and once its window is destroyed it
// names nothing again: every call refuses it as an invalid handle (FALSE,
// 0 or NULLHANDLE), and a message posted to it is dropped, even when a
// later window takes the record's place in the table.
//
// A window's record is changed and freed only by the window's own thread
// (the GUI thread for windows with a widget, the thread that made it for
// object windows); only its words, style and id are set by the calls of any
// thread, under the table's lock. The own thread may use a record found by CoreFind until it
// destroys the window; a window destroyed while a call holds its record (a
// call of its window procedure, or a CoreHold) keeps the record until the
// last such call returns. Any other thread reads a record only through
// CoreReadWindow, under the table's lock, and never keeps a pointer to it;
// a queue record (CoreQueueOf) is never freed and may be kept.

// Looks a handle up for the window's own thread; null for an invalid or
// destroyed one.
CoreWindow* CoreFind(HWND hwnd);
// Calls read with the record of hwnd, from any thread, under the table's
// shared lock; false, without calling it, for an invalid or destroyed
// handle. read copies fields out and calls nothing of the layer.
bool CoreReadWindow(HWND hwnd, const std::function<void(const CoreWindow&)>& read);
// The queue of the thread that owns hwnd, from any thread; null for an
// invalid or destroyed handle.
CoreQueue* CoreQueueOf(HWND hwnd);

// Keeps a record from being freed while the window's own thread uses it,
// even if the window is destroyed meanwhile.
class CoreHold {
public:
    explicit CoreHold(CoreWindow* w);
    ~CoreHold();
    CoreHold(const CoreHold&) = delete;
    CoreHold& operator=(const CoreHold&) = delete;

private:
    CoreWindow* w_;
};

// Puts hwnd in parent's z-order behind a sibling (HWND_TOP or 0: on top;
// HWND_BOTTOM, or a window not among them: at the bottom); the owner's
// thread, under the table's lock.
void CoreInsertInZOrder(CoreWindow* parent, HWND hwnd, HWND behind);

// Whether a window procedure is running on the calling thread.
bool CoreInProcedure();

// Destroys every window of queue q; called by q's own thread when the queue
// ends.
void CoreDestroyQueueWindows(const CoreQueue* q);

// Calls the message spy and the trace, then the window's procedure; a call
// nested too deep on one thread (a procedure sending to itself without end)
// is refused and answers 0.
MRESULT CoreCallProc(CoreWindow* w, ULONG msg, MPARAM mp1, MPARAM mp2, bool posted);
