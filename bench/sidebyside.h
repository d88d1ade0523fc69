// A figure beside its floor in one run: every iteration runs the floor (the
// plain system calls, or the system's own tool) and then the code measured,
// so that both see the same load on a busy machine. The iteration time is
// the measured code's; the counters give the floor's mean time and the ratio
// of the two sums. Register such benchmarks with UseManualTime().
#pragma once

#include <benchmark/benchmark.h>
#include <chrono>

template <typename Floor, typename Measured>
void SideBySide(benchmark::State& state, Floor floor, Measured measured) {
    using Clock = std::chrono::steady_clock;
    double floorSeconds = 0, measuredSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        floor();
        const auto between = Clock::now();
        measured();
        const auto end = Clock::now();
        const double took = std::chrono::duration<double>(end - between).count();
        floorSeconds += std::chrono::duration<double>(between - start).count();
        measuredSeconds += took;
        state.SetIterationTime(took);
    }
    if (state.iterations() == 0 || floorSeconds <= 0) return;
    state.counters["floor_ms"] = 1000 * floorSeconds / double(state.iterations());
    state.counters["ratio"] = measuredSeconds / floorSeconds;
}
