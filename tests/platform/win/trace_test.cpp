// The layer's trace (DOVREL_TRACE) and its checks that stay on in every
// build: a control names a message of its own range that it does not
// handle, every message can be traced, and nothing is written without the
// switch.
#include "platform/pmbutton.h"
#include "platform/pmcnr.h"
#include "platform/pmcombo.h"
#include "platform/pmentry.h"
#include "platform/pmlistbox.h"
#include "platform/pmmle.h"
#include "platform/pmnotebook.h"
#include "platform/pmspin.h"
#include "platform/pmstatic.h"
#include "platform/win/trace_p.h"
#include "tests/support/controlfixture.h"

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

// Tests set the switch first, then make their control, then capture only around the messages they
// send, so anything traced while a window is created stays out of the counted text.
class Trace : public ControlFixture {
protected:
    // The trace switch is read when the layer starts.
    void Switch(const char* channels) {
        // The last argument of setenv lets a new value replace one already set; null removes the
        // variable altogether instead of leaving it empty.
        if (channels)
            setenv("DOVREL_TRACE", channels, 1);
        else
            unsetenv("DOVREL_TRACE");
        // Changing the variable does not reach a layer that is already running, so it is started
        // again after every change.
        WinInitialize(0);
    }
    // The environment belongs to the whole process, so a switch left on would carry over into the
    // next test.
    void TearDown() override { Switch(nullptr); }
    HWND Make(PCSZ cls, ULONG style = 0) {
        HWND h =
            WinCreateWindow(owner, cls, "", WS_VISIBLE | style, 10, 10, 200, 100, owner, HWND_TOP, 7, nullptr, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, so a failed creation is
        // reported here and the 0 still goes back to the caller.
        EXPECT_NE(h, 0u);
        return h;
    }
    // What the layer writes on stderr while fn runs.
    template <typename F>
    static std::string Written(F fn) {
        // GoogleTest allows one stderr capture at a time, so fn must not start another one.
        testing::internal::CaptureStderr();
        fn();
        return testing::internal::GetCapturedStderr();
    }
};

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search goes on one character after the start of the last match, so overlapping matches
    // count too: "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct UnhandledCase {
    // Becomes the suffix of the test name, so it has to be unique among the rows and made of
    // letters, digits and underscores.
    const char* name;
    PCSZ cls;
    ULONG style;
    ULONG unhandled; // in the control's own range, handled by nothing
    ULONG handled;   // in the same range, answered by the control
    // The words the trace uses for the control; the test counts them with a space after them.
    const char* control;
};

