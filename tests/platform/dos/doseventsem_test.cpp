// Event semaphores: a post wakes every waiter and stays until a reset,
// which answers the posts counted; waits time out; a waited-for semaphore
// cannot be closed.
#include "platform/bseerr.h"
#include "platform/doseventsem.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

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
    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        waiting = true;
        EXPECT_EQ(DosWaitEventSem(hev, SEM_INDEFINITE_WAIT), NO_ERROR);
    });
    while (!waiting) std::this_thread::yield();
    // The flag is set just before the wait begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(DosCloseEventSem(hev), (APIRET)ERROR_SEM_BUSY);
    EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
    waiter.join();
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
}

} // namespace
