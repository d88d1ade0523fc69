/*
 * Creates an owner window, records the messages it gets and turns the recorded WM_CONTROL messages
 * into lists of notification codes. SetUp must run before the other members are of use, as it
 * makes the queue and starts the recording.
 */
#include "tests/support/controlfixture.h"

#include "platform/win/window_p.h"

ControlFixture::ControlFixture(PFNWP ownerProc, LONG cx, LONG cy) : ownerProc_(ownerProc), cx_(cx), cy_(cy) {}

void ControlFixture::SetUp() {
    hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Owner", ownerProc_, 0, 0);
    owner =
        WinCreateWindow(HWND_DESKTOP, "Owner", "owner", WS_VISIBLE, 0, 0, cx_, cy_, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner, 0u);
    rec.Watch(owner);
}

std::vector<USHORT> ControlFixture::Notices() const {
    std::vector<USHORT> codes;
    // mp1 packs the control's id in its low half and the notification code in its high half.
    for (const RecordedMsg& m : rec.Only(WM_CONTROL)) codes.push_back(SHORT2FROMMP(m.mp1));
    return codes;
}

std::vector<USHORT> ControlFixture::Notices(ULONG id) const {
    std::vector<USHORT> codes;
    for (const RecordedMsg& m : rec.Only(WM_CONTROL))
        if (SHORT1FROMMP(m.mp1) == id) codes.push_back(SHORT2FROMMP(m.mp1));
    return codes;
}

QWidget* ControlFixture::WidgetOf(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    return w ? w->widget : nullptr;
}

void ControlFixture::Pump() {
    QMSG q;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
}
