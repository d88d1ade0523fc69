// MessageRecorder: records what watched windows receive (sent or posted,
// with parameters) through the layer's message spy, and compares it with a
// table of expected messages, printing both sequences when they differ.
//
//   MessageRecorder rec;
//   rec.Watch(owner);
//   WinSendMsg(control, ...);
//   EXPECT_TRUE(rec.Matches({{owner, WM_CONTROL, MPFROM2SHORT(id, CN_ENTER)}, ...}));
//
// An expected entry compares mp1/mp2 only when given (use Any for "don't care").
// Messages listed in Ignore() are never recorded (WM_PAINT by default).
#pragma once

#include "platform/pmwin.h"

#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct RecordedMsg {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    BOOL posted;
};

struct ExpectedMsg {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1 = Any();
    MPARAM mp2 = Any();
    static MPARAM Any() { return (MPARAM)(uintptr_t)0xA5A5A5A5DEADBEEFull; }
};

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    void Watch(HWND hwnd);
    void Ignore(ULONG msg);
    void Clear();
    std::vector<RecordedMsg> Messages() const;
    // Only the recorded messages with this id.
    std::vector<RecordedMsg> Only(ULONG msg) const;
    ::testing::AssertionResult Matches(const std::vector<ExpectedMsg>& expected) const;

private:
    static void Spy(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, BOOL posted);
    static const bool spyInstalled_;
    mutable std::mutex lock_;
    std::set<HWND> watched_;
    std::set<ULONG> ignored_;
    std::vector<RecordedMsg> messages_;
};
