// The archive tests' Dovrel: drives C (the start-up directory) and D, the
// source directory D:\DOCS and the destination C:\OUT, the host's zip and
// unzip on PATH beside the argument-dump stand-ins; keys as the keyboard
// gives them; steps that run inside the zip viewer's own message loop
// (opening a viewer returns only when it has closed); and the Zip Name
// Input dialog answered with a name.
#pragma once

#include "app/AppState.h"
#include "archive/ZipViewer.h"
#include "panels/FileList.h"
#include "platform/dosthread.h"
#include "platform/pmcnr.h"
#include "platform/pmdlg.h"
#include "platform/pmlistbox.h"
#include "platform/pmmsgbox.h"
#include "platform/testhook.h"
#include "resources/dvIDs.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/standins.h"
#include "tests/support/wait.h"
#include "tests/support/zipfiles.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace archive_test {

// A key as the keyboard gives it: to the focus window, turned into a
// command by the frame's accelerator table in the message loop.
inline void PostKey(USHORT fs, USHORT ch, USHORT vk) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    WinPostMsg(focus ? focus : AppState.clientWindow, WM_CHAR, MPFROMSH2CH(fs | KC_SCANCODE, 1, 0),
               MPFROM2SHORT(ch, vk));
}
inline void VKey(USHORT vk, USHORT modifiers = 0) {
    PostKey(KC_VIRTUALKEY | modifiers, 0, vk);
    PumpMessages();
}
inline void CtrlKey(char c) {
    PostKey(KC_CHAR | KC_CTRL, USHORT(c), 0);
    PumpMessages();
}

inline void Select(const std::string& name) {
    FileRecord* r = FileListRecord(name.c_str());
    ASSERT_NE(r, nullptr) << name;
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_SELECTED));
}

inline bool Selected(const std::string& name) {
    FileRecord* r = FileListRecord(name.c_str());
    return r && (r->core.flRecordAttr & CRA_SELECTED);
}

// Beeps since the last call of RecordBeeps, as frequency and duration.
inline std::vector<std::pair<ULONG, ULONG>>& Beeps() {
    static std::vector<std::pair<ULONG, ULONG>> beeps;
    return beeps;
}
inline void RecordBeeps() {
    Beeps().clear();
    PlatformSetBeepHook([](ULONG frequency, ULONG duration) { Beeps().push_back({frequency, duration}); });
}

// Runs messages until a box has been shown since `before` boxes were.
inline bool WaitForBox(size_t before) {
    return PumpUntil([before] { return ShownMessageBoxes().size() > before; });
}

// ---- Steps inside a nested loop --------------------------------------------------------

inline MRESULT StepWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) {
        auto* step = static_cast<std::function<void()>*>(mp1);
        (*step)();
        delete step;
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Runs step when the thread's loop next takes messages.
inline void PostStep(std::function<void()> step) {
    static HWND window = 0;
    if (!window) {
        WinRegisterClass(AppState.anchorBlock, "ArchiveTestStep", StepWindowProc, 0, 0);
        window = WinCreateWindow(HWND_OBJECT, "ArchiveTestStep", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
    }
    WinPostMsg(window, WM_USER, new std::function<void()>(std::move(step)), nullptr);
}

// Runs action once cond holds, in whichever loop then takes messages: the
// step looks again in every loop (posting itself anew), so it reaches the
// windows that run loops of their own, such as a viewer opened meanwhile.
inline void PostStepWhen(std::function<bool()> cond, std::function<void()> action,
                         std::chrono::steady_clock::time_point giveUp = std::chrono::steady_clock::now() + WaitLimit) {
    PostStep([cond, action, giveUp] {
        if (cond()) {
            action();
        } else if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "a step waited in vain";
        } else {
            DosSleep(10);
            PostStepWhen(cond, action, giveUp);
        }
    });
}

// The viewer whose container has the focus (a viewer gives it the focus
// when its listing is shown).
inline ZipViewer* FocusedViewer() {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (!focus || WinQueryWindowUShort(focus, QWS_ID) != ID_ZIPCONTAINER) return nullptr;
    HWND frame = WinQueryWindow(WinQueryWindow(focus, QW_PARENT), QW_PARENT);
    return static_cast<ZipViewer*>(WinQueryWindowPtr(frame, QWL_USER));
}

inline std::string WindowText(HWND hwnd) {
    char text[1024] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

// A viewer has the focus and shows its listing.
inline bool ViewerReady() {
    ZipViewer* v = FocusedViewer();
    return v && !v->listing->Reading();
}

// The comment window's text has the focus: its frame, else 0.
inline HWND MessageWindowFrame() {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (!focus || WinQueryWindowUShort(focus, QWS_ID) != ID_MESSAGETEXT) return 0;
    return WinQueryWindow(WinQueryWindow(focus, QW_PARENT), QW_PARENT);
}

inline std::vector<ZipEntryRecord*> ViewerRecords(ZipViewer* v) {
    std::vector<ZipEntryRecord*> records;
    for (auto* r =
             (ZipEntryRecord*)WinSendMsg(v->container, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER));
         r; r = (ZipEntryRecord*)WinSendMsg(v->container, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        records.push_back(r);
    return records;
}

inline std::vector<std::string> ViewerNames(ZipViewer* v) {
    std::vector<std::string> names;
    for (ZipEntryRecord* r : ViewerRecords(v)) names.push_back(r->namePtr);
    return names;
}

inline ZipEntryRecord* Member(ZipViewer* v, const std::string& name) {
    for (ZipEntryRecord* r : ViewerRecords(v))
        if (name == r->namePtr) return r;
    return nullptr;
}

// Puts the cursor (and so the selection) on the member of that name.
inline void SelectMember(ZipViewer* v, const std::string& name) {
    for (ZipEntryRecord* r : ViewerRecords(v))
        if (name == r->namePtr) {
            WinSendMsg(v->container, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_SELECTED | CRA_CURSORED));
            return;
        }
    ADD_FAILURE() << "no member " << name;
}

// A command of the viewer's menu, as its accelerator or menu gives it.
inline void ViewerCommand(ZipViewer* v, USHORT command) {
    WinPostMsg(v->client, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    PumpMessages();
}

// The viewer is idle again: its child has ended.
inline bool WaitForViewerIdle(ZipViewer* v) {
    return PumpUntil([&] { return v->state == ViewerState::Idle; });
}

inline void CloseViewer(ZipViewer* v) {
    if (v) WinPostMsg(v->client, WM_CLOSE, nullptr, nullptr);
}

// Enter on a file of the list; when it opens a viewer, the call returns
// once that viewer has closed.
inline void EnterFile(const std::string& name) {
    FileRecord* r = FileListRecord(name.c_str());
    ASSERT_NE(r, nullptr) << name;
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_CURSORED));
    WinPostMsg(AppState.fileContainer, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_SCANCODE, 1, 0),
               MPFROM2SHORT(0, VK_NEWLINE));
    PumpMessages();
}

