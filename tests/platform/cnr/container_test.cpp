// The container driven by messages: records in batches, item order,
// emphasis and its notices, sorting, removal, views, columns, keys, mouse
// and owner drawing.
#include "platform/win/presparam_p.h"
#include "tests/platform/cnr/container_fixture.h"
#include "tests/support/msgrecorder.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>
#include <atomic>
#include <thread>

using Names = std::vector<std::string>;

namespace {

// The tests act on the container by window messages or by Qt events sent to its view, and check
// three things against each other: the records as messages report them, the notices the owner
// collected in gNotices, and the state of the Qt model and selection. MakeContainer comes first in
// each test, since the helpers here work on the window and view it makes. A test clears gNotices
// just before the step whose notices it compares.
class Container : public ContainerFixture {
protected:
    // The point is in viewport coordinates and the event goes straight to the viewport, handled
    // before the call returns.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* vp = View()->viewport();
        // Qt reports the buttons still down after the event, so a release carries none, while a
        // press or a move carries the button. Without it a move would not count as a sweep or a
        // drag.
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(vp->mapToGlobal(at)), button, held, mods);
        QCoreApplication::sendEvent(vp, &e);
    }
    void Click(TestRecord* r, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Taken once, so press and release hit the same point even if the press changes the
        // layout.
        const QPoint at = CentreOf(r);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, mods);
    }
    std::vector<Notice> Notices(USHORT code) {
        std::vector<Notice> out;
        for (const Notice& n : gNotices)
            if (n.msg == WM_CONTROL && n.code == code) out.push_back(n);
        return out;
    }
    // Allocates a chain of three columns, fills them by following pNextFieldInfo and inserts them
    // in front. The first column alone has CFA_OWNER, which the owner drawing test relies on. Call
    // it after MakeContainer.
    FIELDINFO* Columns() {
        auto* first = static_cast<FIELDINFO*>(WinSendMsg(cnr_, CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(3), nullptr));
        FIELDINFO* f = first;
        f->flData = CFA_OWNER | CFA_STRING | CFA_HORZSEPARATOR | CFA_LEFT;
        f->flTitle = CFA_LEFT | CFA_FITITLEREADONLY;
        f->pTitleData = const_cast<char*>("File Name");
        // A CFA_STRING column finds a pointer to the text at this offset, not the text itself,
        // hence namePtr.
        f->offStruct = offsetof(TestRecord, namePtr);
        f = f->pNextFieldInfo;
        f->flData = CFA_ULONGLONG | CFA_HORZSEPARATOR | CFA_RIGHT;
        f->flTitle = CFA_CENTER | CFA_FITITLEREADONLY;
        f->pTitleData = const_cast<char*>("File Size");
        // A CFA_ULONGLONG column reads the number itself at the offset, unlike the string columns.
        f->offStruct = offsetof(TestRecord, bigSize);
        f = f->pNextFieldInfo;
        f->flData = CFA_STRING | CFA_HORZSEPARATOR | CFA_LEFT;
        f->flTitle = CFA_LEFT | CFA_FITITLEREADONLY;
        f->pTitleData = const_cast<char*>("Attrib    Date     Time");
        f->offStruct = offsetof(TestRecord, namePtr);
        EXPECT_EQ(f->pNextFieldInfo, nullptr);
        // The order field takes either a column to insert after or a CMA_ constant cast to a
        // pointer. The last value is the number of columns and must match the chain allocated
        // above.
        FIELDINFOINSERT ins{sizeof ins, reinterpret_cast<PFIELDINFO>(uintptr_t(CMA_FIRST)), TRUE, 3};
        EXPECT_EQ(LONGFROMMR(WinSendMsg(cnr_, CM_INSERTDETAILFIELDINFO, first, &ins)), 3u);
        return first;
    }
};

TEST_F(Container, ThreeBatchesWalkInItemOrder) {
    MakeContainer();
    TestRecord* b = Insert({"b1", "b2"});
    Insert({"a1", "a2"}, nullptr, CMA_FIRST);
    // Insert gave back the first record of its batch, b1, so this batch goes between b1 and b2.
    Insert({"c1", "c2", "c3"}, nullptr, reinterpret_cast<uintptr_t>(b));
    EXPECT_EQ(Level(), (Names{"a1", "a2", "b1", "c1", "c2", "c3", "b2"}));
    EXPECT_EQ(Records(), 7u);

    Names backwards;
    // Walking back from the last record checks the links in the other direction, which an
    // insertion in the middle could leave wrong while the forward walk still looks right.
    for (TestRecord* r = Find("b2"); r; r = Query(r, CMA_PREV)) backwards.push_back(r->name);
    EXPECT_EQ(backwards, (Names{"b2", "c3", "c2", "c1", "b1", "a2", "a1"}));
}

