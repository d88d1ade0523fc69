/*
 * Starts threads through DosCreateThread and checks what they were given: a new thread raises the
 * code in its Request and hands its own id back through the promise, which the tests that start
 * threads wait on before they compare.
 */
#include "platform/bseerr.h"
#include "platform/dosthread.h"

#include <gtest/gtest.h>

#include <future>

namespace {

struct Request {
    std::promise<TID> ran;
    ULONG code = 0;
};

void TaskThread(PVOID arg) {
    auto* request = static_cast<Request*>(arg);
    // Comes before set_value, whose hand-over orders this write before the test's read of code.
    request->code += 1;
    request->ran.set_value(platform::CurrentThreadId());
}

TEST(DosCreateThread, RunsTheProcedureWithTheRequestPointer) {
    Request request;
    request.code = 3;
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, TaskThread, &request, CREATE_READY, 8192), NO_ERROR);
    TID seen = request.ran.get_future().get();
    EXPECT_EQ(request.code, 4u);
    EXPECT_EQ(seen, tid);
    EXPECT_NE(tid, 1u);
    EXPECT_EQ(platform::CurrentThreadId(), 1u);
}

TEST(DosCreateThread, EveryThreadGetsItsOwnTid) {
    Request first, second;
    TID a = 0, b = 0;
    ASSERT_EQ(DosCreateThread(&a, TaskThread, &first, 0, 8192), NO_ERROR);
    ASSERT_EQ(DosCreateThread(&b, TaskThread, &second, 0, 8192), NO_ERROR);
    first.ran.get_future().wait();
    second.ran.get_future().wait();
    EXPECT_NE(a, b);
}

TEST(DosCreateThread, RefusesUnknownFlags) {
    Request request;
    TID tid = 0;
    // No wait follows, since no thread is expected to set the promise.
    EXPECT_EQ(DosCreateThread(&tid, TaskThread, &request, 1, 8192), ERROR_INVALID_PARAMETER);
}

}  // namespace
