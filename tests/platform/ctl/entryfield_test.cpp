// Entry fields driven by messages: the text limit, selection and cursor,
// read-only state and the notifications the dialogs rely on.
#include "platform/pmentry.h"
#include "tests/support/controlfixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>
#include <thread>

namespace {

// Drives entry fields both by window messages and by Qt key events and checks the text, the
// selection and what the owner hears. Make creates a field as a child of the fixture's owner, Type
// and PressKey send events straight to the widget behind it, and Text reads the result back
// through the window call, so a test crosses both sides of the control. Notices are read from the
// fixture's recorder, which tests clear after creating the fields so that only their own actions
// count.
class EntryField : public ControlFixture {
protected:
    // Fields that exist together need different ids, because the notices name their sender by id.
    // A null data leaves the field with its default limit.
    HWND Make(ULONG style, const char* text = "", ENTRYFDATA* data = nullptr, ULONG id = 100) {
        return WinCreateWindow(owner, WC_ENTRYFIELD, text, WS_VISIBLE | ES_MARGIN | style, 10, 10, 200, 24, owner,
                               HWND_TOP, id, data, nullptr);
    }
    // The buffer holds 299 bytes and a NUL, more than the 261 characters of the longest text
    // expected here.
    static std::string Text(HWND field) {
        char buffer[300];
        WinQueryWindowText(field, sizeof buffer, buffer);
        return buffer;
    }
    // One key press a character; a character past U+FFFF is one press of
    // two UTF-16 units, as the keyboard sends it.
    static void Type(HWND field, const QString& chars) {
        QWidget* widget = WidgetOf(field);
        for (qsizetype i = 0; i < chars.size(); ++i) {
            // A high surrogate with a unit after it is taken as a pair; a lone one at the end goes
            // out as a single unit.
            const qsizetype n = chars[i].isHighSurrogate() && i + 1 < chars.size() ? 2 : 1;
            // Key code 0 with a text: the field has to insert by the text alone.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, chars.mid(i, n));
            QCoreApplication::sendEvent(widget, &press);
            i += n - 1;
        }
    }
    // Carries a key code but no text, for keys that act rather than type.
    static void PressKey(HWND field, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(WidgetOf(field), &press);
    }
};

// The limit must hold for all three ways the text can pass it: set whole, typed, and already there
// when the limit drops.
TEST_F(EntryField, TextLimitHoldsForSetAndTypedText) {
    HWND field = Make(0);
    ASSERT_NE(field, 0u);
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(5), nullptr);
    WinSetWindowText(field, "abcdefgh");
    EXPECT_EQ(Text(field), "abcde");
    EXPECT_EQ(WinQueryWindowTextLength(field), 5);
    Type(field, "xyz");
    EXPECT_EQ(Text(field), "abcde") << "typing past the limit adds nothing";

    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(3), nullptr);
    EXPECT_EQ(Text(field), "abc") << "a lower limit cuts the text already there";
}

// The limit counts characters, not bytes or UTF-16 units: the three kept by the first check take
// nine bytes, and "a" with two characters past U+FFFF is three characters but five units.
TEST_F(EntryField, TextLimitCountsCharactersWhateverTheirBytes) {
    HWND field = Make(0);
    ASSERT_NE(field, 0u);
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(3), nullptr);
    WinSetWindowText(field, "\U0001d11e\u00e4\u20acxy");
    EXPECT_EQ(Text(field), "\U0001d11e\u00e4\u20ac") << "four, two and three bytes: three characters";
    WinSetWindowText(field, "a");
    Type(field, QString::fromUtf8("\U0001d11e\U0001d122"));
    EXPECT_EQ(Text(field), "a\U0001d11e\U0001d122");
    Type(field, "z");
    EXPECT_EQ(Text(field), "a\U0001d11e\U0001d122") << "typing past the limit adds nothing";
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(2), nullptr);
    EXPECT_EQ(Text(field), "a\U0001d11e") << "a lower limit never leaves half a character";
}

// From 300 characters, 261 remain with the control data and 32 without it.
TEST_F(EntryField, LimitComesFromControlDataAndDefaultsTo32) {
    std::string longText(300, 'p');
    ENTRYFDATA data{sizeof(ENTRYFDATA), 261, 0, 0};
    HWND wide = Make(0, longText.c_str(), &data);
    EXPECT_EQ(Text(wide).size(), 261u);
    HWND plain = Make(0, longText.c_str(), nullptr, 101);
    EXPECT_EQ(Text(plain).size(), 32u);
}

