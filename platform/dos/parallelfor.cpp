#include "platform/dos/parallelfor_p.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

const size_t kSmallLoop = 16;
const int kSpins = 20000; // about 0.1 ms

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// A child of fork() has none of the helper threads.
std::atomic<bool> forkedChild{false};

} // namespace

// One loop. Helpers that wake late find every index taken and leave; the
// caller waits only for indices that were actually taken.
struct ParallelJob {
    const std::function<void(size_t)>* body;
    size_t count;
    std::atomic<size_t> next{0};
    std::atomic<size_t> finished{0};
    std::mutex mutex;
    std::condition_variable done;
};

namespace {

using Job = ParallelJob;

void Work(Job& job) {
    for (size_t i; (i = job.next.fetch_add(1)) < job.count;) {
        (*job.body)(i);
        if (job.finished.fetch_add(1) + 1 == job.count) {
            std::lock_guard<std::mutex> lock(job.mutex);
            job.done.notify_all();
        }
    }
}

class Pool {
public:
    Pool() {
        pthread_atfork(nullptr, nullptr, [] { forkedChild.store(true); });
        cpu_set_t usable;
        unsigned cores = sched_getaffinity(0, sizeof usable, &usable) == 0 ? static_cast<unsigned>(CPU_COUNT(&usable))
                                                                           : std::thread::hardware_concurrency();
        helpers_ = cores > 1 ? std::min(cores - 1, 3u) : 0;
        for (unsigned i = 0; i < helpers_; ++i) std::thread([this] { Serve(); }).detach();
    }

    // Hands a loop to the helpers; null when they cannot take it, and the
    // caller then runs it alone.
    std::shared_ptr<Job> Begin(size_t n, const std::function<void(size_t)>& body) {
        if (helpers_ == 0 || forkedChild.load() || !runMutex_.try_lock()) return nullptr;
        auto job = std::make_shared<Job>();
        job->body = &body;
        job->count = n;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            current_ = job;
            ++generation_;
            published_.store(generation_, std::memory_order_release);
        }
        wake_.notify_all();
        return job;
    }

    // The caller takes what is left and waits for the helpers' part.
    void End(Job& job) {
        Work(job);
        {
            std::unique_lock<std::mutex> lock(job.mutex);
            job.done.wait(lock, [&job] { return job.finished.load() == job.count; });
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            current_.reset();
        }
        runMutex_.unlock();
    }

private:
    void Serve() {
        unsigned long seen = 0;
        for (;;) {
            std::shared_ptr<Job> job;
            // A listing hands out batches in quick succession: wait a little
            // awake before sleeping, as waking up costs as much as a batch.
            for (int spin = 0; spin < kSpins && published_.load(std::memory_order_acquire) == seen; ++spin) Relax();
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
                job = current_;
            }
            if (job) Work(*job);
        }
    }

    std::mutex runMutex_; // one loop at a time, held from Begin to End
    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<Job> current_;
    unsigned helpers_ = 0;
    unsigned long generation_ = 0;
    std::atomic<unsigned long> published_{0}; // generation_, read without the lock
};

Pool& ThePool() {
    static Pool* pool = new Pool; // lives as long as the process
    return *pool;
}

} // namespace

void ParallelFor(size_t n, const std::function<void(size_t)>& body) {
    if (n >= kSmallLoop)
        if (std::shared_ptr<Job> job = ThePool().Begin(n, body)) {
            ThePool().End(*job);
            return;
        }
    for (size_t i = 0; i < n; ++i) body(i);
}

void ParallelLoop::Start(size_t n, std::function<void(size_t)> body) {
    Finish();
    body_ = std::move(body);
    count_ = n;
    running_ = true;
    job_ = n >= kSmallLoop ? ThePool().Begin(n, body_) : nullptr;
}

void ParallelLoop::Finish() {
    if (!running_) return;
    running_ = false;
    if (job_)
        ThePool().End(*job_);
    else
        for (size_t i = 0; i < count_; ++i) body_(i);
    job_.reset();
}