// A task may still hold a record of a listing the main thread has since
// removed and freed; messages naming it get an error answer, nothing else.
TEST_F(Container, MessagesNamingAFreedRecordAnswerAnError) {
    MakeContainer();
    Insert({"a", "b"});
    TestRecord* stale = Find("a");
    // A count of 0 with no array means all records, and CMA_FREE releases their memory. From here
    // stale is only a value to pass on; the test must not read through it.
    WinSendMsg(cnr_, CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
    // With a live record present, the errors below cannot come merely from the container being
    // empty.
    Insert({"c"});
    EXPECT_EQ(Query(stale, CMA_NEXT), nullptr);
    EXPECT_FALSE(WinSendMsg(cnr_, CM_SETRECORDEMPHASIS, stale, MPFROM2SHORT(TRUE, CRA_CURSORED)));
    EXPECT_EQ(WinSendMsg(cnr_, CM_QUERYRECORDEMPHASIS, stale, MPFROMSHORT(CRA_SELECTED)), nullptr);
    EXPECT_EQ(Level(), (Names{"c"}));
}

TEST_F(Container, ATaskThreadFillsTheContainerThroughMessages) {
    MakeContainer();
    SetView(CV_DETAIL | CA_DETAILSVIEWTITLES);
    // Set by the task as its last act and polled by the main thread, so it has to be atomic.
    std::atomic<bool> done{false};
    std::thread task([&] {
        HAB h = WinInitialize(0);
        // A thread needs its own message queue before it can send to a window of another thread.
        HMQ q = WinCreateMsgQueue(h, 0);
        Insert({"c", "a"});
        Insert({"b\\"});
        WinSendMsg(cnr_, CM_SORTRECORD, reinterpret_cast<void*>(&CompareNames), nullptr);
        Key(VK_HOME);
        WinDestroyMsgQueue(q);
        WinTerminate(h);
        done = true;
    });
    QMSG q;
    // The container belongs to this thread, so each message the task sends waits until this thread
    // handles it. Joining without this loop would hang both. Peeking instead of waiting lets the
    // loop see done even when no further message comes.
    while (!done) {
        if (WinPeekMsg(hab_, &q, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab_, &q);
        else
            std::this_thread::yield();
    }
    task.join();
    EXPECT_EQ(Level(), (Names{"b\\", "a", "c"}));
    EXPECT_EQ(WithEmphasis(CRA_CURSORED), Names{"b\\"});
    EXPECT_EQ(View()->model()->rowCount(), 3);
}

TEST_F(Container, AllocatesZeroedChainWithTheCallersBytesBehindTheCore) {
    MakeContainer();
    constexpr ULONG extra = 300;
    auto* first = static_cast<PRECORDCORE>(WinSendMsg(cnr_, CM_ALLOCRECORD, MPFROMLONG(extra), MPFROMSHORT(3)));
    std::vector<PRECORDCORE> chain;
    for (PRECORDCORE r = first; r; r = r->preccNextRecord) chain.push_back(r);
    ASSERT_EQ(chain.size(), 3u);
    for (PRECORDCORE r : chain) {
        // The size field covers the core alone and does not grow by the 300 extra bytes.
        EXPECT_EQ(r->cb, sizeof(RECORDCORE));
        const unsigned char* bytes = reinterpret_cast<unsigned char*>(r + 1);
        EXPECT_TRUE(std::all_of(bytes, bytes + extra, [](unsigned char c) { return c == 0; }));
        std::memset(r + 1, 0xab, extra); // the caller's bytes are all its own
    }
    // Inserts two of the three records allocated, so chain[2] stays loose for the check below.
    RECORDINSERT ins{sizeof ins, reinterpret_cast<PRECORDCORE>(uintptr_t(CMA_END)), nullptr, TRUE, CMO_TOP, 2};
    EXPECT_EQ(LONGFROMMR(WinSendMsg(cnr_, CM_INSERTRECORD, first, &ins)), 2u);

    // An inserted record cannot be freed this way; it has to be removed first. The loose third one
    // can, and the count of two shows that neither call touched the inserted records.
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(cnr_, CM_FREERECORD, &chain[0], MPFROMSHORT(1))));
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(cnr_, CM_FREERECORD, &chain[2], MPFROMSHORT(1))));
    EXPECT_EQ(Records(), 2u);
}

