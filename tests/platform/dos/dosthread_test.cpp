/*
 * Starts threads through DosCreateThread and checks the argument, the thread ids and the refusals.
 * A Request travels to the thread by pointer, and its promise is how the test waits for the thread
 * before it reads the result or lets the Request go.
 */
#include "platform/bseerr.h"
#include "platform/dosthread.h"

#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Request {
    std::promise<TID> ran;
    ULONG code = 0;
};

void TaskThread(PVOID arg) {
    auto* request = static_cast<Request*>(arg);
    // The count changes before the promise is set, so a test that has waited on the future reads
    // the new value: 3 becomes 4.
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

void MustNotRun(PVOID) { _exit(3); }

TEST(DosCreateThread, ReportsAThreadTheHostCannotStart) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the address and thread sanitizers need the mappings this test forbids";
#endif
    // The limit on address space holds for the whole process, so it is set in a child that can be
    // thrown away.
    pid_t child = fork();
    if (child == 0) {
        // No new mapping can be made, so no thread stack either.
        rlimit none{0, 0};
        setrlimit(RLIMIT_AS, &none);
        TID tid = 0;
        APIRET rc = DosCreateThread(&tid, MustNotRun, nullptr, CREATE_READY, 8192);
        // Gives a thread that started after all the time to reach MustNotRun, which would end the
        // child with 3 instead of 0.
        DosSleep(50);
        _exit(rc == ERROR_NOT_ENOUGH_MEMORY ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DosCreateThread, RefusesUnknownFlags) {
    Request request;
    TID tid = 0;
    EXPECT_EQ(DosCreateThread(&tid, TaskThread, &request, 1, 8192), ERROR_INVALID_PARAMETER);
}

} // namespace
