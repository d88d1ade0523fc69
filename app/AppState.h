// AppState: the one process-wide record of Dovrel. Every part of the program
// reads and writes its fields directly; it is all zero before start-up
// begins and is never freed.
//
// Which thread writes what:
// - The main thread owns every field not named below: the handles, objects,
//   paths, layout and the settings it reads at start, toolBarPos included
//   (the start-up task neither reads nor writes it).
// - The start-up task writes the settings it loads (viewers, editor,
//   archiver, user programs, bookmarks, refresh intervals, volume labels)
//   before it makes the object window, and objectWindow last of all: a
//   thread that reads a non-zero objectWindow sees those settings too.
// - stateFlags, ScrollActive and objectWindow are written by more than one
//   thread (the main thread, the refill and scroll tasks, the object
//   window's thread), so they are atomic: a bit set or cleared on one thread
//   never undoes another thread's change of another bit.
#pragma once

#include "platform/dossession.h"
#include "platform/os2def.h"
#include "platform/pmstartapp.h"

#include <atomic>
#include <string>

class TitledPane;
class ButtonBar;
class StatusArea;
class DirectoryTree;
class FileList;
struct ButtonBarSpec;
struct SelectionSnapshot;
struct BarExtent;

// Paths: at most 4,095 bytes (CCHMAXPATH) and the NUL.
constexpr int PathSize = CCHMAXPATH + 1;

// The user window word of the file container: marks a file list of this
// program, also in another running copy.
constexpr ULONG OwnWindowMarker = 123456;

// The main window object.
struct MainFrame {
    HAB anchorBlock;
    HWND frameWindow;
    HWND clientWindow;
};

// stateFlags bits.
constexpr USHORT TreePaneMade = 0x01;
constexpr USHORT FilesPaneMade = 0x02;
constexpr USHORT ToolbarMade = 0x04;
constexpr USHORT DriveBarMade = 0x08;
// All four windows of the main window's layout made.
constexpr USHORT PanesAndBarsMade = TreePaneMade | FilesPaneMade | ToolbarMade | DriveBarMade;
constexpr USHORT FlyOverShown = 0x20;
constexpr USHORT TreeReady = 0x40;
constexpr USHORT FileListReady = 0x80;

// toolBarPos bits.
constexpr ULONG BarsVertical = 0x01;
constexpr ULONG ToolbarHidden = 0x02;

// driveTipShown while the bookmark button's fly-over text is shown; a drive
// button's text sets the bit of its id less the drive bar's.
constexpr ULONG BookmarkTipBit = 0x8000000;

// A task request block; each kind has one of its own, reused for every
// request of that kind. The copy/move and restore-cursor kinds carry more.
struct TaskRequest {
    ULONG code;
    HAB anchorBlock;
    HMQ messageQueue;
};

struct CopyMoveRequest {
    ULONG code;
    HAB anchorBlock;
    HMQ messageQueue;
    const char* renamePattern;
    const char* destination;
    USHORT destinationLength;
    USHORT copyOption;
    USHORT operation; // 1 copy, 2 move
    HWND sourceContainer;
    // The records to work on, copied when the request was made; the task
    // owns it and frees it when the engine is done.
    SelectionSnapshot* snapshot;
    // The other copy's object window to tell when the work is done (a
    // render request), else 0.
    ULONG notifyWindow;
};

struct RestoreCursorRequest {
    ULONG code;
    HAB anchorBlock;
    HMQ messageQueue;
    char name[PathSize];
    HWND container;
};

// DropRequest flags.
constexpr USHORT DropReplace = 0x01;
constexpr USHORT DropCopy = 0x02;
constexpr USHORT DropMove = 0x04;
constexpr USHORT DropZip = 0x08;
constexpr USHORT DropUnzip = 0x10;
constexpr USHORT DropCancelled = 0x20;
constexpr USHORT DropFromOtherInstance = 0x40;
constexpr USHORT DropAppend = 0x80;

// The pending drop, handed to the Choose Destination dialog as its creation
// data (which must begin with its own length).
struct DropRequest {
    USHORT length;
    char target[PathSize];
    char pattern[PathSize];
    USHORT targetLength;
    USHORT singleRecord;
    void* record;
    ULONG notifyWindow;
    USHORT flags;
};

// A menu name: 13 characters of up to 4 bytes each, and the NUL.
constexpr int MenuNameSize = 13 * 4 + 1;

struct UserProgram {
    char program[PathSize];
    char parameters[PathSize];
    char directory[PathSize];
    char menuName[MenuNameSize];
};

