// Start-up: the process-wide state is settled, the main window is built,
// placed and filled, the start-up task is started; then the message loop.
#include "app/Startup.h"

#include "app/AppState.h"
#include "app/CommandLine.h"
#include "app/Launch.h"
#include "app/Layout.h"
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "app/StartupTask.h"
#include "fileops/TaskThread.h"
#include "panels/ButtonBar.h"
#include "panels/DirectoryTree.h"
#include "panels/DirectoryWatch.h"
#include "panels/DriveBar.h"
#include "panels/DriveButtonDrop.h"
#include "panels/FileContainerProc.h"
#include "panels/FileList.h"
#include "panels/PathText.h"
#include "panels/SortViews.h"
#include "panels/StatusArea.h"
#include "panels/TitledPane.h"
#include "platform/bseerr.h"
#include "platform/dosdrive.h"
#include "platform/dosenv.h"
#include "platform/dossem.h"
#include "platform/drivemap.h"
#include "platform/pmbutton.h"
#include "platform/pmframe.h"
#include "platform/pmhelp.h"
#include "platform/pmmenu.h"
#include "platform/pmmsgbox.h"
#include "platform/profile.h"
#include "platform/winpos.h"
#include "platform/wpobject.h"
#include "resources/dvIDs.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr ULONG MainClassStyle = CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_SIZEREDRAW;
constexpr ULONG MainFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                                 FCF_MAXBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_NOBYTEALIGN | FCF_ICON |
                                 FCF_ACCELTABLE | FCF_AUTOICON;
constexpr USHORT ToolbarButtons = IDT_DIVIDERLEFT - IDT_FLIP + 1;
constexpr ULONG ToolbarStyle = BS_ICON | BS_NOPOINTERFOCUS;

// The start-up paths of the profile, as the start-up rules read them; a
// folder on the command line takes the place of the profile's source path.
struct StartupPaths {
    bool source = false;         // DSource or the command line gives a start-up source path
    const char* sourceText = ""; // that path's whole text (defaultSourcePath or folderPath)
    const char* sourceDir = "";  // its directory part (into sourceText)
    bool destination = false;    // DDestination gives a start-up destination
    char folderPath[PathSize];   // the command line's folder as a drive path, or ""
};

StartupPaths startupPaths;

char DriveLetter(ULONG drive) { return char(drive + 0x40); }

ULONG DriveOfLetter(char c) { return (unsigned char)c > 0x60 ? ULONG(c - 0x60) : ULONG(c - 0x40); }

void DropTrailingBackslash(char* path) {
    size_t length = strlen(path);
    if (length > 3 && path[length - 1] == '\\') path[length - 1] = '\0';
}

// A profile path with a drive letter gives its drive; a trailing backslash
// of a path longer than a drive root is removed from the text itself.
bool SettlePath(char* path, ULONG count, ULONG* drive, const char** directory) {
    if (count < 2) return false;
    *directory = path;
    if (path[1] != ':') return true;
    *drive = DriveOfLetter(path[0]);
    *directory = strlen(path) == 3 ? "" : path + 2;
    DropTrailingBackslash(path);
    return true;
}

void QueryStartupDirectory() {
    ULONG map = 0;
    DosQueryCurrentDisk(&AppState.startupDrive, &map);
    ULONG size = PathSize;
    DosQueryCurrentDir(0, (PBYTE)AppState.startupDirectory, &size);
    // The layer's drive paths are at most 4,095 bytes, so "X:\" and the
    // directory fit; the copy is bounded all the same.
    char* path = AppState.startupPath;
    path[0] = DriveLetter(AppState.startupDrive);
    path[1] = ':';
    path[2] = '\\';
    size_t length = strnlen(AppState.startupDirectory, PathSize - 4);
    memcpy(path + 3, AppState.startupDirectory, length);
    path[3 + length] = '\0';
}

void ReadEarlySettings() {
    ULONG sourceCount = 0, destinationCount = 0;
    LoadEarlySettings(&sourceCount, &destinationCount);
    AppState.sourceDrive = AppState.destinationDrive = AppState.startupDrive;
    startupPaths.source =
        SettlePath(AppState.defaultSourcePath, sourceCount, &AppState.sourceDrive, &startupPaths.sourceDir);
    startupPaths.sourceText = AppState.defaultSourcePath;
    const char* destinationDir = "";
    startupPaths.destination =
        SettlePath(AppState.defaultDestinationPath, destinationCount, &AppState.destinationDrive, &destinationDir);
}

