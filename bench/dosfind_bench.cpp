// Listing 100,000 entries: DosFindFirst/Next in batches of 100 against a
// plain getdents64 + fstatat loop over the same directory. The second
// directory's files each carry the attribute blob a share writes, and its
// floor reads that blob beside the stat of every entry.
#include "bench/benchsetup.h"
#include "bench/plainloop.h"
#include "platform/dosfind.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// main fills LIST and BLOBS with the same names and sizes, and only the files in BLOBS get the
// attribute blob. Each folder is then listed by PlainLoop through its host path and by
// FindFirstNext through drive C:, which DOVREL_DRIVES maps to the same place. Both add up file
// sizes so that the entries are really read, and report how many they met in the "entries"
// counter.
const int kEntries = 100000;
std::string root;

// getxattrat (Linux 6.13): the blob relative to the directory, as the layer
// reads it where the host has the call.
const long kSysGetxattrat = 464;
// Handed to the kernel as it lies in memory together with its size, so the order and widths of the
// fields must stay: 8 + 4 + 4 = 16 bytes.
struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

void PlainLoop(benchmark::State& state, const char* folder, bool readBlob) {
    std::string dir = root + "/C/" + folder;
    // Aligned because the directory records are read in place through a LinuxDirent64 pointer.
    alignas(8) static char buffer[32768];
    for (auto _ : state) {
        // Opened anew in each iteration, since a descriptor that has been read to the end would
        // give no more entries.
        int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        long count = 0;
        unsigned long long bytes = 0;
        for (;;) {
            long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            // Zero marks the end of the directory and a negative value an error; either ends the
            // listing.
            if (n <= 0) break;
            for (long pos = 0; pos < n;) {
                auto* entry = reinterpret_cast<LinuxDirent64*>(buffer + pos);
                // Records vary in length with the name, so the step comes from the record itself;
                // entry still points at the current one.
                pos += entry->d_reclen;
                struct stat st;
                if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    bytes += st.st_size;
                    ++count;
                }
                // The generated names start with "file", so this passes over just "." and "..",
                // which were given no blob. They are still counted above when their stat succeeds.
                if (readBlob && entry->d_name[0] != '.') {
                    char value[256];
                    XattrArgs args = {reinterpret_cast<uintptr_t>(value), sizeof value, 0};
                    // The comparison adds 1 for a blob that was read and 0 for a failed call. On a
                    // kernel without the call nothing is read, and the loop is no longer a floor
                    // for the blob case.
                    bytes += syscall(kSysGetxattrat, fd, entry->d_name, AT_SYMLINK_NOFOLLOW, "user.DOSATTRIB", &args,
                                     sizeof args) > 0;
                }
            }
        }
        close(fd);
        benchmark::DoNotOptimize(bytes);
        state.counters["entries"] = static_cast<double>(count);
    }
}

void FindFirstNext(benchmark::State& state, const char* pattern) {
    // Room for 100 records of full size, so a batch is limited by the count and not by the space.
    std::vector<char> buffer(100 * sizeof(FILEFINDBUF3));
    for (auto _ : state) {
        // HDIR_CREATE asks DosFindFirst for a new search handle, which it stores back into dir for
        // the calls below.
        HDIR dir = HDIR_CREATE;
        ULONG count = 100;
        long total = 0;
        unsigned long long bytes = 0;
        APIRET rc = DosFindFirst(pattern, &dir, 0x37, buffer.data(), buffer.size(), &count, FIL_STANDARD);
        // Any nonzero code ends the loop, the normal end of the entries as well as an error, so a
        // listing cut short shows only in the "entries" counter.
        while (rc == 0) {
            const char* at = buffer.data();
            for (ULONG i = 0; i < count; ++i) {
                auto* entry = reinterpret_cast<const FILEFINDBUF3*>(at);
                bytes += entry->cbFile;
                // Steps by the offset stored in the record. The loop is bounded by count, so the
                // last record's offset is never followed to another entry.
                at += entry->oNextEntryOffset;
            }
            total += count;
            // count carries the request in and the number returned out, so it must be reset; after
            // a short batch of 40, the next call would otherwise ask for 40.
            count = 100;
            rc = DosFindNext(dir, buffer.data(), buffer.size(), &count);
        }
        DosFindClose(dir);
        benchmark::DoNotOptimize(bytes);
        state.counters["entries"] = static_cast<double>(total);
    }
}

BENCHMARK_CAPTURE(PlainLoop, Plain, "LIST", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FindFirstNext, Plain, "C:\\LIST\\*.*")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PlainLoop, SambaBlobs, "BLOBS", true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FindFirstNext, SambaBlobs, "C:\\BLOBS\\*.*")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    // Version 5 with an empty leading string: hidden and archived, and a
    // creation time, as a share writes it by default.
    const unsigned char blob[] = {0,    0, 5, 0, 5, 0,    0,    0,    0x11, 0,    0,    0,
                                  0x22, 0, 0, 0, 0, 0x80, 0x3e, 0xd5, 0xde, 0xb1, 0x9d, 0x01};
    for (const char* folder : {"LIST", "BLOBS"}) {
        std::filesystem::create_directories(root + "/C/" + folder);
        for (int i = 0; i < kEntries; ++i) {
            char name[96];
            snprintf(name, sizeof name, "%s/C/%s/file%06d.txt", root.c_str(), folder, i);
            int fd = open(name, O_CREAT | O_WRONLY, 0644);
            // Every tenth file holds the first 16 bytes of its own path and the others are empty:
            // 10,000 files of 16 bytes, 160,000 bytes in each folder.
            if (i % 10 == 0 && write(fd, name, 16) < 0) return 1;
            // The first letter picks out BLOBS. A file system that refuses user attributes ends
            // the program here, before anything is measured.
            if (folder[0] == 'B' && fsetxattr(fd, "user.DOSATTRIB", blob, sizeof blob, 0) != 0) return 1;
            close(fd);
        }
    }
    setenv("DOVREL_DRIVES", ("C=" + root + "/C").c_str(), 1);
    RunBenchmarks(argc, argv);
    std::filesystem::remove_all(root);
    return 0;
}
