// Multi-line entry fields driven by messages: text import from a buffer,
// the text limit, and the keys that edit lines.
#include "platform/pmmle.h"
#include "tests/support/controlfixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstring>
#include <string>

namespace {

// Each test gets a new field under the fixture's owner, drives it with WinSendMsg and reads the
// result back as window text. Import wraps the two messages an import needs, Key sends a virtual
// key, and typed characters go as Qt key events to the widget behind the handle. What the field
// tells its owner gathers in rec.
class Mle : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        mle = WinCreateWindow(owner, WC_MLE, "", WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL, 4, 4, 300, 200,
                              owner, HWND_TOP, 101, nullptr, nullptr);
        ASSERT_NE(mle, 0u);
        rec.Clear(); // what the set-up sent is not the test's
    }
    std::string Text() {
        char buffer[200];
        WinQueryWindowText(mle, sizeof buffer, buffer);
        return buffer;
    }
    // The buffer has to be named first, since MLM_IMPORT carries only the point and the count.
    // That count may be smaller than the buffer, and point is both the place to insert and, on
    // return, the place behind the text.
    ULONG Import(const char* text, ULONG count, LONG* point) {
        WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(text), MPFROMLONG(strlen(text)));
        return LONGFROMMR(WinSendMsg(mle, MLM_IMPORT, MPFROMP(point), MPFROMLONG(count)));
    }
    void Key(USHORT vk) { WinSendMsg(mle, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, vk)); }
    HWND mle = 0;
};

TEST_F(Mle, ImportInsertsTheBufferAtTheInsertionPoint) {
    WinSendMsg(mle, MLM_SETTEXTLIMIT, MPFROMLONG((ULONG)-1), nullptr);
    WinSendMsg(mle, MLM_FORMAT, MPFROMSHORT(MLFIE_CFTEXT), nullptr);
    const char* comment = "first line\r\nsecond\nthird!";
    LONG point = 0;
    // Of the 25 characters 24 are taken, which gives 23 in the field because \r\n shrinks to one
    // line end.
    EXPECT_EQ(Import(comment, strlen(comment) - 1, &point), strlen(comment) - 1) << "all but the last character";
    EXPECT_EQ(Text(), "first line\nsecond\nthird");
    EXPECT_EQ(point, 23) << "the point moves behind the text, a line end counting one";
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, nullptr, nullptr)), 23u);
    LONG start = 0;
    Import(">> ", 3, &start);
    EXPECT_EQ(Text(), ">> first line\nsecond\nthird");
    EXPECT_EQ(start, 3);
    EXPECT_FALSE(rec.Only(WM_CONTROL).empty()) << "MLN_CHANGE for the imports";
    EXPECT_EQ(SHORT2FROMMP(rec.Only(WM_CONTROL).back().mp1), MLN_CHANGE);
}

TEST_F(Mle, TextLimitCutsImportsAndSetText) {
    WinSendMsg(mle, MLM_SETTEXTLIMIT, MPFROMLONG(5), nullptr);
    LONG point = 0;
    Import("abcdefgh", 8, &point);
    EXPECT_EQ(Text(), "abcde");
    bool overflow = false;
    // Other notices may arrive as well, so the loop looks for MLN_OVERFLOW among them all.
    for (const RecordedMsg& m : rec.Only(WM_CONTROL)) overflow |= SHORT2FROMMP(m.mp1) == MLN_OVERFLOW;
    EXPECT_TRUE(overflow);
    WinSetWindowText(mle, "123456789");
    EXPECT_EQ(Text(), "12345");
    WinSendMsg(mle, MLM_SETTEXTLIMIT, MPFROMLONG(7), nullptr);
    // Five characters stand under a limit of seven, so only two of the four typed ones fit.
    for (QChar c : QStringLiteral("abcd")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(WidgetOf(mle), &press);
    }
    EXPECT_EQ(Text(), "ab12345") << "typing stops at the limit too";
}

TEST_F(Mle, EnterStartsALineUnlessReadOnly) {
    WinSetWindowText(mle, "ab");
    Key(VK_NEWLINE);
    EXPECT_EQ(Text(), "\nab") << "a new line at the cursor, which a set text leaves at the start";
    WinSendMsg(mle, MLM_SETREADONLY, MPFROMSHORT(TRUE), nullptr);
    Key(VK_NEWLINE);
    EXPECT_EQ(Text(), "\nab");
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(mle, MLM_QUERYREADONLY, nullptr, nullptr)));
    // Drops the earlier records so that only the Escape key can be counted.
    rec.Clear();
    Key(VK_ESC);
    ASSERT_EQ(rec.Only(WM_CHAR).size(), 1u) << "Escape goes to the owner";
}

} // namespace
