// Waiting for an event in a test: a look at it, a step between looks (the
// messages run, a short sleep), until it comes or the wait is given up.
#pragma once

#include <chrono>
#include <functional>

// How long a test waits for an event before it counts it as not coming. A
// passing test never waits this long, so the limit is far beyond what any
// step takes on a busy two-core machine shared with a build.
constexpr std::chrono::seconds WaitLimit{30};

// Answers whether cond came true, calling step between its looks, until
// WaitLimit has passed.
bool WaitUntil(const std::function<bool()>& cond, const std::function<void()>& step);
