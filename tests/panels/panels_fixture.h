// Shared by the panel tests: a sandbox drive C:, an owner window that
// forwards the tree's notifications and the drawing of the file list the way
// the main window does, the two containers (files 302, tree 202), the main
// menu as menu bar, and helpers to make fixture directories.
#pragma once

#include "app/AppState.h"
#include "fileops/TaskThread.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/pmmenu.h"
#include "resources/dvIDs.h"
#include "tests/support/recordpath.h"
#include "tests/support/sandbox.h"

#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

extern const char dvResourceScript[];

// What the panels hand to the status lines and the task thread, recorded.
// Each test executable includes this header once, so these definitions take
// the place of the program's.
ULONG gStubTotalsCount = 0;
// 64 bits wide like the parameter it records, so totals past 4 GiB are kept whole.
ULONGLONG gStubTotalsBytes = 0;
// Tells a repeated call with equal totals from no call at all. SetUp does not reset these globals,
// so within one executable they carry over from test to test: compare with the value before the
// step, or clear them first.
int gStubTotalsCalls = 0;
ULONG gStubFreeSpaceDrive = 0;
int gStubTasks = 0;

void ShowSourceTotals(ULONG count, ULONGLONG bytes) {
    gStubTotalsCount = count;
    gStubTotalsBytes = bytes;
    ++gStubTotalsCalls;
}

void ShowSourceFreeSpace(ULONG drive) { gStubFreeSpaceDrive = drive; }

// Answers success without running anything: the request is neither read nor kept, only counted.
// Work that a task would do therefore does not happen in these tests.
APIRET StartTask(TaskRequest*) {
    ++gStubTasks;
    return 0;
}

