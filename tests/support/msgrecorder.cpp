#include "tests/support/msgrecorder.h"

#include "platform/testhook.h"

#include <sstream>

namespace {
// The spy runs on whichever thread a window's message is delivered on, so the
// recorder it reports to is taken and dropped under a lock: a thread in the
// middle of a report keeps the recorder alive until it is done.
std::mutex g_recorderLock;
MessageRecorder* g_recorder = nullptr;

// Prints parameters equal to Any as "*"; std::hex stays in force for every number after it.
std::string Describe(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    std::ostringstream s;
    s << "hwnd=0x" << std::hex << hwnd << " msg=0x" << msg;
    if (mp1 == ExpectedMsg::Any())
        s << " mp1=*";
    else
        s << " mp1=0x" << (uintptr_t)mp1;
    if (mp2 == ExpectedMsg::Any())
        s << " mp2=*";
    else
        s << " mp2=0x" << (uintptr_t)mp2;
    return s.str();
}
} // namespace

// The layer's spy is set once, before main and so before any thread of the
// program runs, and never changed while threads deliver messages.
const bool MessageRecorder::spyInstalled_ = (PlatformSetMessageSpy(&MessageRecorder::Spy), true);

MessageRecorder::MessageRecorder() {
    ignored_ = {WM_PAINT, WM_CONTROLPOINTER};
    std::lock_guard<std::mutex> guard(g_recorderLock);
    g_recorder = this;
}

MessageRecorder::~MessageRecorder() {
    std::lock_guard<std::mutex> guard(g_recorderLock);
    g_recorder = nullptr;
}

void MessageRecorder::Spy(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, BOOL posted) {
    std::lock_guard<std::mutex> recorderGuard(g_recorderLock);
    MessageRecorder* r = g_recorder;
    if (!r) return;
    std::lock_guard<std::mutex> guard(r->lock_);
    if (!r->watched_.count(hwnd) || r->ignored_.count(msg)) return;
    r->messages_.push_back({hwnd, msg, mp1, mp2, posted});
}

void MessageRecorder::Watch(HWND hwnd) {
    std::lock_guard<std::mutex> guard(lock_);
    watched_.insert(hwnd);
}

void MessageRecorder::Ignore(ULONG msg) {
    std::lock_guard<std::mutex> guard(lock_);
    ignored_.insert(msg);
}

void MessageRecorder::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    messages_.clear();
}

std::vector<RecordedMsg> MessageRecorder::Messages() const {
    std::lock_guard<std::mutex> guard(lock_);
    return messages_;
}

std::vector<RecordedMsg> MessageRecorder::Only(ULONG msg) const {
    std::vector<RecordedMsg> out;
    // Must not hold lock_ here, since Messages takes it and a std::mutex cannot be locked twice by
    // one thread.
    for (const RecordedMsg& m : Messages())
        if (m.msg == msg) out.push_back(m);
    return out;
}

::testing::AssertionResult MessageRecorder::Matches(const std::vector<ExpectedMsg>& expected) const {
    std::vector<RecordedMsg> got = Messages();
    // Both sequences must have the same length, so an extra message at the end fails too. Whether
    // a message was posted or sent is printed but not compared.
    bool same = got.size() == expected.size();
    for (size_t i = 0; same && i < got.size(); ++i) {
        const ExpectedMsg& e = expected[i];
        same = got[i].hwnd == e.hwnd && got[i].msg == e.msg && (e.mp1 == ExpectedMsg::Any() || e.mp1 == got[i].mp1) &&
               (e.mp2 == ExpectedMsg::Any() || e.mp2 == got[i].mp2);
    }
    if (same) return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << "message sequence differs\n  expected:\n";
    for (const ExpectedMsg& e : expected) s << "    " << Describe(e.hwnd, e.msg, e.mp1, e.mp2) << "\n";
    s << "  received:\n";
    for (const RecordedMsg& m : got)
        s << "    " << Describe(m.hwnd, m.msg, m.mp1, m.mp2) << (m.posted ? " (posted)" : " (sent)") << "\n";
    return ::testing::AssertionFailure() << s.str();
}
