// What reading a drag's own data costs in memory: a record is refused by
// its length before anything is made for the items it announces. Every
// allocation of this test's process passes the counting operator new below.
#include "platform/drg/dragdata_p.h"
#include "platform/drg/wire_p.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

std::atomic<size_t> g_largest{0};

void Note(size_t n) {
    size_t seen = g_largest.load();
    while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {}
}

} // namespace

void* operator new(size_t n) {
    Note(n);
    if (void* p = malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }

TEST(DragDataMemory, AShortRecordAnnouncingEveryItemItMayHaveIsRefusedBeforeTheItemsAreMade) {
    DragData d;
    d.link = "/run/user/0/dovrel/link-1";
    d.items.push_back(DragDataItem{0, 3, 0, "Unknown", "<DRM_OS2FILE, DRF_UNKNOWN>", "/data/", "a", "a"});
    std::string bytes = EncodeDragData(d);
    // The item count follows the header, three numbers, the link and two numbers.
    size_t at = kWireHeader + 12 + 2 + d.link.size() + 8;
    bytes[at] = char(0xFF);
    bytes[at + 1] = char(0xFF);

    DragData out;
    g_largest = 0;
    EXPECT_FALSE(DecodeDragData(bytes, &out));
    EXPECT_LT(g_largest.load(), 64 * bytes.size()) << "for a record of " << bytes.size() << " bytes";
}
