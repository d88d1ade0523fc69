// Spin buttons driven by messages: numeric limits, the current value, an
// array of texts, value queries and the change notifications.
#include "platform/pmspin.h"
#include "tests/support/controlfixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <string>

namespace {

// The tests set a control up by messages, then change it by message, button click or typed key,
// and compare three views of it: the queried number, the queried text and what the field shows.
// Querying is not passive, since depending on its flag it can take over typed text or put the
// field back, whereas Shown only reads. Notices to the owner gather in rec, which tests clear just
// before the step they examine.
class SpinButton : public ControlFixture {
protected:
    HWND Make(ULONG style, SPBCDATA* data = nullptr) {
        HWND h = WinCreateWindow(owner, WC_SPINBUTTON, "", WS_VISIBLE | SPBS_MASTER | style, 10, 10, 80, 24, owner,
                                 HWND_TOP, 1106, data, nullptr);
        EXPECT_NE(h, 0u);
        return h;
    }
    // A buffer length of 0 in the low half of mp2 asks for a number instead of text. The start
    // value -999 lies outside the limits used here, so a query that writes nothing shows up. With
    // the default flag a valid typed value also becomes the current one.
    static LONG Value(HWND spin, USHORT how = SPBQ_UPDATEIFVALID, BOOL* valid = nullptr) {
        LONG v = -999;
        BOOL ok = LONGFROMMR(WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, how)));
        if (valid) *valid = ok;
        return v;
    }
    // A length other than 0 makes the same message return the text, at most what the buffer holds.
    static std::string TextValue(HWND spin, USHORT how = SPBQ_UPDATEIFVALID) {
        char buffer[20] = "?";
        WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(buffer), MPFROM2SHORT(sizeof buffer, how));
        return buffer;
    }
    static std::string Shown(HWND spin) {
        char buffer[20];
        WinQueryWindowText(spin, sizeof buffer, buffer);
        return buffer;
    }
    static QLineEdit* Field(HWND spin) { return WidgetOf(spin)->findChild<QLineEdit*>(); }
    // Sends one key press for each character straight to the inner line edit, so the control's own
    // filtering applies. The key code is 0 and only the event's text matters.
    static void Type(HWND spin, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(Field(spin), &press);
        }
    }
    // For the limit messages the upper limit is the first value and the lower the second.
    static BOOL Send(HWND spin, ULONG msg, LONG a, LONG b = 0) {
        return LONGFROMMR(WinSendMsg(spin, msg, MPFROMLONG(a), MPFROMLONG(b)));
    }
};

TEST_F(SpinButton, LimitsHoldForValuesAndSpinningWrapsRound) {
    HWND spin = Make(SPBS_NUMERICONLY);
    EXPECT_TRUE(Send(spin, SPBM_SETLIMITS, 12, 1));
    EXPECT_TRUE(Send(spin, SPBM_SETCURRENTVALUE, 5));
    EXPECT_EQ(Value(spin), 5);
    EXPECT_FALSE(Send(spin, SPBM_SETCURRENTVALUE, 13)) << "outside the limits";
    EXPECT_EQ(Value(spin), 5);
    Send(spin, SPBM_SETCURRENTVALUE, 12);
    Send(spin, SPBM_SPINUP, 1);
    EXPECT_EQ(Value(spin), 1) << "up from the upper limit wraps to the lower";
    Send(spin, SPBM_SPINDOWN, 1);
    EXPECT_EQ(Value(spin), 12);
    EXPECT_FALSE(Send(spin, SPBM_SETLIMITS, 1, 12)) << "lower above upper";

    Send(spin, SPBM_OVERRIDESETLIMITS, 59, 0);
    EXPECT_EQ(Value(spin), 12) << "a value within the new limits stays";
    // The current 12 lies above the new upper limit, so it drops to 10.
    Send(spin, SPBM_SETLIMITS, 10, 0);
    EXPECT_EQ(Value(spin), 10) << "a value beyond them moves to the limit";
    // Both start with values that differ from the expected 10 and 0, so a query that fills in
    // nothing fails the test.
    LONG upper = 0, lower = -1;
    WinSendMsg(spin, SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower));
    EXPECT_EQ(upper, 10);
    EXPECT_EQ(lower, 0);
}

TEST_F(SpinButton, TextArrayGivesIndexOrText) {
    HWND spin = Make(SPBS_READONLY);
    const char* halves[] = {"AM", "PM"};
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(spin, SPBM_SETARRAY, MPFROMP(halves), MPFROMLONG(2))));
    EXPECT_EQ(Shown(spin), "AM");
    EXPECT_TRUE(Send(spin, SPBM_SETCURRENTVALUE, 1));
    EXPECT_EQ(TextValue(spin), "PM");
    EXPECT_EQ(Value(spin), 1);
    // Two texts have the indexes 0 and 1, so 2 is out of range.
    EXPECT_FALSE(Send(spin, SPBM_SETCURRENTVALUE, 2));
    Send(spin, SPBM_SPINUP, 1);
    EXPECT_EQ(TextValue(spin), "AM") << "the array wraps round too";
}

