// Inside the window core: the records behind window handles, shared by the
// layer's own control files. Not for the program.
//
// A control file follows one pattern: a state record kept in the window's
// `control` pointer, small handlers, one window procedure, and a Register
// function called once by WinInitialize. A control that shows a Qt widget
// makes it in WM_CREATE (parent: CoreParentWidget of the window's parent) and hands it to
// CoreAttachWidget; the core then positions it, shows it, maps its input
// events to messages and keeps its fonts and colours in step with the
// presentation parameters.
#pragma once

#include "platform/pmwin.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;
class QFont;
class QColor;
class QIcon;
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
    HWND parent = 0;            // HWND_DESKTOP, HWND_OBJECT or a window
    HWND owner = 0;
    const CoreClass* cls = nullptr;
    ULONG style = 0;            // WS_* and class bits; WS_VISIBLE is the window's own flag
    std::string text;
    std::vector<BYTE> words;    // class window words (QWL_USER at 0)
    PFNWP proc = nullptr;       // current procedure (subclassing replaces it)
    CoreQueue* queue = nullptr; // the thread whose messages these are
    LONG x = 0, y = 0, cx = 0, cy = 0; // PM position in the parent
    std::vector<HWND> children; // z-order, top first
    std::map<ULONG, std::vector<BYTE>> presParams;
    QWidget* widget = nullptr;  // null for object windows
    bool qtKeys = false;        // the widget edits text: Qt handles its keys
    bool destroying = false;
    void* control = nullptr;    // the control's own state record
    HACCEL accel = 0;           // frames: accelerator table
};

// Looks a handle up; null for an invalid or destroyed one. The record stays
// valid while the window exists; only the window's own thread changes it.
CoreWindow* CoreFind(HWND hwnd);

// The thread that owns the window: whether the caller may touch it directly.
bool CoreIsOwnerThread(const CoreWindow* w);
bool CoreIsGuiThread();

// Runs fn on the GUI thread and waits for it (directly when already there).
// Sends made to the waiting thread are still answered meanwhile.
void CoreRunOnGuiThread(const std::function<void()>& fn);

// The Qt parent for a new child of window w (the frame's inside for frames).
QWidget* CoreParentWidget(CoreWindow* w);
void CoreAttachWidget(CoreWindow* w, QWidget* widget);
CoreWindow* CoreWindowOfWidget(const QWidget* widget);

// Places w's widget from its PM position (y up) and those of its children.
void CorePlaceWidget(CoreWindow* w);

// Font and colours from presentation parameters, with inheritance.
bool CoreFontOf(HWND hwnd, QFont* font);
bool CoreColourOf(HWND hwnd, ULONG idRgb, ULONG idIndex, QColor* colour);
// Parses an "N.Face" font text into a Qt font; false when it cannot.
bool CoreFontFromName(const char* nameSize, QFont* font);
// A colour index (CLR_*, SYSCLR_*) as a colour.
QColor CoreColourFromIndex(LONG index);

// The image of a pointer handle from WinLoadPointer (theme icon or a drawn one).
QIcon CoreIconOf(HPOINTER hptr);
// A new pointer handle showing the theme's icon of this name (file icons).
HPOINTER CorePointerOfIcon(const std::string& iconName);

// Calls the message spy, then the window's procedure.
MRESULT CoreCallProc(CoreWindow* w, ULONG msg, MPARAM mp1, MPARAM mp2, bool posted);

// Registers the layer's control classes on the first WinInitialize. Each
// control file has a Register<Control>Class() listed in wincore.cpp.
void CoreRegisterControls();
