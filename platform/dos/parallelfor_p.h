// Internal: runs a loop body over [0, n) on the calling thread and a few
// long-lived helper threads. Directory listings use it to stat entries and
// read their attributes in parallel: each is one blocking system call with a
// name lookup, and on a large directory they are most of the time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// Returns when body has run for every index. Small loops, a machine with
// one processor, or a pool already busy with another caller's loop run on
// the calling thread alone.
void ParallelFor(size_t n, const std::function<void(size_t)>& body);

struct ParallelJob;

// A loop that the helper threads start on while the caller goes on with
// other work: a search examines the next entries of a directory while its
// caller takes in the last ones. Finish runs on the calling thread what the
// helpers have not taken and returns when every index is done. Without
// free helpers (one processor, the pool busy) Finish runs the whole loop.
class ParallelLoop {
public:
    ParallelLoop() = default;
    ParallelLoop(const ParallelLoop&) = delete;
    ParallelLoop& operator=(const ParallelLoop&) = delete;
    ~ParallelLoop() { Finish(); }

    void Start(size_t n, std::function<void(size_t)> body);
    void Finish();
    bool Running() const { return running_; }

private:
    std::function<void(size_t)> body_;
    std::shared_ptr<ParallelJob> job_; // null when the caller runs the loop alone
    size_t count_ = 0;
    bool running_ = false;
};
