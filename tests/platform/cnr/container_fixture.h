// Shared by the container tests: an owner window that records what the
// container tells it, and records shaped like the program's (name, size,
// attributes behind the record core).
#pragma once

#include "platform/pmcnr.h"
#include "platform/pmgpi.h"
#include "platform/win/window_p.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStackedWidget>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Gives each test an owner window and, on request, a container inside it, which the helpers fill
// and question by sending messages. The RECORDCORE stands first in a record, so one address serves
// both as the container's record and as the test's. What the container sends its owner goes into
// the gNotices and gDrawFields globals; SetUp empties them, and a test clears them again before a
// step it wants to check alone. MakeContainer must come before the other helpers, because they
// send to cnr_. Record rectangles count up from the bottom and are turned over here into Qt's
// downward coordinates.
struct TestRecord {
    RECORDCORE core;
    char* namePtr;
    ULONG size;
    ULONG attributes;
    uint64_t bigSize;
    char name[64];
};
// The extra bytes to ask of CM_ALLOCRECORD. Taking the difference of the two sizes counts padding
// too, so the last field still fits.
constexpr ULONG kTestExtra = sizeof(TestRecord) - sizeof(RECORDCORE);
constexpr ULONG kDirectory = 0x10;

// What the owner received, one entry per message.
struct Notice {
    ULONG msg;
    USHORT code;        // WM_CONTROL notification code
    std::string record; // name of the record concerned, "" for none
    ULONG detail = 0;   // CN_EMPHASIS mask, CN_ENTER fKey, WM_DRAWITEM idItem, WM_CHAR mp2
    // Whole lists of notices are compared with ==, so a wrong order or a surplus notice fails a
    // test as surely as a wrong field.
    bool operator==(const Notice& o) const {
        return msg == o.msg && code == o.code && record == o.record && detail == o.detail;
    }
};

// GoogleTest prints a Notice through this when a comparison fails.
inline std::ostream& operator<<(std::ostream& os, const Notice& n) {
    return os << "{msg " << n.msg << ", code " << n.code << ", \"" << n.record << "\", " << n.detail << "}";
}

// The window procedure has no access to the fixture object, so what it records lies in globals.
inline std::vector<Notice> gNotices;
// The answer to WM_DRAWITEM: FALSE leaves the drawing to the container, TRUE claims it for the
// owner.
inline BOOL gDrawAnswer = FALSE;
inline std::vector<ULONG> gDrawFields; // flData of the column of each WM_DRAWITEM (0 outside details)
// Called for each WM_DRAWITEM before it is answered.
inline void (*gDrawHook)(POWNERITEM) = nullptr;

inline std::string NameOf(const void* record) { return record ? static_cast<const TestRecord*>(record)->name : ""; }

