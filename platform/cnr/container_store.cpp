// The container's record storage: the records of one allocation in one
// block, each slot a CnrNode followed by the record, and the lookup that
// tells a record of this container from any other pointer.
#include "platform/cnr/container_p.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

struct CnrRun {
    char* base;    // the first slot
    size_t stride; // bytes from one slot to the next
    ULONG slotCount;
    ULONG allocated; // slotCount whose record is not yet freed
};

namespace {

// Blocks this large ask the kernel for huge pages: a listing of 100,000
// records then takes a few dozen page faults rather than twenty thousand.
constexpr size_t kHugePage = size_t(2) << 20;

size_t SlotSize(size_t recordSize) {
    const size_t align = alignof(std::max_align_t);
    return (kCnrNodeSize + recordSize + align - 1) & ~(align - 1);
}

void AdviseHugePages(char* block, size_t bytes) {
    if (bytes < 2 * kHugePage) return;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

RECORDCORE* CnrStoreAllocate(CnrState* s, ULONG count, size_t recordSize) {
    if (count == 0) return nullptr;
    const size_t stride = SlotSize(recordSize);
    auto* block = static_cast<char*>(std::calloc(count, stride));
    if (!block) return nullptr;
    AdviseHugePages(block, count * stride);
    auto* run = new (std::nothrow) CnrRun{block, stride, count, count};
    if (!run) {
        std::free(block);
        return nullptr;
    }
    s->runs.emplace(reinterpret_cast<uintptr_t>(block), run);
    RECORDCORE* previous = nullptr;
    for (ULONG i = count; i-- > 0;) {
        CnrNode* node = new (block + i * stride) CnrNode;
        node->run = run;
        node->allocated = true;
        RECORDCORE* r = node->Record();
        r->preccNextRecord = previous;
        previous = r;
    }
    return previous;
}

void CnrStoreFree(CnrState* s, CnrNode* node) {
    CnrRun* run = node->run;
    // The slot stays, marked as freed, until its block goes.
    std::vector<CnrNode*>().swap(node->children);
    node->allocated = false;
    if (--run->allocated) return;
    s->runs.erase(reinterpret_cast<uintptr_t>(run->base));
    std::free(run->base);
    delete run;
}

CnrNode* CnrStoreFind(const CnrState* s, const RECORDCORE* record) {
    const auto at = reinterpret_cast<uintptr_t>(record);
    auto it = s->runs.upper_bound(at);
    if (it == s->runs.begin()) return nullptr;
    const CnrRun* run = (--it)->second;
    const uintptr_t offset = at - reinterpret_cast<uintptr_t>(run->base);
    if (offset < kCnrNodeSize || (offset - kCnrNodeSize) % run->stride != 0 ||
        (offset - kCnrNodeSize) / run->stride >= run->slotCount)
        return nullptr;
    CnrNode* node = CnrNode::Of(record);
    return node->allocated ? node : nullptr;
}
