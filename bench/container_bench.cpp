// The container with 100,000 records shaped like the file list's: inserted
// in batches of 100 and sorted by name with the program's kind of comparator
// (directories first, then names with A-Z folded), against building and
// sorting a plain vector of the same records; the memory each record costs;
// and scrolling page by page from the top to the bottom.
#include "bench/benchsetup.h"
#include "platform/pmcnr.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRecords = 100000;
// Must divide kRecords exactly: InsertAll fills a whole batch at every step, so 100,000 records
// take 1,000 batches and a remainder would insert too many.
constexpr int kBatch = 100;

// The file list's fields behind the record core.
struct FileFields {
    // Fill points it at the struct's own name, because a CFA_STRING column reads a pointer at its
    // offset, not the characters themselves.
    char* namePtr;
    UCHAR day, month;
    USHORT year;
    UCHAR hour, minute, twoSeconds;
    ULONG size;
    char name[261];
    char fullPath[261];
    ULONG attributes;
    char* detailTextPtr;
    char detailText[25];
};
struct FileRecord {
    // Has to stay the first member: the container hands out RECORDCORE pointers, and
    // CompareRecords and InsertAll cast them straight to FileRecord.
    RECORDCORE core;
    FileFields f;
};
// CM_ALLOCRECORD takes the bytes wanted beyond the plain record core. InsertAll passes this as a
// USHORT, so it must stay below 65,536.
constexpr ULONG kExtra = sizeof(FileRecord) - sizeof(RECORDCORE);

int Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

int CompareFields(const FileFields& x, const FileFields& y) {
    const bool dx = x.attributes & 0x10, dy = y.attributes & 0x10;
    if (dx != dy) return dx ? -1 : 1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(x.name);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(y.name);
    while (*p && Fold(*p) == Fold(*q)) ++p, ++q;
    // The loop also stops at the end of either name, and the terminator folds to 0, so a prefix
    // sorts first: "File1" against "File10" gives 0 - 48. Unsigned bytes keep characters above 127
    // after the ASCII ones.
    return Fold(*p) - Fold(*q);
}

SHORT CompareRecords(PRECORDCORE a, PRECORDCORE b, PVOID) {
    const int d = CompareFields(reinterpret_cast<FileRecord*>(a)->f, reinterpret_cast<FileRecord*>(b)->f);
    return SHORT(d < 0 ? -1 : d > 0 ? 1 : 0);
}

