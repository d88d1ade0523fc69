/*
 * Starts a planned program as a separate process and reports its end. SpawnChild prepares the
 * standard handles, creates the waiting thread, spawns the child and opens its console; Tell then
 * releases the thread, which waits for the process and notifies the console and the window. The
 * Waiter passes from the starter to that thread, which deletes it. The order matters: the thread
 * comes before the child, and the console before Tell.
 */
#include "platform/bseerr.h"
#include "platform/dos/stdhandles_p.h"
#include "platform/drivemap.h"
#include "platform/pmwin.h"
#include "platform/proc/console_p.h"
#include "platform/proc/spawn_p.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Starts at 1 because 0 stands for no program; atomic, so concurrent starts get different handles.
std::atomic<HAPP> nextApp{1};

// What the thread waiting for one child knows. The thread is made before
// the child, so that a child never lacks one; it learns the process id
// (or that the start failed) afterwards.
struct Waiter {
    std::mutex lock;
    std::condition_variable told;
    bool known = false;
    pid_t pid = -1;
    HAPP happ = 0;
    HWND notify = 0;
    bool console = false;
};

// One number for both kinds of end: exit(3) gives 3, death by signal 15 gives 143.
int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

void* Wait(void* arg) {
    auto* waiter = static_cast<Waiter*>(arg);
    {
        std::unique_lock<std::mutex> guard(waiter->lock);
        waiter->told.wait(guard, [waiter] { return waiter->known; });
    }
    if (waiter->pid > 0) {
        int status = 0;
        while (waitpid(waiter->pid, &status, 0) < 0 && errno == EINTR) {}
        int code = ExitStatus(status);
        // The console gets status and signal apart; the notification below carries the combined
        // code.
        if (waiter->console)
            ConsoleProgramEnded(waiter->happ, WIFEXITED(status) ? code : 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (waiter->notify)
            WinPostMsg(waiter->notify, WM_APPTERMINATENOTIFY, MPFROMLONG(waiter->happ), MPFROMLONG(code));
    }
    delete waiter;
    return nullptr;
}

bool StartWaiter(Waiter* waiter) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Detached, since nobody joins it. If creation fails, the caller still owns the waiter.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    bool started = pthread_create(&thread, &attr, Wait, waiter) == 0;
    pthread_attr_destroy(&attr);
    return started;
}

void Tell(Waiter* waiter, pid_t pid, bool console) {
    std::lock_guard<std::mutex> guard(waiter->lock);
    waiter->pid = pid;
    waiter->console = console;
    waiter->known = true;
    // Notified under the lock: the thread cannot wake fully and delete the waiter before this call
    // is done.
    waiter->told.notify_one();
}

// The child's standard handles: the program's (a file it made them), the
// console's pipe for output and error it did not redirect, /dev/null for
// the rest. Descriptors the caller closes after the start.
struct ChildHandles {
    int fd[3] = {-1, -1, -1};
    int consoleRead = -1;
    ~ChildHandles() {
        for (int d : fd)
            if (d >= 0) close(d);
        if (consoleRead >= 0) close(consoleRead);
    }
};

int PrepareHandles(bool console, ChildHandles* handles) {
    bool redirected[3];
    StdHandlesForChild(handles->fd, redirected);
    if (!console) return 0;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return errno;
    handles->consoleRead = pipeEnds[0];
    for (int i = 1; i <= 2; ++i) {
        if (redirected[i]) continue;
        if (handles->fd[i] >= 0) close(handles->fd[i]);
        // Error gets a duplicate so that the destructor can close each entry on its own.
        handles->fd[i] = i == 1 ? pipeEnds[1] : fcntl(pipeEnds[1], F_DUPFD_CLOEXEC, 3);
    }
    // With output redirected, no entry holds the original write end. Left open here, it would keep
    // the console from ever seeing the end of the output.
    if (redirected[1]) close(pipeEnds[1]);
    return 0;
}

int Spawn(const ChildStart& start, const ChildHandles& handles, pid_t* pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int i = 0; i < 3; ++i) {
        if (handles.fd[i] >= 0)
            posix_spawn_file_actions_adddup2(&actions, handles.fd[i], i);
        else
            posix_spawn_file_actions_addopen(&actions, i, "/dev/null", O_RDWR, 0);
    }
    posix_spawn_file_actions_addchdir_np(&actions, start.directory.c_str());
    // Must follow the dup2 actions, whose sources it closes.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // A child inherits the calling thread's blocked signals and the process's ignored ones; both
    // are reset.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& a : start.plan.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int rc = posix_spawn(pid, start.plan.executable.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

APIRET ApiretOfSpawn(int err) {
    switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;
    }
}

} // namespace

APIRET StartupFolder(PCSZ directory, std::string* host) {
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(directory && *directory ? directory : ".", &path)) return rc;
    *host = path.host;
    return NO_ERROR;
}

APIRET SpawnChild(const ChildStart& start, HAPP* happ, pid_t* pid) {
    bool console = start.plan.console && ConsoleAvailable();
    ChildHandles handles;
    if (int err = PrepareHandles(console, &handles)) return ApiretOfSpawn(err);
    auto* waiter = new Waiter;
    waiter->happ = nextApp++;
    waiter->notify = start.notify;
    if (!StartWaiter(waiter)) {
        delete waiter;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    pid_t child = -1;
    if (int err = Spawn(start, handles, &child)) {
        // No child exists, so -1 lets the thread skip waiting and free the waiter.
        Tell(waiter, -1, false);
        return ApiretOfSpawn(err);
    }
    if (console) {
        // The console is registered before the thread can report the end; a program that ends at
        // once would otherwise leave it at "Running".
        ConsoleOpen(waiter->happ, start.title, start.plan.staysOpen, start.activate, handles.consoleRead);
        handles.consoleRead = -1; // the console owns it now
    }
    *happ = waiter->happ;
    *pid = child;
    // Comes last: from here on the thread may delete the waiter at any moment.
    Tell(waiter, child, console);
    return NO_ERROR;
}