inline MRESULT EXPENTRY PanelsOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == 202 && SHORT2FROMMP(mp1) == CN_EXPANDTREE) {
            auto* record = static_cast<DirRecord*>(mp2);
            if (!AppState.programmaticExpand)
                AppState.fileList->SetDirectory(PathOf(record).c_str(), AppState.sourceDrive);
            TreeRecordExpanded(record, AppState.treeContainer);
            AppState.programmaticExpand = 0;
        } else if (SHORT1FROMMP(mp1) == 202 && SHORT2FROMMP(mp1) == CN_COLLAPSETREE) {
            TreeRecordCollapsed(static_cast<DirRecord*>(mp2), AppState.treeContainer, AppState.directoryTree);
        }
        return nullptr;
    case WM_DRAWITEM:
        // FALSE leaves the drawing of an item to the control itself; only container 302 is drawn
        // by the panel code.
        return MRFROMLONG(SHORT1FROMMP(mp1) == 302 ? DrawFileListItem(static_cast<POWNERITEM>(mp2)) : FALSE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class PanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because WinLoadMenu below takes the main menu from these resources.
        ASSERT_EQ(PlatformLoadResources(dvResourceScript), 0u);
        // Its atomic flags cannot be assigned: the record is made anew.
        std::destroy_at(&AppState);
        std::construct_at(&AppState);
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, "PanelsTestOwner", PanelsOwnerProc, 0, 0);
        owner_ = WinCreateWindow(HWND_DESKTOP, "PanelsTestOwner", "", WS_VISIBLE, 0, 0, 600, 400, 0, HWND_TOP, 1,
                                 nullptr, nullptr);
        ASSERT_NE(owner_, 0u);
        AppState.clientWindow = owner_;
        AppState.treeContainer = WinCreateWindow(owner_, WC_CONTAINER, "", WS_VISIBLE | CCS_MULTIPLESEL | CCS_READONLY,
                                                 0, 0, 200, 400, owner_, HWND_TOP, 202, nullptr, nullptr);
        AppState.fileContainer = WinCreateWindow(owner_, WC_CONTAINER, "", WS_VISIBLE | CCS_MULTIPLESEL | CCS_READONLY,
                                                 200, 0, 400, 380, owner_, HWND_TOP, 302, nullptr, nullptr);
        AppState.filesTitle = WinCreateWindow(owner_, WC_STATIC, "", WS_VISIBLE, 200, 380, 400, 17, owner_, HWND_TOP,
                                              301, nullptr, nullptr);
        AppState.menuBar = WinLoadMenu(owner_, 0, ID_MAINFRAME);
        ASSERT_NE(AppState.treeContainer, 0u);
        ASSERT_NE(AppState.fileContainer, 0u);
        // Drive numbers count from A: as 1, so 3 is C: and agrees with the two paths below and
        // with the 3 given to MakeFileList and MakeTree.
        AppState.sourceDrive = 3;
        std::strcpy(AppState.sourcePath, "C:\\");
        std::strcpy(AppState.destinationPath, "C:\\");
        // FILE_HIDDEN and FILE_SYSTEM are not in the mask; a test about such entries has to add
        // them.
        AppState.attributeFilter = FILE_DIRECTORY | FILE_ARCHIVED | FILE_READONLY;
        AppState.viewMode = 2;
        AppState.sortOrder = 1;
    }

    void TearDown() override {
        // The panel objects go before the windows, so their destructors still find the containers
        // they were made with. A test that made only one of them, or none, is fine, since deleting
        // null does nothing.
        delete AppState.fileList;
        delete AppState.directoryTree;
        AppState.fileList = nullptr;
        AppState.directoryTree = nullptr;
        WinDestroyWindow(owner_);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }

    // AppState holds the object and TearDown deletes it. A second call would overwrite the pointer
    // without deleting the first object, so call it once per test.
    FileList* MakeFileList() {
        AppState.fileList = new FileList(AppState.fileContainer, 3);
        return AppState.fileList;
    }

    DirectoryTree* MakeTree() {
        AppState.directoryTree = new DirectoryTree(AppState.treeContainer, 3);
        return AppState.directoryTree;
    }

    // Host path of C:\ plus a path written with "/".
    std::string Host(const std::string& relative) const { return box_.Host('C', relative); }
    void File(const std::string& relative, const std::string& contents = "x") const {
        box_.WriteFile(Host(relative), contents);
    }
    void Dir(const std::string& relative) const { box_.MakeDir(Host(relative)); }

    // Sets last-write stamp and attributes of an OS/2 path such as "C:\A.TXT".
    static APIRET Stamp(const char* path, int year, int month, int day, int hour, int minute, int second,
                        ULONG attributes) {
        // The date is packed as years since 1980 and the time in steps of two seconds: 1999 is
        // stored as 19, and second 59 as 29, which reads back as 58. Use even seconds when a test
        // compares them. The creation stamp stays zero in the structure.
        FILESTATUS3 status{};
        status.fdateLastWrite.year = USHORT(year - 1980);
        status.fdateLastWrite.month = USHORT(month);
        status.fdateLastWrite.day = USHORT(day);
        status.ftimeLastWrite.hours = USHORT(hour);
        status.ftimeLastWrite.minutes = USHORT(minute);
        status.ftimeLastWrite.twosecs = USHORT(second / 2);
        status.fdateLastAccess = status.fdateLastWrite;
        status.ftimeLastAccess = status.ftimeLastWrite;
        status.attrFile = attributes;
        return DosSetPathInfo(path, FIL_STANDARD, &status, sizeof status, 0);
    }

    // With CMA_FIRST, from is null; with CMA_NEXT it is the record before, and with CMA_FIRSTCHILD
    // the parent. Null marks the end of a level, which is what stops the loops in Names and Find.
    static FileRecord* Query(HWND container, const void* from, USHORT command) {
        return static_cast<FileRecord*>(
            WinSendMsg(container, CM_QUERYRECORD, const_cast<void*>(from), MPFROM2SHORT(command, CMA_ITEMORDER)));
    }

    // Names of a level in item order: the top level, or the children of parent.
    static std::vector<std::string> Names(HWND container, const FileRecord* parent = nullptr) {
        std::vector<std::string> names;
        FileRecord* r = parent ? Query(container, parent, CMA_FIRSTCHILD) : Query(container, nullptr, CMA_FIRST);
        for (; r; r = Query(container, r, CMA_NEXT)) names.push_back(r->name);
        return names;
    }

    // Compares the exact name, case included, and searches one level only, not the children below
    // it. Answers null when nothing matches.
    static FileRecord* Find(HWND container, const char* name, const FileRecord* parent = nullptr) {
        FileRecord* r = parent ? Query(container, parent, CMA_FIRSTCHILD) : Query(container, nullptr, CMA_FIRST);
        for (; r; r = Query(container, r, CMA_NEXT))
            if (std::strcmp(r->name, name) == 0) return r;
        return nullptr;
    }

    static FileRecord* Cursored(HWND container) {
        return static_cast<FileRecord*>(
            WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_CURSORED)));
    }

    static ULONG WindowAttributes(HWND container) {
        CNRINFO info{};
        WinSendMsg(container, CM_QUERYCNRINFO, &info, MPFROMSHORT(sizeof info));
        return info.flWindowAttr;
    }

    // TRUE makes the menu search its submenus too, so the menu bar can be asked about an item of a
    // pull-down. Only the checked and disabled bits come back.
    static USHORT ItemAttributes(HWND menu, USHORT id) {
        return SHORT1FROMMR(
            WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_CHECKED | MIA_DISABLED)));
    }

    std::string TitleText() const {
        char text[PathSize] = {};
        WinQueryWindowText(AppState.filesTitle, sizeof text, text);
        return text;
    }

    // Constructed before SetUp and destroyed after TearDown, so the directories exist for as long
    // as the panels can read them.
    Sandbox box_{"CD"};
    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND owner_ = 0;
};
