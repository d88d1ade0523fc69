// The built-in viewer table and the conversion of the older viewer slots.
#include "config/ViewerTable.h"

#include <cstring>

namespace {

struct DefaultEntry {
    const char* extension;
    const char* viewer;
};

constexpr DefaultEntry Defaults[DefaultViewerEntries] = {
    {"<none>", "<epm>"}, {"DOC", "<epm>"},    {"ICO", "ICONEDIT.EXE"}, {"GIF", "IB.EXE"}, {"BMP", "IB.EXE"},
    {"PCX", "IB.EXE"},   {"TIF", "IB.EXE"},   {"AVI", "VB.EXE"},       {"WAV", "AB.EXE"}, {"JPG", "IB.EXE"},
    {"MPG", "VB.EXE"},   {"INF", "VIEW.EXE"}, {"SND", "AB.EXE"},
};

// Text, NUL, then blanks to the end of the slot.
void FillSlot(char* slot, ULONG size, const char* text) {
    memset(slot, ' ', size);
    size_t length = strlen(text);
    memcpy(slot, text, length);
    slot[length] = '\0';
}

char* NewSlots(ULONG size, const char* DefaultEntry::*field) {
    char* table = new char[DefaultViewerEntries * size + 1]();
    for (ULONG i = 0; i < DefaultViewerEntries; ++i) FillSlot(table + i * size, size, Defaults[i].*field);
    return table;
}

} // namespace

char* NewDefaultViewerTypes() { return NewSlots(ViewerTypeSlot, &DefaultEntry::extension); }

char* NewDefaultViewerPrograms() { return NewSlots(ViewerSlot, &DefaultEntry::viewer); }

char* ConvertViewerNames(const char* old, ULONG length) {
    ULONG count = length / OldViewerSlot;
    char* table = new char[count * ViewerSlot + 1]();
    for (ULONG i = 0; i < count; ++i) memcpy(table + i * ViewerSlot, old + i * OldViewerSlot, OldViewerSlot);
    return table;
}