inline MRESULT EXPENTRY CnrTestOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CONTROL: {
        // The notification code is the high half of mp1; the low half holds the container's window
        // id.
        const USHORT code = SHORT2FROMMP(mp1);
        Notice n{msg, code, ""};
        if (code == CN_EMPHASIS) {
            auto* e = static_cast<PNOTIFYRECORDEMPHASIS>(mp2);
            n.record = NameOf(e->pRecord);
            n.detail = e->fEmphasisMask;
        } else if (code == CN_ENTER) {
            auto* e = static_cast<PNOTIFYRECORDENTER>(mp2);
            n.record = NameOf(e->pRecord);
            n.detail = e->fKey;
        } else if (code == CN_INITDRAG) {
            n.record = NameOf(static_cast<PCNRDRAGINIT>(mp2)->pRecord);
        } else {
            // Codes not named above are taken to carry the record itself in mp2, or null for none.
            // A code with a structure there needs its own branch, or NameOf would read that
            // structure as a record.
            n.record = NameOf(mp2);
        }
        gNotices.push_back(n);
        return nullptr;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<POWNERITEM>(mp2);
        auto* info = reinterpret_cast<PCNRDRAWITEMINFO>(item->hItem);
        gNotices.push_back({msg, 0, NameOf(info->pRecord), ULONG(item->idItem)});
        gDrawFields.push_back(info->pFieldInfo ? info->pFieldInfo->flData : 0);
        if (gDrawHook) gDrawHook(item);
        return MRFROMLONG(gDrawAnswer);
    }
    // Only mp2 is kept, with the character in the low half and the virtual key in the high half.
    // The flags in mp1 are lost, so key down and key up look the same here.
    case WM_CHAR: gNotices.push_back({msg, 0, "", LONGFROMMP(mp2)}); return MRFROMLONG(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class ContainerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a test, so they are reset before the new windows can send anything.
        gNotices.clear();
        gDrawFields.clear();
        gDrawAnswer = FALSE;
        gDrawHook = nullptr;
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, "CnrTestOwner", CnrTestOwnerProc, 0, 0);
        owner_ = WinCreateWindow(HWND_DESKTOP, "CnrTestOwner", "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP, 1, nullptr,
                                 nullptr);
        ASSERT_NE(owner_, 0u);
    }

    void TearDown() override {
        // The container is a child of the owner and goes with it. The windows must go before the
        // queue, and the queue before the anchor block.
        WinDestroyWindow(owner_);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }

    HWND MakeContainer(ULONG style = CCS_MULTIPLESEL | CCS_READONLY) {
        cnr_ = WinCreateWindow(owner_, WC_CONTAINER, "", WS_VISIBLE | style, 0, 0, 400, 300, owner_, HWND_TOP, 302,
                               nullptr, nullptr);
        EXPECT_NE(cnr_, 0u);
        return cnr_;
    }

    void SetView(ULONG attr) {
        // Only the field named by the CMA flag is taken over, so the zeros in the rest of the
        // structure change nothing.
        CNRINFO info{};
        info.cb = sizeof info;
        info.flWindowAttr = attr;
        WinSendMsg(cnr_, CM_SETCNRINFO, &info, MPFROMLONG(CMA_FLWINDOWATTR));
    }

    // Inserts one batch; a trailing backslash makes a directory. Answers the
    // first record of the batch.
    TestRecord* Insert(std::vector<const char*> names, TestRecord* parent = nullptr, uintptr_t order = CMA_END) {
        // One call gives the whole batch as a chain, which the loop below follows from record to
        // record.
        auto* first = static_cast<TestRecord*>(
            WinSendMsg(cnr_, CM_ALLOCRECORD, MPFROMLONG(kTestExtra), MPFROMSHORT(USHORT(names.size()))));
        EXPECT_NE(first, nullptr);
        TestRecord* r = first;
        for (const char* name : names) {
            // Copies at most 63 characters; the 64th byte stays 0 because the records come zeroed.
            std::strncpy(r->name, name, sizeof r->name - 1);
            r->namePtr = r->name;
            // Looks at the last character, so a name must not be empty.
            r->attributes = name[std::strlen(name) - 1] == '\\' ? kDirectory : 0;
            r->size = ULONG(std::strlen(name));
            // The texts point into the record itself, so they live as long as it does and the
            // caller's strings may go.
            r->core.pszText = r->core.pszName = r->core.pszTree = r->name;
            r->core.flRecordAttr = CRA_RECORDREADONLY | CRA_COLLAPSED;
            r = reinterpret_cast<TestRecord*>(r->core.preccNextRecord);
        }
        // The order field holds either CMA_FIRST or CMA_END or the address of the record to insert
        // behind. FALSE asks for no invalidation.
        RECORDINSERT ins{sizeof(RECORDINSERT),
                         reinterpret_cast<PRECORDCORE>(order),
                         parent ? &parent->core : nullptr,
                         FALSE,
                         CMO_TOP,
                         ULONG(names.size())};
        WinSendMsg(cnr_, CM_INSERTRECORD, first, &ins);
        return first;
    }

    TestRecord* Query(const void* from, ULONG cmd) {
        return static_cast<TestRecord*>(
            WinSendMsg(cnr_, CM_QUERYRECORD, const_cast<void*>(from), MPFROM2SHORT(cmd, CMA_ITEMORDER)));
    }

    // Names of one level in item order (the top level, or the children of parent).
    std::vector<std::string> Level(const TestRecord* parent = nullptr) {
        std::vector<std::string> names;
        TestRecord* r = parent ? Query(parent, CMA_FIRSTCHILD) : Query(nullptr, CMA_FIRST);
        for (; r; r = Query(r, CMA_NEXT)) names.push_back(r->name);
        return names;
    }

    // The record of that name anywhere in the tree.
    TestRecord* Find(const char* name, const TestRecord* parent = nullptr) {
        // Goes depth first, a record before its children and those before its next sibling, so the
        // first of several equal names wins.
        for (TestRecord* r = parent ? Query(parent, CMA_FIRSTCHILD) : Query(nullptr, CMA_FIRST); r;
             r = Query(r, CMA_NEXT)) {
            if (std::strcmp(r->name, name) == 0) return r;
            if (TestRecord* found = Find(name, r)) return found;
        }
        return nullptr;
    }

    std::vector<std::string> WithEmphasis(ULONG mask) {
        std::vector<std::string> names;
        // The first question passes CMA_FIRST in place of a record; each later one passes the last
        // record found, so the search goes on behind it.
        void* after = MPFROMLONG(CMA_FIRST);
        while (auto* r = static_cast<TestRecord*>(WinSendMsg(cnr_, CM_QUERYRECORDEMPHASIS, after, MPFROMSHORT(mask)))) {
            names.push_back(r->name);
            after = r;
        }
        return names;
    }

    void Emphasis(TestRecord* r, bool on, ULONG bits) {
        WinSendMsg(cnr_, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(on, bits));
    }

    void Key(USHORT vk, USHORT fs = KC_VIRTUALKEY) {
        WinSendMsg(cnr_, WM_CHAR, MPFROMSH2CH(fs, 1, 0), MPFROM2SHORT(0, vk));
    }

    ULONG Records() {
        CNRINFO info{};
        WinSendMsg(cnr_, CM_QUERYCNRINFO, &info, MPFROMSHORT(sizeof info));
        return info.cRecords;
    }

    QWidget* Widget() { return CoreFind(cnr_)->widget; }
    QAbstractItemView* View() {
        // The casts are unchecked: they hold as long as the container's widget is a stack of item
        // views. The answer is the page current at the time of the call.
        return static_cast<QAbstractItemView*>(static_cast<QStackedWidget*>(Widget())->currentWidget());
    }
    // Lets Qt lay out and paint what is pending.
    void Settle() {
        // Handling one event can post another, so one round may not be enough.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // A record's rectangle in the view's viewport, from CM_QUERYRECORDRECT.
    QRect RectOf(TestRecord* r) {
        QUERYRECORDRECT q{sizeof q, &r->core, FALSE, CMA_TEXT};
        RECTL rect{};
        EXPECT_TRUE(LONGFROMMR(WinSendMsg(cnr_, CM_QUERYRECORDRECT, &rect, &q)));
        const int h = View()->viewport()->height();
        // With a viewport 280 high, yTop 270 and yBottom 250 become a Qt rectangle at y 10 with
        // height 20.
        return QRect(int(rect.xLeft), h - int(rect.yTop), int(rect.xRight - rect.xLeft), int(rect.yTop - rect.yBottom));
    }
    QPoint CentreOf(TestRecord* r) { return RectOf(r).center(); }

    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND owner_ = 0;
    HWND cnr_ = 0;
};

// The program's kind of comparator: directories first, then the names
// compared with A-Z folded; a non-null third argument reverses both groups.
inline SHORT CompareNames(PRECORDCORE a, PRECORDCORE b, PVOID descending) {
    auto* x = reinterpret_cast<TestRecord*>(a);
    auto* y = reinterpret_cast<TestRecord*>(b);
    const bool dx = x->attributes & kDirectory, dy = y->attributes & kDirectory;
    // Returns before descending is looked at, so directories lead in both directions and only the
    // order within each group turns round.
    if (dx != dy) return dx ? -1 : 1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(x->name);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(y->name);
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    while (*p && fold(*p) == fold(*q)) ++p, ++q;
    // The loop stops at the first difference or at the end of x. For "ab" and "abc" this is 0 -
    // 99, so the shorter name comes first.
    int d = fold(*p) - fold(*q);
    if (descending) d = -d;
    return SHORT(d < 0 ? -1 : d > 0 ? 1 : 0);
}
