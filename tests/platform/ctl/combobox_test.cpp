// Combination boxes driven by messages: the list messages, selection into
// the field with CBN_EFCHANGE and CBN_LBSELECT, the dropped list and
// CBN_ENTER.
#include "platform/pmcombo.h"
#include "tests/support/controlfixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <string>

namespace {

// Drives combination boxes of the three styles and checks field text, selection and the order of
// notices. Make fills the list through LM_INSERTITEM; after that, tests select by message, through
// the Qt list's signals or with key events sent to the field. List and Field find the Qt children
// inside the control's widget. The recorder is cleared after the setup steps, so the notices
// compared belong to the action under test.
class ComboBox : public ControlFixture {
protected:
    // The items go in as D, C, E, but the ascending insert leaves them as C, D, E. The tests count
    // on C at index 0, D at 1 and E at 2.
    HWND Make(ULONG style) {
        HWND h = WinCreateWindow(owner, WC_COMBOBOX, "", WS_VISIBLE | style, 10, 100, 120, 150, owner, HWND_TOP, 2501,
                                 nullptr, nullptr);
        EXPECT_NE(h, 0u);
        for (const char* t : {"D", "C", "E"}) WinSendMsg(h, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(t));
        return h;
    }
    static std::string Text(HWND h) {
        char buffer[50];
        WinQueryWindowText(h, sizeof buffer, buffer);
        return buffer;
    }
    static SHORT Selection(HWND h) {
        // The answer arrives as an unsigned 16-bit value; the cast restores the sign, so that it
        // can equal the negative LIT_NONE.
        return (SHORT)SHORT1FROMMR(WinSendMsg(h, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
    }
    static QListWidget* List(HWND h) { return WidgetOf(h)->findChild<QListWidget*>(); }
    static QLineEdit* Field(HWND h) { return WidgetOf(h)->findChild<QLineEdit*>(); }
};

TEST_F(ComboBox, SelectingAnItemFillsTheFieldAndNotifies) {
    HWND combo = Make(CBS_DROPDOWNLIST);
    EXPECT_EQ(Selection(combo), LIT_NONE) << "no item is selected until one is chosen";
    EXPECT_EQ(Text(combo), "");
    char item[5];
    WinSendMsg(combo, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof item), MPFROMP(item));
    EXPECT_STREQ(item, "C");
    rec.Clear();
    WinSendMsg(combo, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    EXPECT_EQ(Text(combo), "D");
    EXPECT_EQ(Notices(), (std::vector<USHORT>{CBN_EFCHANGE, CBN_LBSELECT}));
    EXPECT_EQ(Selection(combo), 1);
}

TEST_F(ComboBox, OnlyTheFieldShowsUntilTheListDrops) {
    HWND combo = Make(CBS_DROPDOWN);
    QWidget* box = WidgetOf(combo);
    EXPECT_EQ(box->height(), 150) << "the window keeps its PM size";
    // The widget keeps its full height and a mask limits it to the field; Qt passes mouse input
    // outside a mask to whatever lies beneath.
    EXPECT_LT(box->mask().boundingRect().height(), 50) << "but only the field takes input";
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(combo, CBM_ISLISTSHOWING, nullptr, nullptr)));
    rec.Clear();
    WinSendMsg(combo, CBM_SHOWLIST, MPFROMSHORT(TRUE), nullptr);
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(combo, CBM_ISLISTSHOWING, nullptr, nullptr)));
    EXPECT_EQ(Notices(), (std::vector<USHORT>{CBN_SHOWLIST}));

    rec.Clear();
    QListWidget* list = List(combo);
    // In Qt the press changes the current row and the release then emits itemClicked, so the two
    // steps are played in that order.
    list->setCurrentRow(2);
    emit list->itemClicked(list->item(2));
    EXPECT_EQ(Text(combo), "E");
    EXPECT_FALSE(list->isVisible()) << "choosing closes the list";
    EXPECT_EQ(Notices(), (std::vector<USHORT>{CBN_EFCHANGE, CBN_LBSELECT, CBN_ENTER}));
}

TEST_F(ComboBox, SimpleBoxShowsItsListAndEntersOnDoubleClick) {
    HWND combo = Make(CBS_SIMPLE);
    QListWidget* list = List(combo);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->parentWidget(), WidgetOf(combo)) << "below the field, not a pop-up";
    rec.Clear();
    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(Text(combo), "C");
    EXPECT_EQ(Notices(), (std::vector<USHORT>{CBN_EFCHANGE, CBN_LBSELECT, CBN_ENTER}));
    // Entering an item closes a dropped list, but the simple style keeps its list open.
    EXPECT_TRUE(list->isVisible());
}

TEST_F(ComboBox, ArrowKeysInTheFieldSelectItems) {
    HWND combo = Make(CBS_DROPDOWNLIST);
    WinSendMsg(combo, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The key goes to the field, not to the list, and moves the selection from C at index 0 to D
    // at index 1.
    QCoreApplication::sendEvent(Field(combo), &down);
    EXPECT_EQ(Text(combo), "D");
    // The event carries a lower-case e while the item is E, so the match doesn't depend on case.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, "e");
    QCoreApplication::sendEvent(Field(combo), &letter);
    EXPECT_EQ(Text(combo), "E") << "a letter selects the next item beginning with it";
}

TEST_F(ComboBox, FieldTextIsSetAndTypedWithItsLimit) {
    HWND combo = Make(CBS_DROPDOWN);
    WinSendMsg(combo, EM_SETTEXTLIMIT, MPFROMSHORT(6), nullptr);
    rec.Clear();
    WinSetWindowText(combo, "txt-file");
    // Eight characters are cut to the limit of six, also when the program sets the text.
    EXPECT_EQ(Text(combo), "txt-fi");
    // No CBN_LBSELECT comes, since nothing was chosen from the list.
    EXPECT_EQ(Notices(), (std::vector<USHORT>{CBN_EFCHANGE}));
    WinSendMsg(combo, LM_DELETEALL, nullptr, nullptr);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(combo, LM_QUERYITEMCOUNT, nullptr, nullptr)), 0);
    EXPECT_EQ(Text(combo), "txt-fi") << "emptying the list leaves the field";
}

} // namespace
