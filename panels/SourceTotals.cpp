// Status line 2: the totals of the source directory and of the selection.
// Kept apart from StatusArea.cpp because it needs the file list's totals.
#include "app/AppState.h"
#include "panels/FileList.h"
#include "panels/StatusArea.h"
#include "platform/pmwin.h"

#include <cstring>

namespace {

void MakeSourceText(StatusArea* area, ULONG selectedCount, ULONGLONG selectedBytes) {
    ListingTotals totals = SourceListTotals();
    FormatSourceTotalsText(selectedCount, selectedBytes, totals.count, totals.bytes, area->lastSourceText,
                           sizeof area->lastSourceText);
    AppendNotShownText(SourceListNotShown(), area->lastSourceText, sizeof area->lastSourceText);
}

} // namespace

void ShowSourceTotals(ULONG selectedCount, ULONGLONG selectedBytes) {
    StatusArea* area = AppState.statusArea;
    if (!area) return;
    MakeSourceText(area, selectedCount, selectedBytes);
    area->SetLine2Text(area->lastSourceText);
}

void KeepSourceTotals(ULONG selectedCount, ULONGLONG selectedBytes) {
    StatusArea* area = AppState.statusArea;
    if (!area) return;
    // The pointer may still be on its button after a command wrote the
    // totals over the fly-over text: only a text other than the totals is
    // one to keep.
    char shown[sizeof area->lastSourceText] = "";
    WinQueryWindowText(AppState.statusLine2, sizeof shown, shown);
    const bool flyOver = (AppState.stateFlags & FlyOverShown) && strcmp(shown, area->lastSourceText) != 0;
    MakeSourceText(area, selectedCount, selectedBytes);
    if (!flyOver) area->SetLine2Text(area->lastSourceText);
}