TEST_F(Container, EmphasisChangesNotifyTheOwnerInOrder) {
    MakeContainer();
    Insert({"a", "b", "c"});
    TestRecord *a = Find("a"), *b = Find("b"), *c = Find("c");
    // Drops whatever the insertion reported, so the whole list can be compared below.
    gNotices.clear();
    Emphasis(b, true, CRA_SELECTED);
    Emphasis(c, true, CRA_SELECTED | CRA_CURSORED);
    Emphasis(a, true, CRA_CURSORED);
    Emphasis(a, true, CRA_CURSORED); // no change, no notice
    Emphasis(b, false, CRA_SELECTED);
    Emphasis(a, true, CRA_SOURCE);
    // One call gives one notice per record changed, with all changed bits together: c gets
    // selected and cursored in one. Moving the cursor to a takes two, first c losing it and then a
    // gaining it. A notice names the bits that changed, not whether they went on or off.
    const std::vector<Notice> expected = {
        {WM_CONTROL, CN_EMPHASIS, "b", CRA_SELECTED}, {WM_CONTROL, CN_EMPHASIS, "c", CRA_SELECTED | CRA_CURSORED},
        {WM_CONTROL, CN_EMPHASIS, "c", CRA_CURSORED}, {WM_CONTROL, CN_EMPHASIS, "a", CRA_CURSORED},
        {WM_CONTROL, CN_EMPHASIS, "b", CRA_SELECTED}, {WM_CONTROL, CN_EMPHASIS, "a", CRA_SOURCE},
    };
    EXPECT_EQ(gNotices, expected);
    EXPECT_EQ(WithEmphasis(CRA_SELECTED), (Names{"c"}));
    EXPECT_EQ(WithEmphasis(CRA_CURSORED), (Names{"a"}));
    // Emphasis changes leave the other attribute bits as they were.
    EXPECT_EQ(a->core.flRecordAttr, CRA_RECORDREADONLY | CRA_COLLAPSED | CRA_CURSORED | CRA_SOURCE);
}

TEST_F(Container, SingleSelectionFollowsTheCursorAndKeepsOneRecord) {
    MakeContainer(CCS_SINGLESEL | CCS_READONLY);
    SetView(CV_DETAIL);
    Columns();
    Insert({"a", "b", "c"});
    Settle();
    Key(VK_HOME);
    Key(VK_DOWN);
    // Home puts the cursor on a and Down on b; the selection has moved along and left a.
    EXPECT_EQ(WithEmphasis(CRA_SELECTED), Names{"b"});
    gNotices.clear();
    Emphasis(Find("c"), true, CRA_SELECTED);
    // The old record loses its selection before the new one gains it. Neither notice has
    // CRA_CURSORED, so selecting by message does not move the cursor.
    EXPECT_EQ(Notices(CN_EMPHASIS), (std::vector<Notice>{{WM_CONTROL, CN_EMPHASIS, "b", CRA_SELECTED},
                                                         {WM_CONTROL, CN_EMPHASIS, "c", CRA_SELECTED}}));
    EXPECT_EQ(WithEmphasis(CRA_SELECTED), Names{"c"});
    // The Qt selection is a second copy of the state and has to follow a change made by message.
    EXPECT_TRUE(View()->selectionModel()->isRowSelected(2, QModelIndex()));
    EXPECT_FALSE(View()->selectionModel()->isRowSelected(1, QModelIndex()));
}

TEST_F(Container, ClicksAndSweepsSelectSeveralRecords) {
    MakeContainer();
    SetView(CV_TEXT);
    Insert({"a", "b", "c", "d", "e"});
    // With the cursor on a, the first click has to report three steps: a loses the cursor, b gains
    // it, b gets selected.
    Emphasis(Find("a"), true, CRA_CURSORED);
    Settle();
    gNotices.clear();
    Click(Find("b"));
    EXPECT_EQ(Notices(CN_EMPHASIS), (std::vector<Notice>{{WM_CONTROL, CN_EMPHASIS, "a", CRA_CURSORED},
                                                         {WM_CONTROL, CN_EMPHASIS, "b", CRA_CURSORED},
                                                         {WM_CONTROL, CN_EMPHASIS, "b", CRA_SELECTED}}));
    Click(Find("d"), Qt::ControlModifier);
    EXPECT_EQ(WithEmphasis(CRA_SELECTED), (Names{"b", "d"}));
    Click(Find("b")); // a click toggles in a multiple-selection container
    EXPECT_EQ(WithEmphasis(CRA_SELECTED), (Names{"d"}));

    // A sweep from a to c selects what it passes over.
    Mouse(QEvent::MouseButtonPress, CentreOf(Find("a")));
    Mouse(QEvent::MouseMove, CentreOf(Find("b")));
    Mouse(QEvent::MouseMove, CentreOf(Find("c")));
    Mouse(QEvent::MouseButtonRelease, CentreOf(Find("c")));
    // The sweep adds to the selection, so d, still selected from the clicks, remains.
    EXPECT_EQ(WithEmphasis(CRA_SELECTED), (Names{"a", "b", "c", "d"}));
}

TEST_F(Container, SortsByTheComparatorKeepingEqualRecordsInOrder) {
    MakeContainer();
    Columns();
    SetView(CV_DETAIL);
    Insert({"zeta", "Same", "Beta\\", "same", "alpha", "gamma\\"});
    Emphasis(Find("zeta"), true, CRA_SELECTED);
    WinSendMsg(cnr_, CM_SORTRECORD, reinterpret_cast<void*>(&CompareNames), nullptr);
    // Names ending in a backslash come first, the rest follow without regard to case. "Same" and
    // "same" compare equal and keep the order they were inserted in.
    EXPECT_EQ(Level(), (Names{"Beta\\", "gamma\\", "alpha", "Same", "same", "zeta"}));
    // The last parameter reaches the comparator, which turns the order round within each group but
    // keeps the backslash names in front. "Same" still precedes "same", so the result is not
    // simply the first list reversed.
    WinSendMsg(cnr_, CM_SORTRECORD, reinterpret_cast<void*>(&CompareNames), MPFROMLONG(1));
    EXPECT_EQ(Level(), (Names{"gamma\\", "Beta\\", "zeta", "Same", "same", "alpha"}));

    // The selection stays with its record in the view too.
    EXPECT_EQ(WithEmphasis(CRA_SELECTED), (Names{"zeta"}));
    // The second sort moved zeta from row 5 to row 2. A view that kept its selection by row number
    // would now show alpha as selected.
    EXPECT_TRUE(View()->selectionModel()->isRowSelected(2, QModelIndex()));
    EXPECT_FALSE(View()->selectionModel()->isRowSelected(5, QModelIndex()));
}