// Record i of the listing: names in a scrambled order, one in ten a directory.
void Fill(FileFields* f, int i) {
    // The unsigned product wraps by definition, so a given i yields the same record in every run,
    // and the remainder fits seven digits. For i = 1, n is 427799: not divisible by 3, 7 or 10,
    // which makes the plain file "File0427799.txt".
    const unsigned n = (unsigned(i) * 2654435761u) % 1000003u;
    std::snprintf(f->name, sizeof f->name, "%s%07u.%s", (n % 3) ? "File" : "data_", n, (n % 7) ? "txt" : "ZIP");
    f->attributes = (n % 10 == 0) ? 0x10 : 0x20;
    std::snprintf(f->fullPath, sizeof f->fullPath, "\\DIR\\%.250s", f->name);
    f->namePtr = f->name;
    f->size = n * 17;
    f->day = 7, f->month = 3, f->year = 95, f->hour = 21, f->minute = 5;
    // The 24 characters and their terminator fill detailText exactly. The text is the same for
    // every record and does not follow its attributes.
    std::memcpy(f->detailText, "-h-a   3-07-95   9:05p  ", 25);
    f->detailTextPtr = f->detailText;
}

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The File Name column is CFA_OWNER, so the container asks its owner about each name first;
    // FALSE says that nothing was drawn.
    if (msg == WM_DRAWITEM) return MRFROMLONG(FALSE); // the container draws the names
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Fixture {
    HAB hab;
    HWND owner, cnr;
    Fixture() {
        hab = WinInitialize(0);
        // The thread needs its message queue before it can create windows.
        WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "CnrBenchOwner", OwnerProc, 0, 0);
        owner = WinCreateWindow(HWND_DESKTOP, "CnrBenchOwner", "", WS_VISIBLE, 0, 0, 600, 700, 0, HWND_TOP, 1, nullptr,
                                nullptr);
        cnr = WinCreateWindow(owner, WC_CONTAINER, "", WS_VISIBLE | CCS_MULTIPLESEL | CCS_READONLY, 0, 0, 600, 700,
                              owner, HWND_TOP, 302, nullptr, nullptr);
        CNRINFO info{};
        info.cb = sizeof info;
        info.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
        WinSendMsg(cnr, CM_SETCNRINFO, &info, MPFROMLONG(CMA_FLWINDOWATTR | CMA_LINESPACING));
        auto* f = static_cast<PFIELDINFO>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(3), nullptr));
        // The loop below moves f along the linked list, so the head is kept for the insert. The 3
        // allocated here, the rows of the table and the count in FIELDINFOINSERT must agree.
        PFIELDINFO first = f;
        const struct {
            ULONG data;
            const char* title;
            ULONG offset;
        } columns[] = {
            {CFA_OWNER | CFA_STRING | CFA_HORZSEPARATOR | CFA_LEFT, "File Name", offsetof(FileRecord, f.namePtr)},
            {CFA_ULONG | CFA_HORZSEPARATOR | CFA_RIGHT, "File Size", offsetof(FileRecord, f.size)},
            {CFA_STRING | CFA_HORZSEPARATOR | CFA_LEFT, "Attrib    Date     Time",
             offsetof(FileRecord, f.detailTextPtr)}};
        for (const auto& c : columns) {
            f->flData = c.data;
            f->flTitle = CFA_LEFT | CFA_FITITLEREADONLY;
            f->pTitleData = const_cast<char*>(c.title);
            f->offStruct = c.offset;
            f = f->pNextFieldInfo;
        }
        FIELDINFOINSERT fi{sizeof fi, reinterpret_cast<PFIELDINFO>(uintptr_t(CMA_FIRST)), TRUE, 3};
        WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, first, &fi);
    }
    // Handles what is queued, paints included, and returns as soon as the queue is empty instead
    // of waiting.
    void Pump() {
        QMSG q;
        while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    }
    // Reaches the container only through WinSendMsg, so a task thread can call it too. The FALSE
    // in RECORDINSERT leaves out the repaint for each batch; the new records show once the list is
    // sorted.
    void InsertAll() {
        RECORDINSERT ins{sizeof ins, reinterpret_cast<PRECORDCORE>(uintptr_t(CMA_END)), nullptr, FALSE, CMO_TOP, 0};
        for (int i = 0; i < kRecords; i += kBatch) {
            auto* r = static_cast<FileRecord*>(
                WinSendMsg(cnr, CM_ALLOCRECORD, MPFROMSHORT(USHORT(kExtra)), MPFROMSHORT(USHORT(kBatch))));
            FileRecord* first = r;
            for (int k = 0; k < kBatch; ++k) {
                Fill(&r->f, i + k);
                // The container keeps these pointers, not copies; they stay valid because the name
                // lies in the record's own memory.
                r->core.pszText = r->core.pszName = r->core.pszTree = r->f.name;
                r->core.flRecordAttr = CRA_RECORDREADONLY | CRA_COLLAPSED;
                r = reinterpret_cast<FileRecord*>(r->core.preccNextRecord);
            }
            ins.cRecordsInsert = kBatch;
            WinSendMsg(cnr, CM_INSERTRECORD, first, &ins);
        }
    }
    void SortAndShow() {
        WinSendMsg(cnr, CM_SORTRECORD, reinterpret_cast<void*>(&CompareRecords), nullptr);
        // The Home key brings the cursor and the view to the first record of the new order, and
        // the pump then puts the painting inside the measured time.
        WinSendMsg(cnr, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_HOME));
        Pump();
    }
    // A count of 0 means all records, and CMA_FREE releases their memory, so record pointers held
    // from before are dead afterwards.
    void RemoveAll() { WinSendMsg(cnr, CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE)); }
};

// Built on first use, by the thread that will then own the windows and must pump their messages.
// The benchmarks share it, so each has to leave it empty for the next.
Fixture& Cnr() {
    static Fixture f;
    return f;
}

size_t HeapInUse() {
    struct mallinfo2 mi = mallinfo2();
    // Large blocks that malloc maps directly are counted only in hblkhd, so both figures are
    // needed.
    return mi.uordblks + mi.hblkhd;
}

void BM_ContainerInsertInBatchesAndSort(benchmark::State& state) {
    Fixture& c = Cnr();
    c.Pump();
    // Memory is measured on one fill before the timed loop, with the records still inserted when
    // the second reading is taken.
    const size_t before = HeapInUse();
    c.InsertAll();
    c.SortAndShow(); // the views' own bookkeeping counts too
    const size_t after = HeapInUse();
    c.RemoveAll();
    for (auto _ : state) {
        c.InsertAll();
        c.SortAndShow();
        state.PauseTiming();
        c.RemoveAll();
        c.Pump();
        state.ResumeTiming();
    }
    state.counters["bytes_per_record"] = double(after - before) / kRecords;
    state.counters["own_bytes_per_record"] = double(sizeof(FileRecord));
    state.counters["limit_per_record"] = 2.0 * sizeof(FileRecord) + 100;
}
BENCHMARK(BM_ContainerInsertInBatchesAndSort)->Unit(benchmark::kMillisecond);

