/*
 * Checks mutex semaphores in two roles: as nested locks between the threads of one process, and as
 * names by which a second running copy notices the first. The lock tests read owner and count back
 * through Query, and use promises or joins to fix the order in which threads act. The instance
 * tests fork a child that creates the name and reports over a pipe, so the parent tries the same
 * name only after the child has made its attempt. The sandbox is set up before the fork, so both
 * processes work with the same one.
 */
#include "platform/bseerr.h"
#include "platform/dossem.h"
#include "platform/dosthread.h"
#include "tests/support/sandbox.h"

#include <csignal>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char kInstance[] = "\\SEM32\\DOVREL";

struct Owner {
    PID pid;
    TID tid;
    ULONG count;
};

// The fields start at 99, so a zero in the result was written by the call and is not left over
// from the start.
Owner Query(HMTX hmtx) {
    Owner owner{99, 99, 99};
    EXPECT_EQ(DosQueryMutexSem(hmtx, &owner.pid, &owner.tid, &owner.count), NO_ERROR);
    return owner;
}

TEST(DosMutexSem, QueryReportsOwnerAndNestedRequests) {
    HMTX hmtx = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &hmtx, 0, FALSE), NO_ERROR);
    Owner owner = Query(hmtx);
    EXPECT_EQ(owner.pid, 0u);
    EXPECT_EQ(owner.tid, 0u);
    EXPECT_EQ(owner.count, 0u);

    ASSERT_EQ(DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT), NO_ERROR);
    // The owner may ask again without waiting; the request only raises the count, here from 1 to
    // 2.
    ASSERT_EQ(DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN), NO_ERROR);
    owner = Query(hmtx);
    EXPECT_EQ(owner.pid, PID(getpid()));
    EXPECT_EQ(owner.tid, 1u);
    EXPECT_EQ(owner.count, 2u);

    // Two requests need two releases. After the first the count is 1 and closing is refused; after
    // the second nobody owns the semaphore, so a third release fails and closing works.
    EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
    EXPECT_EQ(Query(hmtx).count, 1u);
    EXPECT_EQ(DosCloseMutexSem(hmtx), ERROR_SEM_BUSY);
    EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
    EXPECT_EQ(Query(hmtx).tid, 0u);
    EXPECT_EQ(DosReleaseMutexSem(hmtx), ERROR_NOT_OWNER);
    EXPECT_EQ(DosCloseMutexSem(hmtx), NO_ERROR);
    EXPECT_EQ(DosRequestMutexSem(hmtx, 0), ERROR_INVALID_HANDLE);
}

TEST(DosMutexSem, CreatedOwnedBelongsToTheCreator) {
    HMTX hmtx = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &hmtx, 0, TRUE), NO_ERROR);
    EXPECT_EQ(Query(hmtx).tid, 1u);
    EXPECT_EQ(Query(hmtx).count, 1u);
}

TEST(DosMutexSem, ThreadThatDoesNotOwnItCannotReleaseIt) {
    HMTX scrollLock = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &scrollLock, 0, FALSE), NO_ERROR);
    ASSERT_EQ(DosRequestMutexSem(scrollLock, SEM_IMMEDIATE_RETURN), NO_ERROR);
    APIRET fromTask = NO_ERROR;
    // Joining at once makes the thread's result visible here before it is compared.
    std::thread([&] { fromTask = DosReleaseMutexSem(scrollLock); }).join();
    EXPECT_EQ(fromTask, ERROR_NOT_OWNER);
    Owner owner = Query(scrollLock);
    EXPECT_EQ(owner.tid, 1u);
    EXPECT_EQ(owner.count, 1u);
}

TEST(DosMutexSem, RequestTimesOutWhileAnotherThreadOwnsIt) {
    HMTX hmtx = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &hmtx, 0, FALSE), NO_ERROR);
    // The first promise tells the test that the thread owns the semaphore, the second tells the
    // thread to let go. Without them the owner and the timeouts below would depend on scheduling.
    std::promise<TID> taken;
    std::promise<void> release;
    std::thread task([&] {
        DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT);
        taken.set_value(platform::CurrentThreadId());
        release.get_future().wait();
        DosReleaseMutexSem(hmtx);
    });
    TID taskTid = taken.get_future().get();
    EXPECT_NE(taskTid, 1u);
    EXPECT_EQ(Query(hmtx).tid, taskTid);
    EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    // The thread cannot release before the promise below is set, so the 20 millisecond wait has to
    // run out.
    EXPECT_EQ(DosRequestMutexSem(hmtx, 20), ERROR_TIMEOUT);
    release.set_value();
    // This may start while the thread still owns the semaphore, and then waits for its release.
    EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT), NO_ERROR);
    task.join();
    EXPECT_EQ(Query(hmtx).tid, 1u);
}