void TellSecondInstance() {
    APIRET rc = DosCreateMutexSem("\\SEM32\\DOVREL", &AppState.instanceSemaphore, 0, FALSE);
    AppState.secondInstance = rc == ERROR_DUPLICATE_NAME ? 1 : 0;
}

void MakeMainFrame() {
    WinRegisterClass(AppState.anchorBlock, "Dovrel", MainWindowProc, MainClassStyle, 8);
    ULONG flags = MainFrameFlags;
    AppState.mainFrame = new MainFrame{AppState.anchorBlock, 0, 0};
    AppState.frameWindow =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Dovrel", "Dovrel", 0, 0, ID_MAINFRAME, &AppState.clientWindow);
    AppState.mainFrame->frameWindow = AppState.frameWindow;
    AppState.mainFrame->clientWindow = AppState.clientWindow;
    AppState.menuBar = WinWindowFromID(AppState.frameWindow, FID_MENU);
}

// The switch -D, and a folder that replaces the profile's source path for
// this run (DSource itself is kept and stored again at close).
void TakeCommandLine(int argc, char** argv) {
    char* folder = startupPaths.folderPath;
    ReadCommandLine(argc, argv, folder);
    if (!folder[0]) return;
    startupPaths.source = SettlePath(folder, ULONG(strlen(folder) + 1), &AppState.sourceDrive, &startupPaths.sourceDir);
    startupPaths.sourceText = folder;
}

void FindShell() {
    PCSZ shell = nullptr;
    AppState.shellName = DosScanEnv("OS2_SHELL", &shell) == 0 ? shell : "cmd.exe";
}

void CreateHelp() {
    HELPINIT init{};
    init.cb = sizeof init;
    // A help table of the program's own resources: its id with 0xFFFF above it.
    init.phtHelpTable = (PHELPTABLE)(uintptr_t)MAKEULONG(ID_HELPTABLE, 0xFFFF);
    init.pszHelpWindowTitle = (PSZ) "Dovrel Help";
    init.fShowPanelId = CMIC_HIDE_PANEL_ID;
    init.pszHelpLibraryName = (PSZ) "Dovrel.hlp";
    AppState.helpInstance = WinCreateHelpInstance(AppState.anchorBlock, &init);
    if (AppState.helpInstance)
        WinAssociateHelpInstance(AppState.helpInstance, AppState.clientWindow);
    else
        WinMessageBox(HWND_DESKTOP, AppState.frameWindow, "Can't find Dovrel.hlp\nHelp not available", "ERROR!",
                      ID_MESSAGEBOX, MB_OK | MB_ICONHAND);
}

// The frame lays out the status lines it has just been given on a size change.
void FormatStatusLines() {
    WinSetWindowPos(AppState.frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_HIDE);
    SWP frame{};
    WinQueryWindowPos(AppState.frameWindow, &frame);
    WinSetWindowPos(AppState.frameWindow, HWND_TOP, 0, 0, frame.cx, frame.cy - 1, SWP_SIZE);
    WinSetWindowPos(AppState.frameWindow, HWND_TOP, 0, 0, frame.cx, frame.cy, SWP_SIZE);
}

SWP ClientSize() {
    SWP client{};
    WinQueryWindowPos(AppState.clientWindow, &client);
    return client;
}

void MakeToolbar() {
    SWP client = ClientSize();
    BarGrid(AppState.toolBarPos & BarsVertical, AppState.toolbarButtonCount, AppState.toolbarButtonWidth,
            AppState.toolbarButtonHeight, client.cx, client.cy, &AppState.toolbarRows, &AppState.toolbarColumns);
    AppState.toolbarSpec = new ButtonBarSpec{USHORT(AppState.toolbarButtonWidth),
                                             USHORT(AppState.toolbarButtonHeight),
                                             ToolbarStyle,
                                             USHORT(AppState.toolbarRows),
                                             USHORT(AppState.toolbarColumns),
                                             USHORT(AppState.toolbarButtonCount),
                                             0,
                                             0,
                                             0,
                                             0,
                                             nullptr,
                                             0};
    AppState.toolbar = new ButtonBar(AppState.clientWindow, ID_TOOLBAR, AppState.toolbarSpec);
    AppState.toolbarExtent = &AppState.toolbar->extent;
    AppState.toolbar->SetRowsColumns(USHORT(AppState.toolbarRows), USHORT(AppState.toolbarColumns));
}

