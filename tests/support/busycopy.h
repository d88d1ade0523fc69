// BusyCopy: while it lives, another thread owns the OperationLock, as a
// running copy or move does, so the commands it refuses say "Please Wait!".
#pragma once

#include <atomic>
#include <thread>

class BusyCopy {
public:
    BusyCopy();
    ~BusyCopy();

private:
    std::atomic<bool> owned_{false}, release_{false};
    std::thread thread_;
};
