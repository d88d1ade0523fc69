// Status line 2: the totals of the source directory and of the selection.
// Kept apart from StatusArea.cpp because it needs the file list's totals.
#include "app/AppState.h"
#include "panels/FileList.h"
#include "panels/StatusArea.h"

void ShowSourceTotals(ULONG selectedCount, ULONGLONG selectedBytes) {
    StatusArea* area = AppState.statusArea;
    if (!area) return;
    ListingTotals totals = SourceListTotals();
    FormatSourceTotalsText(selectedCount, selectedBytes, totals.count, totals.bytes, area->lastSourceText,
                           sizeof area->lastSourceText);
    AppendNotShownText(SourceListNotShown(), area->lastSourceText, sizeof area->lastSourceText);
    area->SetLine2Text(area->lastSourceText);
}
