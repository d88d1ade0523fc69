// Event semaphores: a post wakes every waiter and stays until a reset,
// which answers the posts counted; waits time out; a waited-for semaphore
// cannot be closed.
#include "platform/bseerr.h"
#include "platform/doseventsem.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Whether a thread of this process sleeps in the kernel, as its state in
// /proc says ('S' after the command name in parentheses).
bool SleepsInTheKernel(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

TEST(DosEventSem, APostWakesEveryWaiterAndStaysUntilReset) {
    HEV hev = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            EXPECT_EQ(DosWaitEventSem(hev, SEM_INDEFINITE_WAIT), NO_ERROR);
            ++woken;
        });
    EXPECT_EQ(DosWaitEventSem(hev, 20), (APIRET)ERROR_TIMEOUT);
    EXPECT_EQ(woken.load(), 0);
    EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(woken.load(), 3);
    EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosPostEventSem(hev), (APIRET)ERROR_ALREADY_POSTED);
    ULONG posts = 0;
    EXPECT_EQ(DosResetEventSem(hev, &posts), NO_ERROR);
    EXPECT_EQ(posts, 2u);
    EXPECT_EQ(DosResetEventSem(hev, &posts), (APIRET)ERROR_ALREADY_RESET);
    EXPECT_EQ(posts, 0u);
    EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), (APIRET)ERROR_TIMEOUT);
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
    EXPECT_EQ(DosPostEventSem(hev), (APIRET)ERROR_INVALID_HANDLE);
}

TEST(DosEventSem, StartsPostedWhenAskedAndRefusesANameAndABusyClose) {
    HEV hev = 0;
    EXPECT_EQ(DosCreateEventSem("\\SEM32\\EVENT", &hev, 0, FALSE), (APIRET)ERROR_INVALID_NAME);
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, TRUE), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), NO_ERROR);
    ASSERT_EQ(DosResetEventSem(hev, nullptr), NO_ERROR);
    std::atomic<pid_t> waiterThread{0};
    std::thread waiter([&] {
        waiterThread = gettid();
        EXPECT_EQ(DosWaitEventSem(hev, SEM_INDEFINITE_WAIT), NO_ERROR);
    });
    while (waiterThread == 0) std::this_thread::yield();
    // The waiter's only sleep is the wait itself (no lock it takes on the way
    // is held here), so once it sleeps it is counted as waiting; a fixed
    // pause instead let a loaded machine close the semaphore before the wait
    // began, and the waiter then waited forever.
    while (!SleepsInTheKernel(waiterThread)) std::this_thread::yield();
    EXPECT_EQ(DosCloseEventSem(hev), (APIRET)ERROR_SEM_BUSY);
    EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
    waiter.join();
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
}

} // namespace