// One FSINFO-shaped entry of the volume label table.
struct VolumeLabel {
    ULONG serial;          // volume serial date and time
    UCHAR length;          // label length
    char text[11 * 4 + 1]; // label text with its NUL: 11 characters of up to 4 bytes
};

struct AppStateRecord {
    // Handles and objects.
    HAB anchorBlock;
    HMQ messageQueue;
    MainFrame* mainFrame;
    HWND frameWindow, clientWindow;
    HWND menuBar;
    HWND popupMenu;
    TitledPane* treePane;
    TitledPane* filesPane;
    HWND treeContainer, fileContainer;
    HWND treeTitle, filesTitle;
    ButtonBar* toolbar;
    ButtonBar* driveBar;
    ButtonBarSpec* toolbarSpec;
    ButtonBarSpec* driveBarSpec;
    HWND toolbarWindow, driveBarWindow;
    PFNWP* driveButtonProcedures;
    StatusArea* statusArea;
    HWND statusLine1, statusLine2;
    DirectoryTree* directoryTree;
    FileList* fileList;
    HWND helpInstance;
    std::atomic<HWND> objectWindow;
    HINI profile;
    HWND activePane;
    HMTX instanceSemaphore;
    HMTX operationLock, scrollLock;

    // Paths.
    ULONG startupDrive;
    char startupDirectory[PathSize];
    char startupPath[PathSize];
    ULONG sourceDrive;
    char sourcePath[PathSize];
    ULONG destinationDrive;
    char destinationPath[PathSize];
    char defaultSourcePath[PathSize];
    char defaultDestinationPath[PathSize];
    char rememberedDestinationName[PathSize];
    const char* shellName;

    // Settings.
    ULONG attributeFilter;
    ULONG viewMode;   // 1 details, 2 details with headings, 4 flowed, 8 icons, 16 names
    ULONG sortOrder;  // 1 to 8
    ULONG toolBarPos; // BarsVertical, ToolbarHidden
    ULONG dividerPos;
    ULONG activeTitleBackground, passiveTitleBackground;
    ULONG activeTitleText, passiveTitleText;
    char treeTitleFont[50], filesTitleFont[50];
    char editorName[PathSize], editorParameters[PathSize];
    char searchToolName[PathSize], searchToolParameters[PathSize];
    char archiverName[PathSize], archiverParameters[PathSize];
    char unarchiverName[PathSize], unarchiverParameters[PathSize];
    UserProgram userPrograms[8];
    char bookmarks[10][PathSize];
    ULONG dirRefreshSeconds, driveRefreshSeconds;
    char* viewerTypes;       // extension slots of 7 bytes
    char* viewerPrograms;    // viewer slots of 51 bytes
    ULONG viewerTypesLength; // bytes of the extension array

    // Flags.
    USHORT defaultsSwitch;
    ULONG secondInstance;
    std::atomic<USHORT> stateFlags;
    ULONG toolTipShown, driveTipShown;
    ULONG programmaticExpand;
    std::atomic<ULONG> ScrollActive;

    // Layout.
    LONG referenceWidth, referenceHeight;
    LONG treeWidth, treeHeight, filesWidth, filesHeight;
    SHORT toolbarRows, toolbarColumns, toolbarButtonCount, toolbarButtonWidth, toolbarButtonHeight;
    SHORT driveBarRows, driveBarColumns, driveButtonCount, driveButtonWidth, driveButtonHeight;
    BarExtent* toolbarExtent;
    BarExtent* driveBarExtent;

    // Drive tables (drive bar): present flags A to Z and the volume labels.
    BYTE drivePresent[26];
    VolumeLabel volumeLabels[26];
    char* driveLabels; // drive-button texts, 4 bytes each

    // Drag and drop.
    DropRequest dropRequest;
    ULONG dropTargetDrive;
    ULONG dropEmphasis;

    // Request blocks of the task codes.
    TaskRequest refreshListRequest;
    TaskRequest startupRequest;
    CopyMoveRequest copyMoveRequest;
    TaskRequest scrollRequest;
    RestoreCursorRequest restoreCursorRequest;

    // Program starts (Launch.h): the shared start records, the object
    // buffer of the start data, and the texts parameter texts are built in,
    // which grow as a start needs.
    PROGDETAILS programDetails;
    STARTDATA startData;
    char startObjectBuffer[100];
    std::string parameterText, scratchText;
};

extern AppStateRecord AppState;
