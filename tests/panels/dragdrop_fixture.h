// Shared by the drag and drop tests: Dovrel on sandbox drives (the copy and
// move fixture), the Choose Destination dialog answered as a user would,
// and the records of the two panes by name.
#pragma once

#include "panels/DirectoryTree.h"
#include "platform/pmentry.h"
#include "tests/fileops/copymove_fixture.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/dragdriver.h"

#include <cstring>

// What Choose Destination showed when it came up, and what the user did.
struct DestinationSeen {
    int shown = 0;
    std::string target; // field 2308 at the start
    bool copyChecked = false;
    bool patternEnabled = false;
    std::vector<std::string> tree; // the names of the tree's records, in item order, children after parents
};

class DragDropTest : public CopyMoveTest {
protected:
    DragDropTest() {
        BeepsHeard().clear();
        PlatformSetBeepHook([](ULONG frequency, ULONG duration) { BeepsHeard().emplace_back(frequency, duration); });
    }
    // The beeps since the last call, as frequency and duration.
    static std::vector<std::pair<ULONG, ULONG>> TakeBeepsHeard() {
        std::vector<std::pair<ULONG, ULONG>> beeps;
        beeps.swap(BeepsHeard());
        return beeps;
    }
    static std::vector<std::pair<ULONG, ULONG>>& BeepsHeard() {
        static std::vector<std::pair<ULONG, ULONG>> beeps;
        return beeps;
    }

    // The record of the tree named name (a path from the root: "SUB\INNER").
    static DirRecord* TreeRecord(const char* fullPath) {
        HWND tree = AppState.treeContainer;
        std::vector<DirRecord*> todo;
        for (auto* r = (DirRecord*)WinSendMsg(tree, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r;
             r = (DirRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
            todo.push_back(r);
        while (!todo.empty()) {
            DirRecord* r = todo.back();
            todo.pop_back();
            if (PathOf(r) == fullPath) return r;
            for (auto* c = (DirRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_FIRSTCHILD, CMA_ITEMORDER));
                 c; c = (DirRecord*)WinSendMsg(tree, CM_QUERYRECORD, c, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
                todo.push_back(c);
        }
        return nullptr;
    }

    static std::vector<std::string> TreeNames(HWND tree) {
        std::vector<std::string> names;
        std::function<void(DirRecord*)> walk = [&](DirRecord* parent) {
            USHORT first = parent ? CMA_FIRSTCHILD : CMA_FIRST;
            for (auto* r = (DirRecord*)WinSendMsg(tree, CM_QUERYRECORD, parent, MPFROM2SHORT(first, CMA_ITEMORDER)); r;
                 r = (DirRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))) {
                names.push_back(r->name);
                walk(r);
            }
        };
        walk(nullptr);
        return names;
    }

    // Choose Destination, when it comes up, is answered: what it shows goes
    // to seen, then act plays the user's part (nothing: the dialog is left,
    // which cancels it).
    void AnswerDestination(std::function<void(HWND dialog)> act) {
        DialogAnswer() = [this, act](HWND dialog, ULONG id) {
            if (id != DLG_DESTINATION) return;
            ++seen.shown;
            seen.target = ItemText(dialog, DID_DESTTARGET);
            seen.copyChecked = SHORT1FROMMR(WinSendDlgItemMsg(dialog, DID_DESTCOPY, BM_QUERYCHECK, nullptr, nullptr));
            seen.patternEnabled = WinIsWindowEnabled(WinWindowFromID(dialog, DID_DESTPATTERN));
            seen.tree = TreeNames(WinWindowFromID(dialog, DID_DESTTREE));
            if (act) act(dialog);
        };
    }
    // OK with an operation (a radio button), Replace and a pattern.
    static std::function<void(HWND)> Choose(USHORT operation, bool replace = false, const char* pattern = nullptr) {
        return [=](HWND dialog) {
            WinSendDlgItemMsg(dialog, operation, BM_CLICK, nullptr, nullptr);
            PumpMessages();
            Check(dialog, DID_DESTREPLACE, replace);
            if (pattern) WinSetDlgItemText(dialog, DID_DESTPATTERN, pattern);
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_DESTOK), nullptr);
        };
    }

    DestinationSeen seen;
};