TEST_F(EntryField, TypedTextReachesWindowTextAndSendsEnChange) {
    HWND field = Make(0, "C:\\");
    rec.Clear();
    Type(field, "ab");
    EXPECT_EQ(Text(field), "C:\\ab");
    EXPECT_EQ(Notices(100), (std::vector<USHORT>{EN_CHANGE, EN_CHANGE}));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(field, EM_QUERYCHANGED, nullptr, nullptr)), (ULONG)TRUE);
    // Asking clears the changed flag, so the second question, with no typing in between, gets
    // FALSE.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(field, EM_QUERYCHANGED, nullptr, nullptr)), (ULONG)FALSE);
}

TEST_F(EntryField, FocusChangesNotifyTheOwner) {
    HWND first = Make(0, "", nullptr, 100);
    HWND second = Make(0, "", nullptr, 101);
    WinSetFocus(HWND_DESKTOP, first);
    // Drops what the first field sent on getting the focus, since the whole record is compared in
    // order below.
    rec.Clear();
    WinSetFocus(HWND_DESKTOP, second);
    // The field losing the focus is heard first; each field passes its
    // WM_FOCUSCHANGE on to the owner before its notice.
    EXPECT_TRUE(rec.Matches({{owner, WM_FOCUSCHANGE, MPFROMHWND(second), MPFROM2SHORT(FALSE, 0)},
                             {owner, WM_CONTROL, MPFROM2SHORT(100, EN_KILLFOCUS), MPFROMHWND(first)},
                             {owner, WM_FOCUSCHANGE, MPFROMHWND(first), MPFROM2SHORT(TRUE, 0)},
                             {owner, WM_CONTROL, MPFROM2SHORT(101, EN_SETFOCUS), MPFROMHWND(second)}}));
}

// Seven characters put the cursor at 7, given as an empty selection from 7 to 7; the typed X shows
// that the widget's own cursor moved too.
TEST_F(EntryField, EndKeyPutsTheCursorAfterTheText) {
    HWND field = Make(0, "C:\\WORK");
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 0), nullptr);
    WinSendMsg(field, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_END));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, nullptr, nullptr)), MAKEULONG(7, 7));
    Type(field, "X");
    EXPECT_EQ(Text(field), "C:\\WORKX");
}

// The selection from 1 to 4 covers "bcd", the end not included, so clearing it leaves "aef".
TEST_F(EntryField, SelectionIsSetQueriedAndCleared) {
    HWND field = Make(0, "abcdef");
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(1, 4), nullptr);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, nullptr, nullptr)), MAKEULONG(1, 4));
    WinSendMsg(field, EM_CLEAR, nullptr, nullptr);
    EXPECT_EQ(Text(field), "aef");
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 0x7fff), nullptr);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, nullptr, nullptr)), MAKEULONG(0, 3))
        << "past the end is the end";
}

// Read-only stops the keyboard but not the program.
TEST_F(EntryField, ReadOnlyFieldTakesNoTypingButSetText) {
    HWND field = Make(ES_READONLY, "name");
    Type(field, "x");
    EXPECT_EQ(Text(field), "name");
    WinSetWindowText(field, "other");
    EXPECT_EQ(Text(field), "other");
    // The message answers with the state before the change, hence TRUE while switching it off.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(field, EM_SETREADONLY, MPFROMSHORT(FALSE), nullptr)), (ULONG)TRUE);
    Type(field, "!");
    EXPECT_EQ(Text(field), "other!");
}

// A Qt Return key must reach the owner exactly once, as WM_CHAR with the virtual key in the upper
// half of mp2, and leave the text alone; a dialog needs it to press its default button.
TEST_F(EntryField, EnterGoesToTheOwner) {
    HWND field = Make(0, "x");
    rec.Clear();
    PressKey(field, Qt::Key_Return);
    Pump();
    auto chars = rec.Only(WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(SHORT2FROMMP(chars[0].mp2), VK_NEWLINE);
    EXPECT_EQ(Text(field), "x");
}

} // namespace
