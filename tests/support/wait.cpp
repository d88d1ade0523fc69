/*
 * Looks before the first step, so an event already there costs no waiting; the limit is checked
 * only between steps, so a long step can overrun it.
 */
#include "tests/support/wait.h"

bool WaitUntil(const std::function<bool()>& cond, const std::function<void()>& step) {
    const auto giveUp = std::chrono::steady_clock::now() + WaitLimit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        step();
    }
    return true;
}