TEST_F(SpinButton, QueryValidatesTypedTextByItsFlags) {
    HWND spin = Make(0);
    const char* halves[] = {"AM", "PM"};
    WinSendMsg(spin, SPBM_SETARRAY, MPFROMP(halves), MPFROMLONG(2));
    Field(spin)->clear();
    Type(spin, "pm");
    BOOL valid = FALSE;
    // \"pm\" matches index 1, but SPBQ_DONOTUPDATE leaves the current value at 0. That is why the
    // invalid \"xx\" below yields 0 and not 1.
    EXPECT_EQ(Value(spin, SPBQ_DONOTUPDATE, &valid), 1);
    EXPECT_TRUE(valid) << "array texts match without regard to case";
    Field(spin)->clear();
    Type(spin, "xx");
    EXPECT_EQ(Value(spin, SPBQ_UPDATEIFVALID, &valid), 0) << "the last valid value";
    EXPECT_FALSE(valid);
    EXPECT_EQ(Shown(spin), "xx");
    // The current index is still 0, so the text put back is \"AM\".
    Value(spin, SPBQ_ALWAYSUPDATE, &valid);
    EXPECT_EQ(Shown(spin), "AM") << "an invalid field is put back";

    HWND number = WinCreateWindow(owner, WC_SPINBUTTON, "", WS_VISIBLE | SPBS_MASTER, 10, 40, 80, 24, owner, HWND_TOP,
                                  1107, nullptr, nullptr);
    Send(number, SPBM_SETLIMITS, 600, 1);
    Send(number, SPBM_SETCURRENTVALUE, 30);
    Field(number)->clear();
    Type(number, "45");
    // The default flag stores 45 as the current value. The 601 typed next is over the limit of
    // 600, and the query falls back to this 45, not to the 30 set by message.
    EXPECT_EQ(Value(number), 45);
    Field(number)->clear();
    Type(number, "601");
    EXPECT_EQ(Value(number, SPBQ_UPDATEIFVALID, &valid), 45);
    EXPECT_FALSE(valid);
}

TEST_F(SpinButton, NumericOnlyTakesDigitsAndPadsWithZeros) {
    // A text limit of 2 and the range 0 to 59. Here the lower limit comes before the upper, the
    // reverse of SPBM_SETLIMITS.
    SPBCDATA data{sizeof(SPBCDATA), 2, 0, 59, 0, nullptr};
    HWND spin = Make(SPBS_NUMERICONLY | SPBS_PADWITHZEROS, &data);
    Send(spin, SPBM_SETCURRENTVALUE, 5);
    EXPECT_EQ(Shown(spin), "05");
    Field(spin)->clear();
    // The letter is dropped and the digits on either side of it stay, which leaves 42.
    Type(spin, "4x2");
    EXPECT_EQ(Shown(spin), "42");
    EXPECT_EQ(Value(spin), 42);

    HWND minute = WinCreateWindow(owner, WC_SPINBUTTON, "", WS_VISIBLE | SPBS_PADWITHZEROS, 10, 40, 80, 24, owner,
                                  HWND_TOP, 1110, nullptr, nullptr);
    // The upper limit 59 has two digits, so 5 is padded to \"05\".
    Send(minute, SPBM_OVERRIDESETLIMITS, 59, 0);
    Send(minute, SPBM_SETCURRENTVALUE, 5);
    EXPECT_EQ(Shown(minute), "05") << "without a text limit the upper limit's width";
}

TEST_F(SpinButton, ChangesNotifyTheOwner) {
    HWND spin = Make(0);
    Send(spin, SPBM_SETLIMITS, 600, 1);
    // Setting the limits may itself change the value, so its notices are dropped first.
    rec.Clear();
    Send(spin, SPBM_SETCURRENTVALUE, 30);
    EXPECT_EQ(Notices(), (std::vector<USHORT>{SPBN_CHANGE}));

    rec.Clear();
    auto buttons = WidgetOf(spin)->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The order of the two buttons is not relied on; the arrow type tells which is up.
    QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
    up->click();
    EXPECT_EQ(Value(spin), 31);
    // A click is a press and a release, and the release ends the spin. The key press further down
    // has no release, so SPBN_ENDSPIN is absent there.
    EXPECT_EQ(Notices(), (std::vector<USHORT>{SPBN_UPARROW, SPBN_CHANGE, SPBN_ENDSPIN}));

    rec.Clear();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(Field(spin), &down);
    EXPECT_EQ(Value(spin), 30);
    EXPECT_EQ(Notices(), (std::vector<USHORT>{SPBN_DOWNARROW, SPBN_CHANGE}));

    rec.Clear();
    Type(spin, "0");
    EXPECT_EQ(Notices(), (std::vector<USHORT>{SPBN_CHANGE})) << "typing changes the field too";
}

TEST_F(SpinButton, FocusChangesNotifyTheOwner) {
    HWND spin = Make(0);
    HWND other = Make(0);
    WinSetFocus(HWND_DESKTOP, spin);
    // Cleared after the first control has the focus, so that only the move from one to the other
    // is recorded.
    rec.Clear();
    WinSetFocus(HWND_DESKTOP, other);
    auto notices = rec.Only(WM_CONTROL);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(HWNDFROMMP(notices[0].mp2), spin);
    // The loss is reported before the gain, and the test holds the controls to that order.
    EXPECT_EQ(SHORT2FROMMP(notices[0].mp1), SPBN_KILLFOCUS);
    EXPECT_EQ(SHORT2FROMMP(notices[1].mp1), SPBN_SETFOCUS);
}

} // namespace
