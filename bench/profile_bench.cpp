// Cost of the profile at the program's close: about 100 keys written to a
// private profile and one close (one atomic file replacement), and of a
// write-through write to the user profile.
#include "platform/profile.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct TempDrive {
    TempDrive() {
        char tmpl[] = "/tmp/dovrel-bench-XXXXXX";
        root = mkdtemp(tmpl);
        setenv("DOVREL_DRIVES", ("C=" + root).c_str(), 1);
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        if (chdir(root.c_str()) != 0) abort();
    }
    ~TempDrive() { std::filesystem::remove_all(root); }
    std::string root;
};

TempDrive& Drive() {
    static TempDrive drive;
    return drive;
}

void BM_StoreHundredKeysAndClose(benchmark::State& state) {
    Drive();
    std::string value(200, 'x');
    for (auto _ : state) {
        HINI hini = PrfOpenProfile(0, "Dovrel.ini");
        for (int k = 0; k < 100; ++k)
            PrfWriteProfileString(hini, "Dovrel.exe", ("Key" + std::to_string(k)).c_str(), value.c_str());
        PrfCloseProfile(hini);
    }
}
BENCHMARK(BM_StoreHundredKeysAndClose)->Unit(benchmark::kMillisecond);

void BM_QueryText(benchmark::State& state) {
    Drive();
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    PrfWriteProfileString(hini, "Dovrel.exe", "EdName", "EPM.EXE");
    PrfCloseProfile(hini);
    hini = PrfOpenProfile(0, "Dovrel.ini"); // clean: every query checks the file
    char buffer[261];
    for (auto _ : state)
        benchmark::DoNotOptimize(PrfQueryProfileString(hini, "Dovrel.exe", "EdName", nullptr, buffer, sizeof buffer));
    PrfCloseProfile(hini);
}
BENCHMARK(BM_QueryText)->Unit(benchmark::kMicrosecond);

void BM_UserProfileWrite(benchmark::State& state) {
    Drive();
    for (auto _ : state) PrfWriteProfileString(HINI_USERPROFILE, "Dovrel", "Position", "0123456789abcdef");
}
BENCHMARK(BM_UserProfileWrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
