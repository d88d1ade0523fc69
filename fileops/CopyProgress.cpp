#include "fileops/CopyProgress.h"

#include "app/AppState.h"
#include "panels/StatusArea.h"
#include "platform/dossysinfo.h"
#include "platform/pmwin.h"

#include <atomic>
#include <cstdio>

namespace {

// The operation shows its progress after this long,
constexpr ULONG QuietMs = 1000;
// and rewrites it at most this often.
constexpr ULONG RefreshMs = 250;
// A file this large takes about a second on its own: its copy is announced.
constexpr ULONGLONG LargeFileBytes = 100ull << 20;

std::atomic<bool> cancelled{false};

ULONG Now() {
    ULONG ms = 0;
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms);
    return ms;
}

void Show(CopyProgress* p, ULONG now) {
    char text[200];
    FormatProgressText(p, text, sizeof text);
    WinSetWindowText(AppState.statusLine2, text);
    p->shownMs = now;
    p->shown = TRUE;
}

} // namespace

void StartProgress(CopyProgress* p, const char* verb, ULONG plannedFiles, ULONGLONG plannedBytes) {
    cancelled = false;
    *p = CopyProgress{verb, plannedFiles, plannedBytes, 0, 0, Now(), 0, FALSE};
}

void ProgressBeforeFile(CopyProgress* p, ULONGLONG bytes) {
    const ULONG now = Now();
    // Started at 5000 ms, nothing shows at 5900; the text can appear at 6000, is held back at 6100
    // and may be rewritten from 6250. A file of 104857600 bytes or more passes both tests at once.
    const bool due = now - p->startMs >= QuietMs || bytes >= LargeFileBytes;
    if (due && (!p->shown || now - p->shownMs >= RefreshMs || bytes >= LargeFileBytes)) Show(p, now);
}

void ProgressDone(CopyProgress* p, ULONG files, ULONGLONG bytes) {
    p->doneFiles += files;
    p->doneBytes += bytes;
}

void FormatProgressText(const CopyProgress* p, char* out, size_t size) {
    // The four texts are used in one call, so each number needs its own buffer.
    char files[ThousandsSize], plannedFiles[ThousandsSize], bytes[ThousandsSize], plannedBytes[ThousandsSize];
    snprintf(out, size, "%s: %s of %s files, %s of %s bytes - Esc cancels", p->verb,
             FormatThousands(p->doneFiles, files), FormatThousands(p->plannedFiles, plannedFiles),
             FormatThousands(p->doneBytes, bytes), FormatThousands(p->plannedBytes, plannedBytes));
}

void CancelCopyMove() { cancelled = true; }

bool CopyMoveCancelled() { return cancelled; }
