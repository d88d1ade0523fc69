/*
 * Builds the viewer window, runs its message loop and takes it down again. Run calls Create, which
 * makes the windows and starts the listing, and then RunLoop, which lasts until CloseZipViewer
 * sets ended. The window procedure finds its ZipViewer through the frame's user pointer and passes
 * commands, container notices and the end notices of child programs to the action functions. After
 * Run the caller has to call Destroy before deleting the viewer, because the container shows texts
 * that the listing owns.
 */
#include "archive/ZipViewer.h"

#include "archive/ChildStart.h"
#include "archive/NestedLoop.h"
#include "archive/ZipViewerActions.h"
#include "config/ViewerTable.h"
#include "fileops/FileDialog.h"
#include "platform/dosenv.h"
#include "platform/pmframe.h"
#include "platform/pmhelp.h"
#include "platform/pmmsgbox.h"
#include "platform/pmstatic.h"
#include "platform/winpos.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

constexpr PCSZ ClientClass = "ZipShell";
constexpr PCSZ PositionsApp = "Dovrel";
// Title bar, system menu, menu, sizing border, maximise button, icon and
// accelerator table; no minimise button.
constexpr ULONG ViewerFrameFlags = 0xC02F;
constexpr LONG LineHeight = 20;
constexpr ULONG LineStyle = WS_VISIBLE | WS_CLIPSIBLINGS | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG ContainerStyle = WS_VISIBLE | WS_CLIPSIBLINGS | CCS_SINGLESEL | CCS_READONLY;
constexpr ULONG TitleBackground = 0xDCBC8C, TitleText = 0x040418;
constexpr ULONG StatusBackground = 0xDCDCDC, StatusText = 0x040444;
// An array rather than a pointer, as sizeof has to give the byte count with the NUL: 13 here and
// 14 for the container's font.
char lineFont[] = "5.System VIO";
char containerFont[] = "12.System VIO";
char emptyEnvironment[2] = {0, 0};

// Null while WinCreateStdWindow is still running and again once Destroy has cleared the pointer;
// ZipShellProc then leaves the message to the default procedure.
ZipViewer* ViewerOf(HWND client) {
    return static_cast<ZipViewer*>(WinQueryWindowPtr(WinQueryWindow(client, QW_PARENT), QWL_USER));
}