// The order of CM_ARRANGERECORDS: the function gets the records in item
// order and answers indexes into them; here the names reversed.
void ReverseOrder(const PRECORDCORE*, ULONG* order, ULONG count, PVOID) {
    // For four records this gives 3, 2, 1, 0: the last record goes first.
    for (ULONG i = 0; i < count; ++i) order[i] = count - 1 - i;
}

// Anything but each index once: the first index twice.
void RepeatFirst(const PRECORDCORE*, ULONG* order, ULONG count, PVOID) {
    // For three records this gives 0, 1, 0: index 2 never appears, so obeying it would lose the
    // third record and list the first twice.
    for (ULONG i = 0; i < count; ++i) order[i] = i == count - 1 ? 0 : i;
}

TEST_F(Container, ArrangesTheTopLevelInTheOrderItsFunctionGives) {
    MakeContainer();
    Columns();
    SetView(CV_DETAIL);
    Insert({"a", "b", "c", "d"});
    Emphasis(Find("b"), true, CRA_SELECTED);
    Emphasis(Find("c"), true, CRA_CURSORED);
    EXPECT_TRUE(WinSendMsg(cnr_, CM_ARRANGERECORDS, reinterpret_cast<void*>(&ReverseOrder), nullptr));
    EXPECT_EQ(Level(), (Names{"d", "c", "b", "a"}));
    EXPECT_EQ(WithEmphasis(CRA_SELECTED), Names{"b"});
    EXPECT_EQ(WithEmphasis(CRA_CURSORED), Names{"c"});
    // b moved from row 1 to 2 and c from row 2 to 1, so selection and current row in the view must
    // change places with their records.
    EXPECT_TRUE(View()->selectionModel()->isRowSelected(2, QModelIndex()));
    EXPECT_EQ(View()->selectionModel()->currentIndex().row(), 1);
}

TEST_F(Container, AnArrangementThatRepeatsARecordChangesNothing) {
    MakeContainer();
    Insert({"a", "b", "c"});
    // The whole order is refused, including the entries that are valid by themselves.
    EXPECT_FALSE(WinSendMsg(cnr_, CM_ARRANGERECORDS, reinterpret_cast<void*>(&RepeatFirst), nullptr));
    EXPECT_EQ(Level(), (Names{"a", "b", "c"}));
    EXPECT_EQ(Records(), 3u);
}

TEST_F(Container, SearchStringFindsTheFirstMatchInItemOrder) {
    MakeContainer();
    Insert({"ABC", "ab", "xaBy", "Zab"});
    struct Case {
        const char* text;
        ULONG prefix, caseSensitive;
        const char* after; // null: CMA_FIRST
        const char* found; // "" for none
    };
    // With prefix set, only the start of a name counts. A search after a record starts with the
    // one behind it and does not wrap: after "ab" there are only xaBy and Zab, which hold the text
    // further in, so nothing is found although ABC would match. Empty text matches the first
    // record.
    const Case cases[] = {
        {"ab", TRUE, FALSE, nullptr, "ABC"}, {"ab", TRUE, TRUE, nullptr, "ab"},    {"ab", TRUE, FALSE, "ABC", "ab"},
        {"ab", FALSE, FALSE, "ab", "xaBy"},  {"aB", FALSE, TRUE, nullptr, "xaBy"}, {"ab", TRUE, FALSE, "ab", ""},
        {"", TRUE, FALSE, nullptr, "ABC"},   {"abcd", TRUE, FALSE, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.after ? std::string(" after ") + c.after : std::string()));
        SEARCHSTRING search{sizeof search, const_cast<PSZ>(c.text), c.prefix, c.caseSensitive, CV_TEXT};
        // The parameter is either a record or the constant CMA_FIRST in its place.
        void* after = c.after ? static_cast<void*>(Find(c.after)) : MPFROMLONG(CMA_FIRST);
        EXPECT_EQ(NameOf(WinSendMsg(cnr_, CM_SEARCHSTRING, &search, after)), c.found);
    }
}

