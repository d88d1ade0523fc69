// ControlFixture: the owner window a control test makes its controls in.
//
//   class ListBox : public ControlFixture {};
//   TEST_F(ListBox, ...) {
//       HWND list = WinCreateWindow(owner, WC_LISTBOX, "", WS_VISIBLE, 10, 10, 200, 150, owner, HWND_TOP, 902,
//                                   nullptr, nullptr);
//       ...
//       EXPECT_EQ(Notices(902), (std::vector<USHORT>{LN_SELECT}));
//   }
//
// SetUp starts the layer on the test's thread, which becomes the GUI
// thread, makes the visible top-level window `owner` (class "Owner", with
// the window procedure and size the test asks for) and has `rec` watch it,
// so a test sees every WM_CONTROL its controls send.
#pragma once

#include "platform/pmwin.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>
#include <vector>

class QWidget;

class ControlFixture : public ::testing::Test {
protected:
    explicit ControlFixture(PFNWP ownerProc = WinDefWindowProc, LONG cx = 400, LONG cy = 300);
    void SetUp() override;

    // The WM_CONTROL codes the owner got, in order: from every control, or
    // from control id only.
    std::vector<USHORT> Notices() const;
    std::vector<USHORT> Notices(ULONG id) const;
    // The Qt widget of a window, for typing and clicking into it as a user does.
    static QWidget* WidgetOf(HWND hwnd);
    // Dispatches the messages waiting in the test thread's queue.
    void Pump();

    HAB hab = 0;
    HWND owner = 0;
    MessageRecorder rec;

private:
    PFNWP ownerProc_;
    LONG cx_, cy_;
};