// Opens the viewer on the zip file and runs inside it once it shows its
// listing; returns when the viewer has closed (inside should close it).
inline void InViewer(const std::string& zip, std::function<void(ZipViewer*)> inside) {
    PostStepWhen(ViewerReady, [inside] { inside(FocusedViewer()); });
    EnterFile(zip);
}

// ---- The Zip Name Input dialog ---------------------------------------------------------

struct ZipDialogAnswer {
    std::string name;               // typed into the name field
    std::vector<std::string> shown; // what the list showed
    bool answered = false;
};

inline ZipDialogAnswer& DialogAnswer() {
    static ZipDialogAnswer answer;
    return answer;
}

inline std::vector<std::string> ListItems(HWND dlg) {
    std::vector<std::string> items;
    SHORT count = SHORT1FROMMR(WinSendDlgItemMsg(dlg, DID_ZIPLIST, LM_QUERYITEMCOUNT, nullptr, nullptr));
    for (SHORT i = 0; i < count; ++i) {
        char text[300] = "";
        WinSendDlgItemMsg(dlg, DID_ZIPLIST, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
        items.push_back(text);
    }
    return items;
}

// Types the name, presses Accept and waits until the archiver has ended
// and the dialog has gone.
inline void AnswerZipDialog(HWND dlg, ULONG id) {
    if (id != DLG_ZIPNAME) return;
    ZipDialogAnswer& answer = DialogAnswer();
    answer.shown = ListItems(dlg);
    answer.answered = true;
    WinSetDlgItemText(dlg, DID_ZIPNAME, answer.name.c_str());
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_ZIPACCEPT), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    for (int i = 0; i < 3 && WinIsWindowVisible(dlg); ++i) PumpUntil([&] { return !WinIsWindowVisible(dlg); });
}

inline void UseZipDialog(const std::string& name) {
    DialogAnswer() = ZipDialogAnswer{name, {}, false};
    PlatformSetDialogHook(AnswerZipDialog);
}

// The files the running copy keeps in its private temporary folder.
inline size_t TemporaryFiles(const Sandbox& box) {
    ProgramResult found = RunHostProgram({"find", box.Root() + "/runtime", "-name", "dv*"}, box.Root());
    return size_t(std::count(found.output.begin(), found.output.end(), '\n'));
}

} // namespace archive_test

class ArchiveRun : public ::testing::Test {
protected:
    ArchiveRun() : box("CD"), programs(box) {
        programs.AddHostProgram("zip");
        programs.AddHostProgram("unzip");
        box.MakeDir(box.Host('D', "DOCS"));
        box.MakeDir(box.Host('C', "OUT"));
        start.profileTexts["DSource"] = "D:\\DOCS";
        start.profileTexts["DDestination"] = "C:\\OUT";
    }
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
    }
    std::string Docs(const std::string& name) const { return box.Host('D', "DOCS/" + name); }
    std::string Out(const std::string& name) const { return box.Host('C', "OUT/" + name); }

    Sandbox box;
    ProgramStandIns programs;
    DovrelStart start;
};