TEST_F(Container, CaseBlindSearchFoldsLettersPastAscii) {
    MakeContainer();
    Insert({"Zebra", "\u00c4pfel", "x\u03c9mega", "\U00010400.txt"});
    struct Case {
        const char* text;
        ULONG prefix, caseSensitive;
        const char* found; // "" for none
    };
    const Case cases[] = {
        {"\u00e4P", TRUE, FALSE, "\u00c4pfel"},        {"\u00e4P", TRUE, TRUE, ""},
        {"\u03a9ME", FALSE, FALSE, "x\u03c9mega"},     {"\u03a9ME", TRUE, FALSE, ""},
        {"\U00010428", TRUE, FALSE, "\U00010400.txt"}, {"a", TRUE, FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SEARCHSTRING search{sizeof search, const_cast<PSZ>(c.text), c.prefix, c.caseSensitive, CV_TEXT};
        EXPECT_EQ(NameOf(WinSendMsg(cnr_, CM_SEARCHSTRING, &search, MPFROMLONG(CMA_FIRST))), c.found);
    }
}

TEST_F(Container, RemovesAllRecordsWithFree) {
    MakeContainer();
    Insert({"a", "b"});
    Insert({"c"});
    Emphasis(Find("b"), true, CRA_SELECTED | CRA_CURSORED);
    // The answer is the number of records left, or -1 for an error, so it is compared as a signed
    // value.
    EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(cnr_, CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE)))),
              0);
    EXPECT_EQ(Level(), Names{});
    EXPECT_EQ(Records(), 0u);
    EXPECT_EQ(WithEmphasis(CRA_CURSORED), Names{});
    EXPECT_EQ(View()->model()->rowCount(), 0);
    // Inserting again shows that no link to the freed records was left behind.
    Insert({"d"});
    EXPECT_EQ(Level(), Names{"d"});
}

TEST_F(Container, RemovesAnArrayAndGivesTheCursorToTheNextRecord) {
    MakeContainer();
    Insert({"a", "b", "c", "d", "e"});
    Emphasis(Find("c"), true, CRA_CURSORED);
    // The array is deliberately not in item order. Of five records a and d remain, so the answer
    // is 2, and the cursor passes from c to d, the next record that survives.
    PRECORDCORE gone[] = {&Find("e")->core, &Find("b")->core, &Find("c")->core};
    EXPECT_EQ(LONGFROMMR(WinSendMsg(cnr_, CM_REMOVERECORD, gone, MPFROM2SHORT(3, CMA_FREE | CMA_INVALIDATE))), 2u);
    EXPECT_EQ(Level(), (Names{"a", "d"}));
    EXPECT_EQ(WithEmphasis(CRA_CURSORED), Names{"d"});
    EXPECT_EQ(View()->model()->rowCount(), 2);

    // A record that is not in the container is refused and nothing goes.
    auto* loose = static_cast<PRECORDCORE>(WinSendMsg(cnr_, CM_ALLOCRECORD, MPFROMLONG(kTestExtra), MPFROMSHORT(1)));
    // The valid record comes first, so the container has to check the whole array before it
    // removes anything; otherwise a would be gone by the time loose is refused.
    PRECORDCORE mixed[] = {&Find("a")->core, loose};
    EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(cnr_, CM_REMOVERECORD, mixed, MPFROM2SHORT(2, CMA_FREE)))), -1);
    EXPECT_EQ(Level(), (Names{"a", "d"}));
    // The refused call had CMA_FREE set, yet loose still belongs to the caller and must be freed
    // here.
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(cnr_, CM_FREERECORD, &loose, MPFROMSHORT(1))));
}

TEST_F(Container, ChangeOfViewKeepsTheRecordsAndTheirEmphasis) {
    MakeContainer();
    Columns();
    Insert({"a\\", "b", "c"});
    Emphasis(Find("b"), true, CRA_SELECTED);
    Emphasis(Find("c"), true, CRA_CURSORED);
    gNotices.clear();
    for (ULONG view : {CV_DETAIL | CA_DETAILSVIEWTITLES, CV_TEXT | CV_FLOW | CA_OWNERDRAW,
                       CV_NAME | CV_FLOW | CA_OWNERDRAW | CA_DRAWICON, CV_TEXT | CA_OWNERDRAW, CV_DETAIL}) {
        SetView(view);
        Settle();
        EXPECT_EQ(Level(), (Names{"a\\", "b", "c"})) << view;
        EXPECT_EQ(WithEmphasis(CRA_SELECTED), Names{"b"}) << view;
        EXPECT_TRUE(View()->selectionModel()->isRowSelected(1, QModelIndex())) << view;
        EXPECT_EQ(View()->selectionModel()->currentIndex().row(), 2) << view;
        EXPECT_EQ(View()->model()->rowCount(), 3) << view;
    }
    // A change of view may rebuild the Qt selection, but that must not reach the owner as if the
    // user had changed something.
    EXPECT_EQ(Notices(CN_EMPHASIS), std::vector<Notice>{});
}

