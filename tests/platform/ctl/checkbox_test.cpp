// Check boxes and radio buttons driven by messages: check states, the
// automatic styles, radio groups and BN_CLICKED.
#include "platform/pmbutton.h"
#include "tests/support/controlfixture.h"

#include <QAbstractButton>

namespace {

// Creates buttons of several styles on the owner window and checks their state and what they
// report. Click goes through the Qt widget as a user would, while BM_CLICK and BM_SETCHECK come
// from the program. Check reads the state back, and Clicks reduces the recorded WM_CONTROL
// messages to the ids that sent BN_CLICKED. BM_SETCHECK sends no such notice, so a test can
// prepare states with it and still compare the whole list of clicks.
class CheckBox : public ControlFixture {
protected:
    // HWND_BOTTOM puts each new button behind the earlier ones, so sibling order is creation
    // order. The radio group test relies on this.
    HWND Make(ULONG style, ULONG id, const char* text = "~Replace", BTNCDATA* data = nullptr) {
        HWND h = WinCreateWindow(owner, WC_BUTTON, text, WS_VISIBLE | style, 10, 10, 150, 20, owner, HWND_BOTTOM, id,
                                 data, nullptr);
        EXPECT_NE(h, 0u);
        return h;
    }
    static USHORT Check(HWND b) { return SHORT1FROMMR(WinSendMsg(b, BM_QUERYCHECK, nullptr, nullptr)); }
    static void Click(HWND b) { static_cast<QAbstractButton*>(WidgetOf(b))->click(); }
    std::vector<ULONG> Clicks() const {
        std::vector<ULONG> ids;
        for (const RecordedMsg& m : rec.Only(WM_CONTROL))
            if (SHORT2FROMMP(m.mp1) == BN_CLICKED) ids.push_back(SHORT1FROMMP(m.mp1));
        return ids;
    }
};

TEST_F(CheckBox, AutoCheckBoxTogglesAndNotifies) {
    HWND box = Make(BS_AUTOCHECKBOX, 507);
    // PM marks the mnemonic with a tilde and Qt with an ampersand, so the text is translated on
    // its way to the widget.
    EXPECT_EQ(static_cast<QAbstractButton*>(WidgetOf(box))->text(), "&Replace");
    EXPECT_EQ(Check(box), 0);
    Click(box);
    EXPECT_EQ(Check(box), 1);
    // A click by message counts like the user's: it toggles the state and adds the second 507 to
    // the list.
    WinSendMsg(box, BM_CLICK, nullptr, nullptr);
    EXPECT_EQ(Check(box), 0);
    EXPECT_EQ(Clicks(), (std::vector<ULONG>{507, 507}));
    EXPECT_TRUE(rec.Only(WM_COMMAND).empty()) << "a check box sends no command";
}

TEST_F(CheckBox, ThreeStateBoxCyclesCheckedThenIndeterminate) {
    HWND box = Make(BS_AUTO3STATE, 12);
    std::vector<USHORT> states;
    for (int i = 0; i < 3; ++i) {
        Click(box);
        states.push_back(Check(box));
    }
    EXPECT_EQ(states, (std::vector<USHORT>{1, 2, 0}));
    WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(2), nullptr);
    EXPECT_EQ(Check(box), 2);
}

TEST_F(CheckBox, SetCheckAnswersThePreviousStateWithoutNotice) {
    HWND box = Make(BS_AUTOCHECKBOX, 2601);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), nullptr)), 0);
    // Setting the same state again answers 1, the state the call before it left, and is just as
    // silent.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), nullptr)), 1);
    EXPECT_EQ(Check(box), 1);
    EXPECT_TRUE(Clicks().empty());
    // The second member is the initial check state.
    BTNCDATA data{sizeof(BTNCDATA), 1, 0, 0};
    EXPECT_EQ(Check(Make(BS_AUTOCHECKBOX, 2603, "Drive List", &data)), 1) << "state from the control data";
}

TEST_F(CheckBox, ManualStylesLeaveTheStateToTheOwner) {
    HWND box = Make(BS_CHECKBOX, 10);
    HWND radio = Make(BS_RADIOBUTTON, 11);
    Click(box);
    Click(radio);
    EXPECT_EQ(Check(box), 0);
    EXPECT_EQ(Check(radio), 0);
    EXPECT_EQ(Clicks(), (std::vector<ULONG>{10, 11}));
}

TEST_F(CheckBox, AutoRadioButtonChecksItselfAndClearsItsGroupOnly) {
    // WS_GROUP opens a group that runs up to the next sibling with WS_GROUP. Copy, Move and Zip
    // form one group; Replace and Other form the next.
    HWND copy = Make(BS_AUTORADIOBUTTON | WS_GROUP, 2301, "Copy");
    HWND move = Make(BS_AUTORADIOBUTTON, 2303, "Move");
    HWND zip = Make(BS_AUTORADIOBUTTON, 2309, "Zip");
    HWND replace = Make(BS_AUTOCHECKBOX | WS_GROUP, 2307, "Replace");
    HWND other = Make(BS_AUTORADIOBUTTON, 2400, "Other");
    WinSendMsg(copy, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    WinSendMsg(replace, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    Click(zip);
    EXPECT_EQ(Check(copy), 0);
    EXPECT_EQ(Check(move), 0);
    EXPECT_EQ(Check(zip), 1);
    EXPECT_EQ(Check(replace), 1) << "not a radio button";
    EXPECT_EQ(Check(other), 1) << "another group";
    // Any member can be asked for its group's checked index, which counts from zero: Copy 0, Move
    // 1, Zip 2.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(copy, BM_QUERYCHECKINDEX, nullptr, nullptr)), 2);
    Click(zip);
    EXPECT_EQ(Check(zip), 1) << "a click on the checked radio button keeps it checked";
    EXPECT_EQ(Clicks(), (std::vector<ULONG>{2309, 2309}));
}

TEST_F(CheckBox, PushButtonsStillSendCommands) {
    HWND ok = Make(BS_PUSHBUTTON, 501, "OK");
    WinSendMsg(ok, BM_CLICK, nullptr, nullptr);
    // WM_COMMAND is posted, not sent, so it reaches the recorder only once the queue has been
    // emptied.
    QMSG q;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    EXPECT_EQ(rec.Only(WM_COMMAND).size(), 1u);
    EXPECT_TRUE(Clicks().empty());
}

} // namespace