// The title line and the status line 20 high at the bottom, the container
// over them.
void PlaceChildren(ZipViewer* v) {
    SWP swp;
    if (!WinQueryWindowPos(v->client, &swp)) return;
    // Positions count from the bottom left: in a client area 400 high the status line starts at 0,
    // the title line at 20 and the container at 40 with a height of 360.
    WinSetWindowPos(v->titleLine, 0, 0, LineHeight, swp.cx, LineHeight, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(v->statusLine, 0, 0, 0, swp.cx, LineHeight, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(v->container, 0, 0, 2 * LineHeight, swp.cx, swp.cy - 2 * LineHeight, SWP_MOVE | SWP_SIZE);
}

void SetColours(HWND line, ULONG background, ULONG text) {
    WinSetPresParam(line, PP_BACKGROUNDCOLOR, sizeof background, &background);
    WinSetPresParam(line, PP_FOREGROUNDCOLOR, sizeof text, &text);
}

void SetPresentation(ZipViewer* v) {
    SetColours(v->titleLine, TitleBackground, TitleText);
    SetColours(v->statusLine, StatusBackground, StatusText);
    WinSetPresParam(v->titleLine, PP_FONTNAMESIZE, sizeof lineFont, lineFont);
    WinSetPresParam(v->statusLine, PP_FONTNAMESIZE, sizeof lineFont, lineFont);
    WinSetPresParam(v->container, PP_FONTNAMESIZE, sizeof containerFont, containerFont);
}

// Without a stored place the viewer opens over the main window: 30 to the
// right, 40 lower, as wide and 30 less high.
void PlaceByOwner(ZipViewer* v) {
    SWP swp;
    if (!WinQueryWindowPos(v->owner, &swp)) return;
    // Heights grow upwards, so lower means a smaller y: an owner at (100, 200) sized 800 by 600
    // puts the viewer at (130, 160) sized 800 by 570.
    WinSetWindowPos(v->frame, HWND_TOP, swp.x + 30, swp.y - 40, swp.cx, swp.cy - 30, SWP_MOVE | SWP_SIZE);
}

// The stored fonts and colours come after the viewer's own, so that those
// the user dropped on it stay.
void RestorePositions(ZipViewer* v) {
    SetPresentation(v);
    if (!WinRestoreWindowPos(PositionsApp, "ZipShell", v->frame)) PlaceByOwner(v);
    WinRestoreWindowPos(PositionsApp, "ZipShellSB", v->statusLine);
    WinRestoreWindowPos(PositionsApp, "ZipShellTitle", v->titleLine);
    WinRestoreWindowPos(PositionsApp, "ZipShellCont", v->container);
    // Restoring also brings back the stored places of the three children, so they are fitted to
    // the frame's present size last.
    PlaceChildren(v);
}

void StorePositions(ZipViewer* v) {
    WinStoreWindowPos(PositionsApp, "ZipShell", v->frame);
    WinStoreWindowPos(PositionsApp, "ZipShellSB", v->statusLine);
    WinStoreWindowPos(PositionsApp, "ZipShellTitle", v->titleLine);
    WinStoreWindowPos(PositionsApp, "ZipShellCont", v->container);
}

void ShowPanel(ZipViewer* v, USHORT panel) {
    WinSendMsg(v->helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
}

MRESULT ZipShellProc(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ZipViewer* v = ViewerOf(client);
    if (!v) return WinDefWindowProc(client, msg, mp1, mp2);
    switch (msg) {
    // Leaves the switch with break, since the default procedure still has to handle the
    // activation.
    case WM_ACTIVATE: WinAssociateHelpInstance(v->helpInstance, client); break;
    case WM_SIZE: PlaceChildren(v); return nullptr;
    case WM_HELP: ShowPanel(v, PANEL_ZIPVIEWER); return nullptr;
    // Must not reach the default procedure, which answers WM_CLOSE by posting WM_QUIT and would so
    // end the whole program's loop.
    case WM_CLOSE: CloseZipViewer(v); return nullptr;
    case WM_COMMAND: ZipViewerCommand(v, SHORT1FROMMP(mp1)); return nullptr;
    case WM_CONTROL: ZipViewerControl(v, SHORT2FROMMP(mp1), mp2); return nullptr;
    case WM_APPTERMINATENOTIFY: ZipViewerChildEnded(v, HAPP(LONGFROMMP(mp1)), LONGFROMMP(mp2)); return nullptr;
    }
    return WinDefWindowProc(client, msg, mp1, mp2);
}

HWND MakeLine(ZipViewer* v, PCSZ text, ULONG id) {
    return WinCreateWindow(v->client, WC_STATIC, text, LineStyle, 0, 0, 0, 0, v->client, HWND_TOP, id, nullptr,
                           nullptr);
}

} // namespace

bool ZipViewer::Create(const ZipViewerInputs& in) {
    anchorBlock = WinInitialize(0);
    owner = in.owner;
    helpInstance = in.helpInstance;
    zipPath = in.zipPath;
    destination = in.destination;
    startupDirectory = in.startupDirectory;
    unarchiver = in.unarchiver;
    archiver = in.archiver;
    // The table is copied: the settings notebook replaces the program's
    // own table while the viewer is open.
    viewerCount = in.viewerTypes && in.viewerPrograms ? in.viewerCount : 0;
    // The slots have a fixed size and NULs inside, so the length is passed explicitly; entry k
    // starts at k * ViewerTypeSlot. If either table is missing, the count is 0 and both copies are
    // empty.
    viewerTypes.assign(in.viewerTypes ? in.viewerTypes : "", viewerCount * ViewerTypeSlot);
    viewerPrograms.assign(in.viewerPrograms ? in.viewerPrograms : "", viewerCount * ViewerSlot);
    depth = in.depth;
    PCSZ shell = nullptr;
    commandProcessor = DosScanEnv("OS2_SHELL", &shell) == 0 && shell ? shell : "cmd.exe";

    WinRegisterClass(anchorBlock, ClientClass, ZipShellProc, CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_SIZEREDRAW, 0);
    ULONG flags = ViewerFrameFlags;
    frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, ClientClass, in.title, 0, 0, ID_ZIPVIEWER, &client);
    if (!frame) return false;
    WinSetOwner(frame, owner);
    ShowWaitPointer();
    // From here on the window procedure sees the viewer, whose frame and client are set by now.
    WinSetWindowPtr(frame, QWL_USER, this);
    titleLine = MakeLine(this, zipPath.c_str(), ID_ZIPTITLE);
    statusLine = MakeLine(this, "", ID_ZIPSTATUS);
    container = WinCreateWindow(client, WC_CONTAINER, "", ContainerStyle, 0, 0, 0, 0, client, HWND_TOP, ID_ZIPCONTAINER,
                                nullptr, nullptr);
    RestorePositions(this);
    WinShowWindow(frame, TRUE);
    WinAssociateHelpInstance(helpInstance, client);

    details.Length = sizeof details;
    details.pszEnvironment = emptyEnvironment;
    details.swpInitial.hwndInsertBehind = HWND_TOP;
    // Has to be assigned before the runs start, because ZipViewerChildEnded uses the listing
    // without checking it.
    listing = new ZipListing(frame, container, statusLine, client, unarchiver.c_str());
    // A failed start still lets Create answer true: the viewer is marked as ended, and Run goes
    // through RunLoop and hands it back for the usual Destroy and delete.
    if (!listing->StartListing(zipPath.c_str())) {
        WinMessageBox(HWND_DESKTOP, container, "Could not find UNZIP.EXE.\nCheck ARCHIVER path in Settings Notebook.",
                      "UnZip Error!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
        CloseZipViewer(this);
    }
    ShowArrowPointer();
    return true;
}

void ZipViewer::RunLoop() {
    // A false answer stands for the program's quit rather than this viewer's close. The viewer is
    // then closed here, and the quit is posted again at the end so that the loop outside this one
    // gets it too.
    bool quit = !RunNestedLoop(anchorBlock, &ended);
    if (!ended) CloseZipViewer(this);
    // The windows still exist at this point, though hidden; after Destroy there would be nothing
    // to store.
    StorePositions(this);
    listing->TearDown();
    if (quit) PostQuitAgain();
}

ZipViewer* ZipViewer::Run(const ZipViewerInputs& inputs) {
    auto* viewer = new ZipViewer;
    if (!viewer->Create(inputs)) {
        viewer->Destroy();
        delete viewer;
        return nullptr;
    }
    viewer->RunLoop();
    return viewer;
}

void ZipViewer::Destroy() {
    if (frame) {
        // Cleared first, so that messages sent during the destruction no longer reach the viewer's
        // handlers. The zeroed handles make a second call do nothing.
        WinSetWindowPtr(frame, QWL_USER, nullptr);
        WinDestroyWindow(frame);
    }
    frame = client = container = titleLine = statusLine = 0;
}

ZipViewer::~ZipViewer() { delete listing; }

// The listing is asked separately because the state stays Idle while it is read. As a refusal
// beeps, call this only when a command is really about to start something.
bool ZipViewer::RefusesCommand() const {
    if (state == ViewerState::Idle && !(listing && listing->Reading())) return false;
    DosBeep(200, 100);
    return true;
}

void CloseZipViewer(ZipViewer* v) {
    // Several ways lead here, among them WM_CLOSE, a failed listing and the end of the loop; only
    // the first call does the work.
    if (v->ended) return;
    ForgetViewedFiles(v);
    WinAssociateHelpInstance(v->helpInstance, v->owner);
    v->ended = true;
    // A viewer opened from the main window while this one was open runs
    // its loop inside this viewer's; this loop, and so the destruction of
    // the windows, waits until that one has closed. The closed viewer is
    // gone from the screen at once all the same.
    WinShowWindow(v->frame, FALSE);
    // WM_NULL asks for nothing; it gives a loop waiting for messages one to take, after which it
    // can see ended.
    WinPostMsg(v->client, WM_NULL, nullptr, nullptr);
}