TEST_F(Container, RecordIconsShowInTheViewsWithIcons) {
    MakeContainer();
    Insert({"a\\"});
    // The icon is set in the record directly, and stays set through all the cases; only the view
    // decides whether it is shown.
    Find("a\\")->core.hptrIcon = WinLoadPointer(HWND_DESKTOP, 0, 299);
    const struct {
        ULONG view;
        bool icon;
    } cases[] = {
        {CV_NAME | CV_FLOW | CA_DRAWICON, true},
        {CV_TREE | CV_NAME | CA_DRAWICON, true},
        {CV_TEXT | CV_FLOW, false},
    };
    for (const auto& c : cases) {
        SetView(c.view);
        QAbstractItemModel* m = View()->model();
        // A model that gives no decoration yields an empty value, which converts to a null icon.
        EXPECT_EQ(!m->data(m->index(0, 0), Qt::DecorationRole).value<QIcon>().isNull(), c.icon) << c.view;
    }
}

TEST_F(Container, FlowedItemsWidenForALongerName) {
    MakeContainer();
    SetView(CV_TEXT | CV_FLOW);
    Insert({"a", "b"});
    Settle();
    // Flowed items share the width of the longest name, so the record a has to widen when a longer
    // name arrives, though nothing about a itself changed.
    const int narrow = RectOf(Find("a")).width();
    Insert({"a considerably longer name"}); // a batch without invalidation
    Settle();
    const QFontMetrics fm(View()->font());
    EXPECT_GT(RectOf(Find("a")).width(), narrow);
    EXPECT_GE(RectOf(Find("a considerably longer name")).width(), fm.horizontalAdvance("a considerably longer name"));
}

TEST_F(Container, ANewFontRelaysTheItemsOut) {
    MakeContainer();
    SetView(CV_TEXT | CV_FLOW);
    Insert({"some name", "other"});
    Settle();
    const QRect before = RectOf(Find("some name"));
    const char font[] = "24.Helvetica";
    // The size includes the terminating null, as sizeof counts it in the array.
    WinSetPresParam(cnr_, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font));
    Settle();
    const QRect after = RectOf(Find("some name"));
    EXPECT_GT(after.width(), before.width());
    EXPECT_GT(after.height(), before.height());
}

TEST_F(Container, DetailColumnTitlesShownAndHidden) {
    MakeContainer();
    Columns();
    Insert({"alpha", "be"});
    // More than 32 bits can hold: cut to 32 bits the column would show 1073741824.
    Find("be")->bigSize = 5368709120ull; // 5 GiB
    SetView(CV_DETAIL | CA_DETAILSVIEWTITLES);
    auto* tree = qobject_cast<QTreeView*>(View());
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->header()->isHidden());
    QAbstractItemModel* m = tree->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "File Name");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "File Size");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Attrib    Date     Time");
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "alpha");
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), "5368709120");
    // The role also holds the vertical alignment, so only the horizontal part is compared.
    EXPECT_EQ(m->data(m->index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);

    // Titles go on and off within the same details view, so the tree taken above stays in use.
    SetView(CV_DETAIL);
    EXPECT_TRUE(tree->header()->isHidden());
    SetView(CV_DETAIL | CA_DETAILSVIEWTITLES);
    EXPECT_FALSE(tree->header()->isHidden());

    // As with records, a count of 0 and no array mean all columns, and the answer is the number
    // left.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(cnr_, CM_REMOVEDETAILFIELDINFO, nullptr, MPFROM2SHORT(0, CMA_FREE))), 0u);
    EXPECT_EQ(m->columnCount(), 0);
}

TEST_F(Container, ScrollWindowMovesTheRecordsByThePixelsAsked) {
    MakeContainer();
    Columns();
    SetView(CV_DETAIL | CA_DETAILSVIEWTITLES);
    std::vector<std::string> names;
    for (int i = 0; i < 80; ++i) names.push_back("r" + std::to_string(i));
    std::vector<const char*> batch;
    // A second pass, because names may move its strings while it grows, which would leave pointers
    // taken earlier dangling.
    for (const std::string& n : names) batch.push_back(n.c_str());
    Insert(batch);
    Settle();
    RECTL view{};
    // Message coordinates start at the bottom left, so the bottom is 0 and the top equals the
    // height.
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(cnr_, CM_QUERYVIEWPORTRECT, &view, MPFROM2SHORT(CMA_WINDOW, FALSE))));
    EXPECT_EQ(view.xLeft, 0);
    EXPECT_EQ(view.yBottom, 0);
    EXPECT_EQ(view.yTop, View()->viewport()->height());

    TestRecord* r = Find("r10");
    const QRect before = RectOf(r);
    // A positive amount scrolls towards the end, so the records move up on the screen.
    WinSendMsg(cnr_, CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(40));
    EXPECT_EQ(RectOf(r).top(), before.top() - 40);
    // Far more than the 40 pixels scrolled so far; the view stops at the top and the record is
    // back where it began.
    WinSendMsg(cnr_, CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(-66000));
    EXPECT_EQ(RectOf(r).top(), before.top());

    // A record below the viewport has its bottom edge under 0.
    QUERYRECORDRECT q{sizeof q, &Find("r79")->core, FALSE, CMA_ICON | CMA_TEXT};
    RECTL rect{};
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(cnr_, CM_QUERYRECORDRECT, &rect, &q)));
    EXPECT_LT(rect.yBottom, 0);
}

