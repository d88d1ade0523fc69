/*
 * Hands out container records singly from linked runs, offering the same one again until Keep
 * moves on, so a rejected entry's record is simply refilled.
 */
#include "panels/RecordSupply.h"

#include <algorithm>
#include <vector>

namespace {

// Doubling from 100 reaches 25,600, then stops here; the message carries the count as a USHORT,
// which 65,536 would overflow.
constexpr ULONG LargestRun = 32768;

} // namespace

RecordSupply::RecordSupply(HWND container, USHORT recordExtraSize)
    : container(container), recordExtraSize(recordExtraSize), next(nullptr), left(0), run(FindBatchSize) {}

FileRecord* RecordSupply::Next() {
    if (left) return next;
    next = static_cast<FileRecord*>(
        WinSendMsg(container, CM_ALLOCRECORD, MPFROMSHORT(recordExtraSize), MPFROMSHORT(USHORT(run))));
    if (!next) return nullptr;
    left = run;
    run = std::min(run * 2, LargestRun);
    return next;
}

// Needs a record from Next first: at 0, left would wrap.
void RecordSupply::Keep() {
    next = reinterpret_cast<FileRecord*>(next->core.preccNextRecord);
    --left;
}

void RecordSupply::FreeRest() {
    std::vector<PRECORDCORE> rest;
    rest.reserve(left);
    for (; left; --left, next = reinterpret_cast<FileRecord*>(next->core.preccNextRecord)) rest.push_back(&next->core);
    if (!rest.empty()) WinSendMsg(container, CM_FREERECORD, rest.data(), MPFROMSHORT(USHORT(rest.size())));
}