// GoogleTest finds this by argument type and prints the name of a failing row instead of its raw
// bytes.
void PrintTo(const UnhandledCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base next to the one Trace already has.
class UnhandledMessage : public Trace, public ::testing::WithParamInterface<UnhandledCase> {};

TEST_P(UnhandledMessage, IsNamedOnTheControlChannel) {
    const UnhandledCase& c = GetParam();
    Switch("ctl");
    HWND control = Make(c.cls, c.style);
    std::string written = Written([&] {
        WinSendMsg(control, c.unhandled, nullptr, nullptr);
        WinSendMsg(control, c.handled, nullptr, nullptr);
        WinSendMsg(control, WM_USER + 1, nullptr, nullptr); // the program's own range: not the control's
    });
    // "0x" with four digits and the end mark takes 7 of the 8 bytes; 0x011f is written as
    // "0x011f", padded in the same way as in the trace.
    char unhandled[8], handled[8];
    snprintf(unhandled, sizeof unhandled, "0x%04x", (unsigned)c.unhandled);
    snprintf(handled, sizeof handled, "0x%04x", (unsigned)c.handled);
    // Three messages go out but the control may be named only once, so neither the handled one nor
    // the WM_USER one led to a line of its own.
    EXPECT_EQ(Count(written, std::string(c.control) + " "), 1u) << written;
    EXPECT_EQ(Count(written, unhandled), 1u) << written;
    EXPECT_EQ(Count(written, handled), 0u) << written;
    EXPECT_EQ(Count(written, "0x1001"), 0u) << written;
}

// Rows may share a class: the two button rows differ in style and handled message, the two
// container rows only in the unhandled number, 0x0332 against 0x0354.
INSTANTIATE_TEST_SUITE_P(
    Controls, UnhandledMessage,
    ::testing::Values(UnhandledCase{"Static", WC_STATIC, SS_TEXT, 0x011f, SM_QUERYHANDLE, "static"},
                      UnhandledCase{"PushButton", WC_BUTTON, BS_PUSHBUTTON, 0x013f, BM_QUERYHILITE, "button"},
                      UnhandledCase{"CheckBox", WC_BUTTON, BS_AUTOCHECKBOX, 0x013f, BM_QUERYCHECK, "button"},
                      UnhandledCase{"EntryField", WC_ENTRYFIELD, 0, 0x015f, EM_QUERYCHANGED, "entry field"},
                      UnhandledCase{"ListBox", WC_LISTBOX, 0, 0x016f, LM_QUERYITEMCOUNT, "list box"},
                      UnhandledCase{"ComboBox", WC_COMBOBOX, CBS_DROPDOWN, 0x017f, CBM_ISLISTSHOWING,
                                    "combination box"},
                      UnhandledCase{"Mle", WC_MLE, 0, 0x01df, MLM_QUERYTEXTLENGTH, "MLE"},
                      UnhandledCase{"SpinButton", WC_SPINBUTTON, SPBS_MASTER, 0x021f, SPBM_SETTEXTLIMIT, "spin button"},
                      UnhandledCase{"Notebook", WC_NOTEBOOK, 0, 0x0384, BKM_QUERYPAGECOUNT, "notebook"},
                      UnhandledCase{"ContainerBetweenItsMessages", WC_CONTAINER, 0, 0x0332, CM_SETCNRINFO, "container"},
                      UnhandledCase{"ContainerAfterItsMessages", WC_CONTAINER, 0, 0x0354, CM_SETCNRINFO, "container"}),
    [](const ::testing::TestParamInfo<UnhandledCase>& info) { return std::string(info.param.name); });

TEST_F(Trace, WritesNothingWithoutTheSwitch) {
    Switch(nullptr);
    HWND list = Make(WC_LISTBOX);
    std::string written = Written([&] {
        // ChannelsCombine gets a line for this same message with the switch on, so silence here
        // comes from the switch and not from the message.
        WinSendMsg(list, 0x016f, nullptr, nullptr);
        WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr);
    });
    EXPECT_EQ(Count(written, "dovrel trace"), 0u) << written;
}

TEST_F(Trace, MessageChannelNamesEveryMessageAWindowGetsSentOrPosted) {
    Switch("msg");
    std::string written = Written([&] {
        WinSendMsg(owner, WM_USER + 5, MPFROMLONG(0x51), nullptr);
        WinPostMsg(owner, WM_USER + 6, nullptr, nullptr);
        // The posted message has to leave the queue while stderr is still captured; a count of one
        // then covers posting and dispatching together.
        Pump();
    });
    EXPECT_EQ(Count(written, "sent message 0x1005"), 1u) << written;
    EXPECT_EQ(Count(written, "posted message 0x1006"), 1u) << written;
    EXPECT_EQ(Count(written, "does not handle"), 0u) << "the control channel is off";
}

TEST_F(Trace, ChannelsCombine) {
    Switch("msg,ctl");
    HWND list = Make(WC_LISTBOX);
    // One message has to give two lines, one from each channel, and the two texts counted below do
    // not overlap.
    std::string written = Written([&] { WinSendMsg(list, 0x016f, nullptr, nullptr); });
    EXPECT_EQ(Count(written, "sent message 0x016f"), 1u) << written;
    EXPECT_EQ(Count(written, "does not handle message 0x016f"), 1u) << written;
}

TEST(LayerCheck, StopsTheProgramInThisBuildToo) {
    // The tests are built as the program is (NDEBUG set, assert off); the
    // layer's own checks must still stop it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process that must die with matching text on stderr. The plus
    // sign is escaped because the text is a regular expression.
    EXPECT_DEATH(CORE_CHECK(1 + 1 == 3), "check 1 \\+ 1 == 3 failed at .*trace_test.cpp");
}

} // namespace
