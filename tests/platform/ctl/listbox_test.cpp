// List boxes driven by messages: sorted insertion with item handles,
// selection, item texts, deletion, and LN_ENTER / LN_SELECT.
#include "platform/pmlistbox.h"
#include "tests/support/controlfixture.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <string>

namespace {

// Gives each test a list box of its own, id 902, and wraps its messages in helpers. Those that
// answer an index or a count cast to SHORT because SHORT1FROMMR is unsigned: LIT_NONE would come
// back as 65535 and never equal -1.
class ListBox : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        list = WinCreateWindow(owner, WC_LISTBOX, "", WS_VISIBLE, 10, 10, 200, 150, owner, HWND_TOP, 902, nullptr,
                               nullptr);
        ASSERT_NE(list, 0u);
        rec.Clear(); // what the set-up sent is not the test's
    }
    // Answers the index where the item landed, or a negative LIT_ code when the list refused it.
    SHORT Insert(const char* text, SHORT where = LIT_SORTASCENDING) {
        return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(where), MPFROMP(text)));
    }
    SHORT Count() { return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr)); }
    // The index travels in the low half of mp1 and the room, NUL included, in the high half. Keep
    // cch at 100 or less, the size of the buffer. The "?" shows up in a failed comparison if the
    // message wrote nothing.
    std::string ItemText(SHORT i, SHORT cch = 100) {
        char buffer[100] = "?";
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, cch), MPFROMP(buffer));
        return buffer;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (SHORT i = 0; i < Count(); ++i) out.push_back(ItemText(i));
        return out;
    }
    void* Handle(SHORT i) { return WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(i), nullptr); }
    // The search begins behind the given item, so Selection(2) does not report item 2 itself;
    // LIT_FIRST starts at the top.
    SHORT Selection(SHORT after = LIT_FIRST) {
        return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(after), nullptr));
    }
    // A key press without a character: the virtual key goes in the high half of mp2 and the
    // character code in the low half stays 0.
    void Key(USHORT vk) { WinSendMsg(list, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, vk)); }
    HWND list = 0;
};

TEST_F(ListBox, SortedInsertionKeepsHandlesWithTheirItems) {
    // Only the addresses serve, as four distinct handles; the values are never read.
    int records[4];
    const char* names[] = {"readme.txt", "Beta\\", "alpha.c", "ZIP.ZIP"};
    for (int i = 0; i < 4; ++i) {
        // The handle must be set before the next insertion moves the item. The four calls answer
        // 0, 0, 0 and 3: "Beta\" and "alpha.c" each push "readme.txt" one place down.
        SHORT at = Insert(names[i]);
        WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(at), MPFROMP(&records[i]));
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"alpha.c", "Beta\\", "readme.txt", "ZIP.ZIP"}))
        << "sorted without regard to case";
    EXPECT_EQ(Handle(0), &records[2]);
    EXPECT_EQ(Handle(1), &records[1]);
    EXPECT_EQ(Handle(2), &records[0]);
    EXPECT_EQ(Handle(3), &records[3]);
    EXPECT_EQ(Insert("Beta\\"), 2) << "an equal text goes after its equals";
    EXPECT_EQ(Handle(2), nullptr) << "a new item has no handle";
    EXPECT_EQ(Handle(3), &records[0]) << "later items keep theirs";
    // Five items stand at 0 to 4 by now, so the end is 5. After "first" there are seven, and
    // position 40 lies beyond them.
    EXPECT_EQ(Insert("last", LIT_END), 5);
    EXPECT_EQ(Insert("first", 0), 0);
    EXPECT_EQ(Insert("nowhere", 40), LIT_ERROR);
}

TEST_F(ListBox, FullListRefusesMoreItems) {
    auto* widget = static_cast<QListWidget*>(WidgetOf(list));
    // Filled through the Qt widget, without a message for each item, up to the highest count a
    // SHORT can answer.
    for (int i = 0; i < 32767; ++i) widget->addItem(QString());
    EXPECT_EQ(Insert("one too many"), LIT_MEMERROR);
    EXPECT_EQ(Count(), 32767);
}

TEST_F(ListBox, SelectionNotifiesAndIsQueried) {
    for (const char* t : {"a", "b", "c"}) Insert(t, LIT_END);
    EXPECT_EQ(Selection(), LIT_NONE);
    rec.Clear();
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    EXPECT_EQ(Selection(), 1);
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
    EXPECT_EQ(Selection(), 2) << "a single-selection list keeps one item selected";
    EXPECT_EQ(Selection(2), LIT_NONE);
    // One notice for each LM_SELECTITEM: that item 1 lost its selection when item 2 took it is not
    // told separately.
    EXPECT_EQ(Notices(902), (std::vector<USHORT>{LN_SELECT, LN_SELECT}));
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
    EXPECT_EQ(Selection(), LIT_NONE);
}