void MakePanes() {
    SWP client = ClientSize();
    AppState.referenceWidth = client.cx;
    AppState.referenceHeight = client.cy;
    LONG widths = AppState.toolbarExtent->width + AppState.driveBarExtent->width;
    LONG heights = AppState.toolbarExtent->height + AppState.driveBarExtent->height;
    // A stored divider that would leave the files pane no room (the window
    // is narrower than when it was stored), or a negative one stored from a
    // client too small for the bars, gives way to the third.
    LONG available = client.cx - widths;
    LONG stored = LONG(AppState.dividerPos);
    bool divider = stored > 0 && stored < available;
    AppState.treeWidth = divider ? stored : available / 3;
    AppState.treeHeight = client.cy - heights;
    AppState.filesWidth = client.cx - AppState.treeWidth - widths;
    AppState.filesHeight = AppState.treeHeight;
    AppState.treePane = new TitledPane(AppState.clientWindow, ID_TREEPANE, 0, 0, AppState.treeWidth,
                                       AppState.treeHeight, client.cx, client.cy, " ");

    if (!DriveReady(AppState.sourceDrive)) {
        AppState.sourceDrive = AppState.startupDrive;
        startupPaths.source = false;
    }
    if (startupPaths.source)
        snprintf(AppState.sourcePath, PathSize, "%s", startupPaths.sourceText);
    else
        snprintf(AppState.sourcePath, PathSize, "%c:\\", DriveLetter(AppState.sourceDrive));

    AppState.filesPane = new TitledPane(AppState.clientWindow, ID_FILESPANE, AppState.treeWidth, 0, AppState.filesWidth,
                                        AppState.filesHeight, client.cx, client.cy, AppState.sourcePath);
    if (startupPaths.destination)
        SetDestination(AppState.destinationDrive, AppState.defaultDestinationPath);
    else
        SetDestination(AppState.sourceDrive, AppState.sourcePath);
}

void KeepHandles() {
    AppState.treeContainer = AppState.treePane->Container();
    AppState.fileContainer = AppState.filesPane->Container();
    AppState.treeTitle = AppState.treePane->TitleWindow();
    AppState.filesTitle = AppState.filesPane->TitleWindow();
    AppState.toolbarWindow = AppState.toolbar->BarWindow();
    AppState.driveBarWindow = AppState.driveBar->BarWindow();
    WinSetWindowULong(AppState.fileContainer, QWL_USER, OwnWindowMarker);
    SubclassDriveButtons();
}

// Fonts and colours of the inner windows; answers whether "StatusBar2" was
// restored, which decides whether the title fonts and colours are read.
bool RestoreInnerWindows() {
    if (AppState.defaultsSwitch) return false;
    WinRestoreWindowPos(PositionsApp, "Directories", AppState.treeContainer);
    WinRestoreWindowPos(PositionsApp, "Files", AppState.fileContainer);
    WinRestoreWindowPos(PositionsApp, "StatusBar1", AppState.statusLine1);
    bool statusBar2 = WinRestoreWindowPos(PositionsApp, "StatusBar2", AppState.statusLine2);
    WinRestoreWindowPos(PositionsApp, "Toolbar", AppState.toolbarWindow);
    WinRestoreWindowPos(PositionsApp, "Drivebar", AppState.driveBarWindow);
    return statusBar2;
}

void ColourTitles(bool restored) {
    LONG hilite = SYSCLR_HILITEBACKGROUND;
    WinSetPresParam(AppState.fileContainer, PP_HILITEBACKGROUNDCOLORINDEX, sizeof hilite, &hilite);
    AppState.activeTitleBackground = 0x8CBCDC;
    AppState.passiveTitleBackground = 0xDCDCDC;
    AppState.activeTitleText = AppState.passiveTitleText = 0x040424;
    if (restored) LoadTitleSettings();
    PrfCloseProfile(AppState.profile);
    AppState.treePane->SetTitleColours(AppState.passiveTitleText, AppState.passiveTitleBackground);
    AppState.filesPane->SetTitleColours(AppState.activeTitleText, AppState.activeTitleBackground);
}

// The tree of the source drive along the source path, and the file list of
// the source directory in the stored view and order.
void FillPanes() {
    ShowSourceFreeSpace(AppState.sourceDrive);
    AppState.directoryTree = new DirectoryTree(AppState.treeContainer, AppState.sourceDrive);
    ShowPath(AppState.sourceDrive, 1, AppState.treeContainer, AppState.directoryTree, nullptr);
    AppState.fileList = new FileList(AppState.fileContainer, AppState.sourceDrive);
    ApplyStartupViewAndSort();
    if (startupPaths.source) AppState.fileList->SetDirectory(startupPaths.sourceDir, AppState.sourceDrive);
    AppState.fileList->Fill(AppState.attributeFilter);
    AppState.stateFlags |= TreeReady | FileListReady;
    ShowSourceTotals(0, 0);
    ReportListingError(SourceListingError());
}

