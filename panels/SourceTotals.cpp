// Status line 2: the totals of the source directory and of the selection.
// Kept apart from StatusArea.cpp because it needs the file list's totals.
#include "app/AppState.h"
#include "panels/FileList.h"
#include "panels/StatusArea.h"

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
    MakeSourceText(area, selectedCount, selectedBytes);
    if (!(AppState.stateFlags & FlyOverShown)) area->SetLine2Text(area->lastSourceText);
}