TEST_F(ListBox, ItemTextsCountsAndDeletion) {
    for (const char* t : {"one", "two", "three"}) Insert(t, LIT_END);
    EXPECT_EQ(ItemText(2, 4), "thr") << "cut to the buffer with its NUL";
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(2), nullptr)), 5);
    WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(0), MPFROMP("uno"));
    EXPECT_EQ(ItemText(0), "uno");
    // The item to be deleted is selected first, and its LN_SELECT is cleared away, so that a
    // notice found afterwards could only come from the deletion.
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    rec.Clear();
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(1), nullptr)), 2) << "answers the count left";
    EXPECT_EQ(Texts(), (std::vector<std::string>{"uno", "three"}));
    // "three" moves up to index 1 but does not inherit the selection.
    EXPECT_EQ(Selection(), LIT_NONE);
    EXPECT_TRUE(Notices(902).empty()) << "deletion sends no selection notice";
    WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
    EXPECT_EQ(Count(), 0);
    // Each letter takes two bytes in UTF-8. Room for 6 leaves 5 beside the NUL: two letters fill
    // 4, and the third would need 6.
    Insert("\u00e4\u00f6\u00fc", LIT_END);
    EXPECT_EQ(ItemText(0, 6), "\u00e4\u00f6") << "a cut never leaves half a character";
}

TEST_F(ListBox, SearchStringFindsWholeTextsAndPrefixes) {
    for (const char* t : {"C:\\", "D:\\data", "d:\\DATA"}) Insert(t, LIT_END);
    auto search = [&](USHORT flags, SHORT start, const char* text) {
        return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_SEARCHSTRING, MPFROM2SHORT(flags, start), MPFROMP(text)));
    };
    EXPECT_EQ(search(0, LIT_FIRST, "d:\\data"), 1);
    EXPECT_EQ(search(0, 1, "d:\\data"), 2) << "starts after the given item";
    // Items 1 and 2 differ only in case, so a search that minds case has to pass over item 1.
    EXPECT_EQ(search(LSS_CASESENSITIVE, LIT_FIRST, "d:\\DATA"), 2);
    EXPECT_EQ(search(LSS_PREFIX, LIT_FIRST, "c:"), 0);
    EXPECT_EQ(search(0, LIT_FIRST, "c:"), LIT_NONE);
}

TEST_F(ListBox, EnterAndDoubleClickSendLnEnter) {
    for (const char* t : {"a", "b", "c"}) Insert(t, LIT_END);
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    rec.Clear();
    Key(VK_NEWLINE);
    EXPECT_EQ(Notices(902), (std::vector<USHORT>{LN_ENTER}));

    auto* widget = static_cast<QListWidget*>(WidgetOf(list));
    // Qt lays items out late; without this the rectangle of item 1 may still be empty and the
    // click would miss it.
    widget->doItemsLayout();
    QPoint at = widget->visualItemRect(widget->item(1)).center();
    rec.Clear();
    // Qt delivers a double click as press, release, double click, release: the second press
    // arrives as the double click itself.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, widget->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget->viewport(), &e);
    }
    EXPECT_EQ(Notices(902), (std::vector<USHORT>{LN_SELECT, LN_ENTER})) << "the click selects, the double click enters";
    EXPECT_EQ(Selection(), 1);
}

TEST_F(ListBox, ArrowKeysMoveTheSelectionAndOtherKeysReachTheOwner) {
    for (const char* t : {"apple", "banana", "cherry", "blue"}) Insert(t, LIT_END);
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    Key(VK_DOWN);
    EXPECT_EQ(Selection(), 1);
    Key(VK_END);
    EXPECT_EQ(Selection(), 3);
    Key(VK_HOME);
    EXPECT_EQ(Selection(), 0);
    // From "apple" the first "b" finds "banana" at 1; the second starts behind it, passes "cherry"
    // and finds "blue" at 3.
    WinSendMsg(list, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT('b', 0));
    EXPECT_EQ(Selection(), 1) << "a character goes to the next item beginning with it";
    WinSendMsg(list, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT('b', 0));
    EXPECT_EQ(Selection(), 3);
    rec.Clear();
    Key(VK_F5);
    auto chars = rec.Only(WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(SHORT2FROMMP(chars[0].mp2), VK_F5);
}

} // namespace