// The menu's marks of the attribute filter and the toolbar follow settings
// the main thread changes from the first command on, so it sets them itself
// before the start-up task runs beside it (ToggleToolbar marks the toolbar).
void MarkFilterItems() {
    auto unmark = [](USHORT item) {
        WinSendMsg(AppState.menuBar, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE), MPFROM2SHORT(MIA_CHECKED, 0));
    };
    if (!(AppState.attributeFilter & FILE_HIDDEN)) unmark(IDM_SHOWHIDDEN);
    if (!(AppState.attributeFilter & FILE_SYSTEM)) unmark(IDM_SHOWSYSTEM);
}

void CreateDesktopObject() {
    const char* path = AppState.startupPath;
    bool root = strlen(path) == 3 && path[1] == ':';
    std::string setup =
        "PROGTYPE=PM;EXENAME=" + SetupValue(path) + (root ? "" : "\\") + "dovrel.exe;OBJECTID=<DV_FILEMANAGER>";
    WinCreateObject("WPProgram", "Dovrel", setup.c_str(), "<WP_DESKTOP>", CO_FAILIFEXISTS);
}

} // namespace

int StartDovrel(int argc, char** argv) {
    if (DriveMapInit() != 0) return 1;
    AppState.dropRequest.length = sizeof AppState.dropRequest;
    AppState.anchorBlock = WinInitialize(0);
    AppState.messageQueue = WinCreateMsgQueue(AppState.anchorBlock, 0);
    QueryStartupDirectory();
    ReadEarlySettings();
    TellSecondInstance();
    MakeMainFrame();
    AppState.toolbarButtonCount = ToolbarButtons;
    AppState.toolbarButtonWidth = AppState.toolbarButtonHeight =
        WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) > 800 ? 37 : 29;
    TakeCommandLine(argc, argv);
    FindShell();
    CreateHelp();

    AppState.statusArea = new StatusArea(AppState.frameWindow, AppState.clientWindow, 2);
    AppState.statusLine1 = WinWindowFromID(AppState.frameWindow, ID_STATUSLINE1);
    AppState.statusLine2 = WinWindowFromID(AppState.frameWindow, ID_STATUSLINE2);
    FormatStatusLines();
    if (!AppState.defaultsSwitch)
        WinRestoreWindowPos(PositionsApp, AppState.secondInstance ? "AltPosition" : "Position", AppState.frameWindow);
    WinSetWindowPos(AppState.frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_RESTORE);

    MakeToolbar();
    BuildDriveBar(false);
    MakePanes();
    KeepHandles();
    ColourTitles(RestoreInnerWindows());
    AppState.stateFlags = PanesAndBarsMade;
    PlaceAll();
    SubclassFileContainer();

    FillPanes();
    WatchShownDirectories();

    MarkFilterItems();
    // Bookmark 1 is the source path at start unless one is stored; the main
    // thread sets it, since it changes the source path from the first
    // command on while the start-up task loads the bookmarks.
    CopyText(AppState.bookmarks[0], sizeof AppState.bookmarks[0], AppState.sourcePath);
    SetStartupWork(RunStartup);
    AppState.startupRequest.code = TaskStartup;
    AppState.startupRequest.anchorBlock = 0;
    AppState.startupRequest.messageQueue = 0;
    StartTask(&AppState.startupRequest);
    if (AppState.toolBarPos & ToolbarHidden) ToggleToolbar();
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    AppState.activePane = AppState.fileContainer;
    PrfWriteProfileData(HINI_USERPROFILE, "tolvd16", nullptr, nullptr, 0);
    CreateDesktopObject();
    DosCreateMutexSem(nullptr, &AppState.operationLock, 0, FALSE);
    DosCreateMutexSem(nullptr, &AppState.scrollLock, 0, FALSE);
    return 0;
}

int RunMainLoop() {
    QMSG msg;
    while (WinGetMsg(AppState.anchorBlock, &msg, 0, 0, 0)) WinDispatchMsg(AppState.anchorBlock, &msg);
    // A drop or refresh under way on the object window's thread ends first
    // (the send is answered after it), and none starts later: the windows
    // and their records go with the queue.
    WinSendMsg(AppState.objectWindow, MainWindowsClosing, nullptr, nullptr);
    WinDestroyMsgQueue(AppState.messageQueue);
    WinTerminate(AppState.anchorBlock);
    return 0;
}
