// Shared by the copy and move tests: Dovrel running on sandbox drives, the
// dialogs answered through the dialog hook, the end of an operation waited
// for, and host trees compared entry by entry.
//
//   class Copying : public CopyMoveTest {};
//   TEST_F(Copying, ...) {
//       box.WriteFile(box.Host('C', "DATA/A.TXT"), "a");
//       Start("C:\\DATA", "D:\\");
//       Select({"A.TXT"});
//       CopyWith("D:\\", "*.bak");     // Ctrl+C, the dialog filled in, OK
//       WaitForTheEnd();
//   }
#pragma once

#include "app/AppState.h"
#include "fileops/CopyMoveEngine.h"
#include "fileops/TaskThread.h"
#include "panels/FileList.h"
#include "platform/dosthread.h"
#include "platform/pmbutton.h"
#include "platform/pmcnr.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "platform/testhook.h"
#include "resources/dvIDs.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The dialog the next command opens is handed to this, on the GUI thread.
inline std::function<void(HWND dialog, ULONG id)>& DialogAnswer() {
    static std::function<void(HWND, ULONG)> answer;
    return answer;
}

inline void AnswerDialog(HWND dialog, ULONG id) {
    if (DialogAnswer()) DialogAnswer()(dialog, id);
}

class CopyMoveTest : public ::testing::Test {
protected:
    void TearDown() override {
        PlatformSetDialogHook(nullptr);
        if (started) CloseDovrelForTest();
    }

    // Starts Dovrel listing source with destination as the destination.
    void Start(const char* source, const char* destination) {
        start.profileTexts["DSource"] = std::string(source) + (std::string(source).back() == '\\' ? "" : "\\");
        start.profileTexts["DDestination"] =
            std::string(destination) + (std::string(destination).back() == '\\' ? "" : "\\");
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
        started = true;
        PlatformSetDialogHook(AnswerDialog);
        boxesBefore = ShownMessageBoxes().size();
    }

    static void Select(const std::vector<std::string>& names, HWND container = 0) {
        for (const std::string& name : names) {
            FileRecord* r = FileListRecord(name.c_str());
            ASSERT_NE(r, nullptr) << name;
            WinSendMsg(container ? container : AppState.fileContainer, CM_SETRECORDEMPHASIS, r,
                       MPFROM2SHORT(TRUE, CRA_SELECTED));
        }
    }
    static bool Selected(const char* name) {
        FileRecord* r = FileListRecord(name);
        return r && (r->core.flRecordAttr & CRA_SELECTED);
    }
    static bool Listed(const char* name) { return FileListRecord(name) != nullptr; }
    // The tree's record of a directory by its path ("\DATA\SUB"), on any
    // level the tree shows.
    static FileRecord* TreeRecord(const char* fullPath) {
        HWND tree = AppState.treeContainer;
        std::vector<FileRecord*> todo;
        for (auto* r = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER));
             r; r = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
            todo.push_back(r);
        while (!todo.empty()) {
            FileRecord* r = todo.back();
            todo.pop_back();
            if (PathOf(r) == fullPath) return r;
            for (auto* c =
                     (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_FIRSTCHILD, CMA_ITEMORDER));
                 c; c = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, c, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
                todo.push_back(c);
        }
        return nullptr;
    }

    // The command as the menu sends it; the dialog it opens goes to answer.
    void Command(USHORT id, std::function<void(HWND, ULONG)> answer = nullptr) {
        DialogAnswer() = std::move(answer);
        MarkRunning();
        WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        DialogAnswer() = nullptr;
    }

    // Ctrl+C with the Copy Files dialog filled in and OK pressed.
    void CopyWith(const std::string& destination, const std::string& pattern = "*", bool replace = false) {
        Command(IDM_COPY, [=](HWND dialog, ULONG) {
            WinSetDlgItemText(dialog, DID_COPYDESTINATION, destination.c_str());
            WinSetDlgItemText(dialog, DID_COPYPATTERN, pattern.c_str());
            WinSendDlgItemMsg(dialog, DID_COPYREPLACE, BM_SETCHECK, MPFROMSHORT(replace ? 1 : 0), nullptr);
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_COPYOK), nullptr);
        });
    }
    // Ctrl+M with the Move Files dialog's destination set and Move pressed.
    void MoveWith(const std::string& destination, bool replace = false) {
        Command(IDM_MOVE, [=](HWND dialog, ULONG) {
            WinSetDlgItemText(dialog, DID_MOVEDESTINATION, destination.c_str());
            WinSendDlgItemMsg(dialog, DID_MOVEREPLACE, BM_SETCHECK, MPFROMSHORT(replace ? 1 : 0), nullptr);
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_MOVEGO), nullptr);
        });
    }

    // Every run of the engine ends by writing the source drive's free space
    // into the tree pane's title while it still holds the OperationLock.
    // Everything else that writes the title (an update in place, the
    // timers) waits while an operation runs, and may well write it between
    // MarkRunning and the engine's start: only the writes made under the
    // lock count. runs engines have ended once as many such writes came
    // and the lock is free again.
    static void MarkRunning() {
        static HWND watched = 0;
        if (watched != AppState.treeTitle) {
            TitleProc() = WinSubclassWindow(AppState.treeTitle, CountEngineEnds);
            watched = AppState.treeTitle;
        }
        EngineEnds() = 0;
    }
    static bool Ended(int runs = 1) { return EngineEnds() >= runs && !OperationBusy(); }
    static bool WaitForTheEnd(int runs = 1) {
        return PumpUntil([runs] { return Ended(runs); });
    }
    static std::atomic<int>& EngineEnds() {
        static std::atomic<int> ends{0};
        return ends;
    }

    // The boxes shown since the start.
    std::vector<ShownMessageBox> Boxes() const {
        const auto& all = ShownMessageBoxes();
        return std::vector<ShownMessageBox>(all.begin() + (long)boxesBefore, all.end());
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const ShownMessageBox& b : Boxes()) texts.push_back(b.text);
        return texts;
    }

    static PFNWP& TitleProc() {
        static PFNWP proc = nullptr;
        return proc;
    }
    static MRESULT CountEngineEnds(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (msg == WM_SETWINDOWPARAMS && OperationBusy()) ++EngineEnds();
        return TitleProc()(hwnd, msg, mp1, mp2);
    }

    Sandbox box{"CD"};
    DovrelStart start;
    bool started = false;
    size_t boxesBefore = 0;
};

// Every entry below a host folder, with what it is: "d" a directory, "l ->
// target" a link, "f contents" a file; sorted by path.
inline std::vector<std::string> TreeListing(const std::string& root, const std::string& below = "") {
    std::vector<std::string> out;
    DIR* dir = opendir((root + below).c_str());
    if (!dir) return {"(unreadable " + below + ")"};
    std::vector<std::string> names;
    while (dirent* e = readdir(dir))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string rel = below + "/" + name, host = root + rel;
        struct stat st;
        lstat(host.c_str(), &st);
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            ssize_t n = readlink(host.c_str(), target, sizeof target - 1);
            target[n < 0 ? 0 : n] = '\0';
            out.push_back(rel + " l -> " + target);
        } else if (S_ISDIR(st.st_mode)) {
            out.push_back(rel + " d");
            for (const std::string& inner : TreeListing(root, rel)) out.push_back(inner);
        } else {
            FILE* f = fopen(host.c_str(), "rb");
            std::string contents;
            if (f) {
                char buffer[4096];
                size_t n;
                while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) contents.append(buffer, n);
                fclose(f);
            }
            out.push_back(rel + " f " + (f ? contents : "(unreadable)"));
        }
    }
    return out;
}