TEST(DosMutexSem, WaitingRequestsRunOneAfterAnother) {
    HMTX operationLock = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &operationLock, 0, FALSE), NO_ERROR);
    // Both are plain ints guarded by nothing but the semaphore. If two of the four threads were
    // ever inside together, the increment could reach 2 and stay recorded in most.
    int inside = 0, most = 0;
    std::vector<std::thread> tasks;
    for (int i = 0; i < 4; ++i)
        tasks.emplace_back([&] {
            for (int k = 0; k < 200; ++k) {
                ASSERT_EQ(DosRequestMutexSem(operationLock, SEM_INDEFINITE_WAIT), NO_ERROR);
                most = std::max(most, ++inside);
                --inside;
                ASSERT_EQ(DosReleaseMutexSem(operationLock), NO_ERROR);
            }
        });
    for (auto& task : tasks) task.join();
    EXPECT_EQ(most, 1);
}

TEST(DosMutexSem, NamesNeedTheSem32Prefix) {
    Sandbox box;
    HMTX hmtx = 0;
    EXPECT_EQ(DosCreateMutexSem("DOVREL", &hmtx, 0, FALSE), ERROR_INVALID_NAME);
    EXPECT_EQ(DosCreateMutexSem("\\SEM32\\", &hmtx, 0, FALSE), ERROR_INVALID_NAME);
    EXPECT_EQ(DosCreateMutexSem(kInstance, &hmtx, 0, FALSE), NO_ERROR);
    HMTX again = 0;
    // The same name in lower case, prefix included, counts as a duplicate.
    EXPECT_EQ(DosCreateMutexSem("\\sem32\\dovrel", &again, 0, FALSE), ERROR_DUPLICATE_NAME);
    EXPECT_EQ(DosCloseMutexSem(hmtx), NO_ERROR);
    // Closing the only handle gave the name back, so it can be created again.
    EXPECT_EQ(DosCreateMutexSem(kInstance, &again, 0, FALSE), NO_ERROR);
}

// Starts a program the way a launcher does (fork and exec) and returns once
// the exec has happened: the close-on-exec pipe reads end-of-file then.
pid_t StartProgram() {
    int execed[2];
    if (pipe2(execed, O_CLOEXEC) != 0) _exit(126);
    pid_t program = fork();
    if (program == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execlp("sleep", "sleep", "30", (char*)nullptr);
        _exit(127);
    }
    // The parent's own write end has to go first, or the read below would never see end-of-file.
    close(execed[1]);
    char byte;
    while (read(execed[0], &byte, 1) > 0) {}
    close(execed[0]);
    return program;
}

// Runs a child that creates the instance semaphore, optionally starts a
// program, and then waits to be killed (or ends, when it started one).
// Returns the child's pid and the started program's pid.
std::pair<pid_t, pid_t> StartFirstCopy(bool startsAProgram) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        HMTX hmtx = 0;
        pid_t program = -1;
        if (DosCreateMutexSem(kInstance, &hmtx, 0, FALSE) == NO_ERROR && startsAProgram)
            program = StartProgram();
        else if (startsAProgram)
            program = 0;
        (void)!write(ready[1], &program, sizeof program);
        // The child ends without closing the semaphore, so only the started program is left that
        // could still hold something inherited.
        if (startsAProgram) _exit(0);
        pause();
        _exit(0);
    }
    // With this end closed, a child that dies before reporting gives a short read instead of a
    // hang.
    close(ready[1]);
    pid_t program = 0;
    EXPECT_EQ(read(ready[0], &program, sizeof program), ssize_t(sizeof program));
    EXPECT_NE(program, 0) << "the first copy could not create the semaphore";
    close(ready[0]);
    return {child, program};
}

TEST(InstanceSemaphore, SecondCopySeesTheNameUntilTheFirstIsKilled) {
    Sandbox box;
    pid_t first = StartFirstCopy(false).first;
    HMTX hmtx = 0;
    EXPECT_EQ(DosCreateMutexSem(kInstance, &hmtx, 0, FALSE), ERROR_DUPLICATE_NAME);
    kill(first, SIGKILL);
    // Waiting makes sure the first copy has ended before the name is tried again.
    waitpid(first, nullptr, 0);
    EXPECT_EQ(DosCreateMutexSem(kInstance, &hmtx, 0, FALSE), NO_ERROR);
}

TEST(InstanceSemaphore, ProgramsStartedByTheFirstCopyDoNotKeepTheName) {
    Sandbox box;
    auto [first, program] = StartFirstCopy(true);
    waitpid(first, nullptr, 0);
    // The started program still runs, but holds no claim on the name.
    HMTX hmtx = 0;
    EXPECT_EQ(DosCreateMutexSem(kInstance, &hmtx, 0, FALSE), NO_ERROR);
    // The check matters: kill with pid 0 would signal the test's own process group, and with -1
    // every process it may signal.
    if (program > 0) kill(program, SIGKILL);
}

} // namespace