TEST_F(Container, CursorKeysMoveTheCursorWithoutSelecting) {
    MakeContainer();
    SetView(CV_TEXT);
    Insert({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"});
    Settle();
    const struct {
        std::vector<USHORT> keys;
        const char* cursor;
    } cases[] = {
        {{VK_HOME}, "r0"}, {{VK_DOWN, VK_DOWN}, "r2"}, {{VK_END}, "r9"},
        {{VK_UP}, "r8"},   {{VK_PAGEUP}, "r0"},        {{VK_PAGEDOWN}, "r9"},
    };
    // The cases build on one another: each starts from the cursor the one before left. Page Up
    // from r8 reaches r0 only because the ten records fit on one page.
    for (const auto& c : cases) {
        for (USHORT vk : c.keys) Key(vk);
        EXPECT_EQ(WithEmphasis(CRA_CURSORED), Names{c.cursor}) << c.cursor;
    }
    EXPECT_EQ(WithEmphasis(CRA_SELECTED), Names{});
    // The keys above moved the cursor alone; Space is what selects the record under it.
    Key(VK_SPACE);
    EXPECT_EQ(WithEmphasis(CRA_SELECTED), Names{"r9"});
}

TEST_F(Container, EnterGivesCnEnterWithTheCursoredRecord) {
    MakeContainer();
    SetView(CV_TEXT);
    Insert({"a", "b", "c"});
    Key(VK_HOME);
    Key(VK_DOWN);
    gNotices.clear();
    Key(VK_NEWLINE);
    Key(VK_NEWLINE, KC_VIRTUALKEY | KC_KEYUP);
    // The whole list is compared, so the key coming up must give neither a second CN_ENTER nor a
    // message to the owner. The last value tells the key, TRUE, from the double click, FALSE.
    EXPECT_EQ(gNotices, (std::vector<Notice>{{WM_CONTROL, CN_ENTER, "b", TRUE}}));
}

TEST_F(Container, DoubleClickGivesCnEnterWithItsRecord) {
    MakeContainer();
    SetView(CV_TEXT);
    Insert({"a", "b", "c"});
    Settle();
    const QPoint at = CentreOf(Find("c"));
    Mouse(QEvent::MouseButtonPress, at);
    Mouse(QEvent::MouseButtonRelease, at);
    // Qt sends a double click as press, release, double click, release; the notices of the first
    // click are not of interest.
    gNotices.clear();
    Mouse(QEvent::MouseButtonDblClick, at);
    Mouse(QEvent::MouseButtonRelease, at);
    EXPECT_EQ(Notices(CN_ENTER), (std::vector<Notice>{{WM_CONTROL, CN_ENTER, "c", FALSE}}));

    gNotices.clear();
    // Two pixels above the bottom edge, below the three records: the notice still comes, but names
    // no record.
    Mouse(QEvent::MouseButtonDblClick, QPoint(at.x(), View()->viewport()->height() - 2));
    EXPECT_EQ(Notices(CN_ENTER), (std::vector<Notice>{{WM_CONTROL, CN_ENTER, "", FALSE}}));
}

TEST_F(Container, UnusedKeysReachTheOwner) {
    MakeContainer();
    Insert({"a"});
    MessageRecorder rec;
    rec.Watch(owner_);
    gNotices.clear();
    Key(VK_TAB);
    WinSendMsg(cnr_, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT('+', 0));
    // The owner gets the key with both parameters unchanged, for a virtual key as well as for a
    // character.
    EXPECT_TRUE(rec.Matches({{owner_, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_TAB)},
                             {owner_, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT('+', 0)}}));
}

TEST_F(Container, QtKeysOnTheViewArriveAsWmChar) {
    MakeContainer();
    SetView(CV_TEXT);
    Insert({"a", "b", "c"});
    Emphasis(Find("a"), true, CRA_CURSORED);
    Settle();
    // Each press also empties the message queue, so a key that arrives as a posted message is
    // handled before the next one is sent.
    auto press = [&](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(View(), &e);
        QMSG qmsg;
        while (WinPeekMsg(hab_, &qmsg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
    };
    gNotices.clear();
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(WithEmphasis(CRA_CURSORED), Names{"c"});
    press(Qt::Key_Tab);
    ASSERT_FALSE(gNotices.empty());
    // Only the last notice is compared, as the two Down keys gave emphasis notices before it.
    EXPECT_EQ(gNotices.back(), (Notice{WM_CHAR, 0, "", MAKEULONG(0, VK_TAB)}));
}

TEST_F(Container, ButtonTwoGivesTheContextMenuOrStartsADrag) {
    MakeContainer();
    SetView(CV_TEXT);
    Insert({"a", "b"});
    Settle();
    const QPoint at = CentreOf(Find("b"));
    Emphasis(Find("a"), true, CRA_CURSORED);
    gNotices.clear();
    Mouse(QEvent::MouseButtonPress, at, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton);
    Mouse(QEvent::MouseButtonPress, at, Qt::RightButton);
    Mouse(QEvent::MouseMove, at + QPoint(30, 0), Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, at + QPoint(30, 0), Qt::RightButton);
    Key(VK_F1);
    // A press and release on the spot gives the menu. A move of 30 pixels with the button down
    // starts a drag, and the release after it gives no menu. Help names a, the cursored record,
    // not b under the pointer; the absence of emphasis notices shows that button 2 left the cursor
    // alone.
    EXPECT_EQ(gNotices,
              (std::vector<Notice>{
                  {WM_CONTROL, CN_CONTEXTMENU, "b"}, {WM_CONTROL, CN_INITDRAG, "b"}, {WM_CONTROL, CN_HELP, "a"}}));
}

TEST_F(Container, OwnerDrawingIsAskedOnlyInTheViewsThatSaySo) {
    MakeContainer();
    Columns();
    Insert({"a\\", "b"});
    const struct {
        ULONG view;
        bool asked;
    } cases[] = {
        {CV_TEXT, false},           {CV_TEXT | CA_OWNERDRAW, true},           {CV_TEXT | CV_FLOW | CA_OWNERDRAW, true},
        {CV_NAME | CV_FLOW, false}, {CV_DETAIL | CA_DETAILSVIEWTITLES, true}, // the CFA_OWNER column only
    };
    for (const auto& c : cases) {
        SetView(c.view);
        Settle();
        gNotices.clear();
        gDrawFields.clear();
        // Grabbing paints the widget at once, so the drawing requests are in gNotices when it
        // returns.
        Widget()->grab();
        std::vector<std::string> drawn;
        for (const Notice& n : gNotices)
            if (n.msg == WM_DRAWITEM) drawn.push_back(n.record);
        EXPECT_EQ(!drawn.empty(), c.asked) << c.view;
        if (c.asked) {
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), "a\\"), drawn.end()) << c.view;
        }
        // In the details view a request may come only for a column with CFA_OWNER; in the other
        // views the flag must be clear.
        for (ULONG fl : gDrawFields) EXPECT_EQ(fl & CFA_OWNER, (c.view & CV_DETAIL) ? CFA_OWNER : 0u) << c.view;
    }
}

