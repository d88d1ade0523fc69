// One batch of directory-search entries into a container's records, as the
// tree fills each level: a record is allocated for each entry,
// fill accepts or rejects it, the accepted records are inserted with
// `insert` (its count set here) and the rest freed again.
#pragma once

#include "panels/FileList.h"
#include "platform/pmcnr.h"

template <typename Fill>
void InsertSearchBatch(HWND container, USHORT recordExtraSize, PFILEFINDBUF3 entries, ULONG count, RECORDINSERT* insert,
                       Fill fill) {
    auto* first = static_cast<FileRecord*>(
        WinSendMsg(container, CM_ALLOCRECORD, MPFROMSHORT(recordExtraSize), MPFROMSHORT(USHORT(count))));
    if (!first) return;
    auto next = [](FileRecord* r) { return reinterpret_cast<FileRecord*>(r->core.preccNextRecord); };
    FileRecord* record = first;
    ULONG accepted = 0;
    PFILEFINDBUF3 entry = entries;
    for (ULONG i = 0; i < count; ++i) {
        if (fill(record, entry)) {
            ++accepted;
            record = next(record);
        }
        entry = reinterpret_cast<PFILEFINDBUF3>(reinterpret_cast<char*>(entry) + entry->oNextEntryOffset);
    }
    if (accepted) {
        insert->cRecordsInsert = accepted;
        WinSendMsg(container, CM_INSERTRECORD, first, insert);
    }
    // The records the rejected entries left over are not kept.
    PRECORDCORE spare[FindBatchSize];
    ULONG spares = 0;
    for (; record && spares < count - accepted; record = next(record)) spare[spares++] = &record->core;
    if (spares) WinSendMsg(container, CM_FREERECORD, spare, MPFROMSHORT(USHORT(spares)));
}
