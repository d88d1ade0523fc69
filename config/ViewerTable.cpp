// The built-in viewer table and the conversion of the older viewer slots.
#include "config/ViewerTable.h"

#include "app/AppState.h"

#include <algorithm>
#include <cstring>

namespace {

struct DefaultEntry {
    const char* extension;
    const char* viewer;
};

// Types and programs are both built from these rows, so entry i of one array belongs to entry i of
// the other. Row 0 is the entry that DeleteViewerEntry refuses to remove.
constexpr DefaultEntry Defaults[DefaultViewerEntries] = {
    {"<none>", "<epm>"}, {"DOC", "<epm>"},    {"ICO", "ICONEDIT.EXE"}, {"GIF", "IB.EXE"}, {"BMP", "IB.EXE"},
    {"PCX", "IB.EXE"},   {"TIF", "IB.EXE"},   {"AVI", "VB.EXE"},       {"WAV", "AB.EXE"}, {"JPG", "IB.EXE"},
    {"MPG", "VB.EXE"},   {"INF", "VIEW.EXE"}, {"SND", "AB.EXE"},
};

// Text, NUL, then blanks to the end of the slot.
void FillSlot(char* slot, ULONG size, const char* text) {
    // The text must be shorter than size, as its length is not checked here; the built-in texts
    // are the only ones passed. "DOC" becomes D, O, C, NUL and then blanks.
    memset(slot, ' ', size);
    size_t length = strlen(text);
    memcpy(slot, text, length);
    slot[length] = '\0';
}

// A text into a slot: at most size - 1 bytes, NULs after it.
void PutSlot(char* slot, ULONG size, const char* text) {
    memset(slot, 0, size);
    // The last byte is never written after the clearing, so even a text that is cut ends with a
    // NUL.
    memcpy(slot, text, strnlen(text, size - 1));
}

void CopySlot(const char* slot, ULONG size, char* out) {
    // Stops at the first NUL, or at size - 1 if the slot has none, so out needs size bytes at
    // most.
    size_t length = strnlen(slot, size - 1);
    memcpy(out, slot, length);
    out[length] = '\0';
}

// A new array of count slots of size and the byte that follows them, the
// first kept slots copied from old.
char* Resized(const char* old, ULONG size, ULONG count, ULONG kept) {
    // The empty parentheses zero the array, which makes added slots empty texts and the byte after
    // the last slot a NUL.
    char* table = new char[count * size + 1]();
    if (old) memcpy(table, old, std::min(count, kept) * size);
    return table;
}

// The member pointer picks the column, so one loop serves both arrays. The caller owns the result
// and frees it with delete[].
char* NewSlots(ULONG size, const char* DefaultEntry::*field) {
    char* table = new char[DefaultViewerEntries * size + 1]();
    for (ULONG i = 0; i < DefaultViewerEntries; ++i) FillSlot(table + i * size, size, Defaults[i].*field);
    return table;
}

} // namespace

char* NewDefaultViewerTypes() { return NewSlots(ViewerTypeSlot, &DefaultEntry::extension); }

char* NewDefaultViewerPrograms() { return NewSlots(ViewerSlot, &DefaultEntry::viewer); }

char* ConvertViewerNames(const char* old, ULONG length) {
    // A remainder shorter than a whole old slot is dropped. Each old slot is copied to the start
    // of a wider one, whose other bytes stay NUL.
    ULONG count = length / OldViewerSlot;
    char* table = new char[count * ViewerSlot + 1]();
    for (ULONG i = 0; i < count; ++i) memcpy(table + i * ViewerSlot, old + i * OldViewerSlot, OldViewerSlot);
    return table;
}

// The count comes from the length of the types alone. The programs array has no length of its own
// and must hold as many slots.
ULONG ViewerCount() { return AppState.viewerTypes ? ViewerEntries(AppState.viewerTypesLength) : 0; }

void QueryViewerExtension(ULONG entry, char out[ViewerTypeSlot]) {
    out[0] = '\0';
    if (entry < ViewerCount()) CopySlot(AppState.viewerTypes + entry * ViewerTypeSlot, ViewerTypeSlot, out);
}

void QueryViewerProgram(ULONG entry, char out[ViewerSlot]) {
    out[0] = '\0';
    if (entry < ViewerCount() && AppState.viewerPrograms)
        CopySlot(AppState.viewerPrograms + entry * ViewerSlot, ViewerSlot, out);
}

void SetViewerProgram(ULONG entry, PCSZ viewer) {
    if (entry < ViewerCount() && AppState.viewerPrograms)
        PutSlot(AppState.viewerPrograms + entry * ViewerSlot, ViewerSlot, viewer);
}

ULONG AppendViewerEntry(PCSZ extension) {
    ULONG n = ViewerCount();
    // Both new arrays are complete before the old ones are freed, since Resized copies from them.
    // The added viewer slot stays empty until SetViewerProgram fills it.
    char* types = Resized(AppState.viewerTypes, ViewerTypeSlot, n + 1, n);
    char* viewers = Resized(AppState.viewerPrograms, ViewerSlot, n + 1, n);
    PutSlot(types + n * ViewerTypeSlot, ViewerTypeSlot, extension);
    delete[] AppState.viewerTypes;
    delete[] AppState.viewerPrograms;
    AppState.viewerTypes = types;
    AppState.viewerPrograms = viewers;
    AppState.viewerTypesLength = (n + 1) * ViewerTypeSlot;
    // The old count is the index of the new entry.
    return n;
}

bool DeleteViewerEntry(ULONG entry) {
    ULONG n = ViewerCount();
    if (entry == 0 || entry >= n) return false;
    auto close = [entry, n](char* table, ULONG size) {
        // With 5 entries and entry 2 deleted, slots 3 and 4 move down to 2 and 3, and slot 4 is
        // cleared. Source and target overlap, hence memmove.
        memmove(table + entry * size, table + (entry + 1) * size, (n - entry - 1) * size);
        memset(table + (n - 1) * size, 0, size);
    };
    close(AppState.viewerTypes, ViewerTypeSlot);
    if (AppState.viewerPrograms) close(AppState.viewerPrograms, ViewerSlot);
    // The arrays keep their size; only the length shrinks. Entries behind the deleted one now have
    // an index one lower, so numbers held elsewhere must be fetched again.
    AppState.viewerTypesLength = (n - 1) * ViewerTypeSlot;
    return true;
}