// The same listing filled by a task thread, as after entering a directory:
// every message crosses to the GUI thread, which keeps running its loop.
void BM_ContainerFilledFromATaskThread(benchmark::State& state) {
    Fixture& c = Cnr();
    c.Pump();
    for (auto _ : state) {
        // Set as the task's last act. Until then this thread must keep pumping, since each
        // WinSendMsg of the task waits for it; joining straight away would leave both waiting
        // forever.
        std::atomic<bool> done{false};
        std::thread task([&] {
            HAB h = WinInitialize(0);
            HMQ q = WinCreateMsgQueue(h, 0);
            c.InsertAll();
            WinSendMsg(c.cnr, CM_SORTRECORD, reinterpret_cast<void*>(&CompareRecords), nullptr);
            WinSendMsg(c.cnr, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_HOME));
            WinDestroyMsgQueue(q);
            WinTerminate(h);
            done = true;
        });
        while (!done) c.Pump();
        task.join();
        c.Pump();
        state.PauseTiming();
        c.RemoveAll();
        c.Pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ContainerFilledFromATaskThread)->Unit(benchmark::kMillisecond);

void BM_PlainVectorBuildAndSort(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<FileRecord> records;
        records.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            FileRecord r{};
            Fill(&r.f, i);
            r.core.pszText = r.core.pszName = r.core.pszTree = r.f.name;
            records.push_back(r);
        }
        // Sorts pointers, so the large records stay where they are. They are collected only once
        // the vector is complete, as a reallocation would invalidate them.
        std::vector<FileRecord*> order;
        order.reserve(records.size());
        for (FileRecord& r : records) order.push_back(&r);
        std::stable_sort(order.begin(), order.end(),
                         [](FileRecord* a, FileRecord* b) { return CompareRecords(&a->core, &b->core, nullptr) < 0; });
        benchmark::DoNotOptimize(order.data());
        state.PauseTiming();
        records = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainVectorBuildAndSort)->Unit(benchmark::kMillisecond);

// Page after page down the details view, each painted, from the top until
// the last record shows.
void BM_ScrollTopToBottomByPages(benchmark::State& state) {
    Fixture& c = Cnr();
    c.InsertAll();
    c.SortAndShow();
    PRECORDCORE last = nullptr;
    // Walks the sorted order to its end, leaving in last the record at the bottom of the view.
    for (PRECORDCORE r = nullptr;;) {
        r = static_cast<PRECORDCORE>(
            WinSendMsg(c.cnr, CM_QUERYRECORD, r, MPFROM2SHORT(r ? CMA_NEXT : CMA_FIRST, CMA_ITEMORDER)));
        if (!r) break;
        last = r;
    }
    RECTL view{};
    WinSendMsg(c.cnr, CM_QUERYVIEWPORTRECT, &view, MPFROM2SHORT(CMA_WINDOW, FALSE));
    const LONG page = view.yTop - view.yBottom;
    auto lastShows = [&] {
        QUERYRECORDRECT q{sizeof q, last, FALSE, CMA_TEXT};
        RECTL rect{};
        // Window coordinates grow upwards, so the record shows in full once its lower edge is at
        // or above that of the viewport.
        return LONGFROMMR(WinSendMsg(c.cnr, CM_QUERYRECORDRECT, &rect, &q)) && rect.yBottom >= view.yBottom;
    };
    long pages = 0;
    for (auto _ : state) {
        // A negative distance scrolls up. This one covers 100,000 rows of up to 660 pixels each,
        // so every iteration starts at the top.
        WinSendMsg(c.cnr, CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(-66000000));
        c.Pump();
        pages = 0;
        do {
            WinSendMsg(c.cnr, CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(page));
            // Painting after each scroll keeps the pages from merging into a single repaint.
            c.Pump();
            ++pages;
        } while (!lastShows());
    }
    state.counters["pages"] = double(pages);
    c.RemoveAll();
}
BENCHMARK(BM_ScrollTopToBottomByPages)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform the user has already set. This has to come before the
    // benchmarks run, since the first use of Cnr opens the windows.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    RunBenchmarks(argc, argv);
    return 0;
}