TEST_F(Container, TheContainerDrawsWhatTheOwnerLeavesToIt) {
    MakeContainer();
    SetView(CV_TEXT | CA_OWNERDRAW);
    Insert({"WWWWWW", "b"});
    Settle();
    // Counts the pixels in the record's rectangle that differ from the base colour. The rectangle
    // is in viewport coordinates and the image shows the whole container, so each point is mapped
    // first.
    auto inkIn = [&](bool ownerDraws) {
        gDrawAnswer = ownerDraws;
        const QRect item = RectOf(Find("WWWWWW"));
        const QImage image = Widget()->grab().toImage();
        const QColor base = View()->palette().color(QPalette::Base);
        int ink = 0;
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right(); ++x)
                ink += image.pixelColor(View()->viewport()->mapTo(Widget(), QPoint(x, y))) != base;
        return ink;
    };
    EXPECT_GT(inkIn(false), 0); // FALSE: the container drew the text
    EXPECT_EQ(inkIn(true), 0);  // TRUE: the owner drew (here: nothing)
}

TEST_F(Container, OwnerDrawsTextInIndexColoursOnTheHighlightBackground) {
    MakeContainer();
    SetView(CV_TEXT | CA_OWNERDRAW);
    Insert({"a\\", "b"});
    Settle();
    gDrawAnswer = TRUE;
    gDrawHook = [](POWNERITEM item) {
        auto* info = reinterpret_cast<PCNRDRAWITEMINFO>(item->hItem);
        std::string text = " " + NameOf(info->pRecord);
        // Padded with blanks so that the text's background reaches the right edge of the item,
        // where the test looks.
        text.resize(260, ' ');
        // The background colour is painted behind the characters only in this mix; afterwards it
        // goes back to leaving the background alone, so later drawing in the same space is not
        // affected.
        GpiSetBackMix(item->hps, BM_OVERPAINT);
        WinDrawText(item->hps, -1, text.c_str(), &item->rclItem, CLR_CYAN, SYSCLR_HILITEBACKGROUND, DT_LEFT | DT_TOP);
        GpiSetBackMix(item->hps, BM_LEAVEALONE);
    };
    const QRect item = RectOf(Find("b"));
    const QImage image = Widget()->grab().toImage();
    // Near the right edge, past the short name, the pixel shows background and no part of a
    // letter.
    const QPoint at = View()->viewport()->mapTo(Widget(), QPoint(item.right() - 2, item.center().y()));
    const QColor highlight = CoreColourFromIndex(SYSCLR_HILITEBACKGROUND);
    // The image is in device pixels, so the point is scaled by the ratio before reading.
    EXPECT_EQ(image.pixelColor(at * image.devicePixelRatio()).rgb(), highlight.rgb());
}

} // namespace
