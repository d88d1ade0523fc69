#include "fileops/CopyProgress.h"

#include "fileops/DirectoryListing.h"
#include "panels/StatusArea.h"
#include "platform/dossysinfo.h"
#include "platform/pmwin.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

bool IsTree(const SnapshotEntry& e) { return (e.attributes & FILE_DIRECTORY) && !(e.attributes & FILE_LINK); }

// Adds the files below a directory (full path) to the planned totals.
void PlanTree(CopyProgress* p, const std::string& top, char* buffer) {
    std::vector<std::string> pending{top};
    while (!pending.empty()) {
        const std::string directory = std::move(pending.back());
        pending.pop_back();
        ListDirectory(directory.c_str(), buffer, [&](const FILEFINDBUFID& e) {
            if ((e.attrFile & FILE_DIRECTORY) && !(e.attrFile & FILE_LINK)) {
                pending.push_back(directory + (directory.back() == '\\' ? "" : "\\") + e.achName);
            } else {
                ++p->plannedFiles;
                p->plannedBytes += e.cbFile;
            }
            return true;
        });
    }
}

void Show(CopyProgress* p, ULONG now) {
    char text[200];
    FormatProgressText(p, text, sizeof text);
    WinSetWindowText(AppState.statusLine2, text);
    p->shownMs = now;
    p->shown = TRUE;
}

} // namespace

void PlanProgress(CopyProgress* p, const SelectionSnapshot* s, USHORT operation) {
    cancelled = false;
    *p = CopyProgress{operation == 1 ? "Copying" : "Moving", 0, 0, 0, 0, Now(), 0, FALSE};
    std::unique_ptr<char[]> buffer;
    for (ULONG i = 0; i < s->count; ++i) {
        const SnapshotEntry& e = s->entries[i];
        if (!IsTree(e) || operation != 1) {
            ++p->plannedFiles;
            p->plannedBytes += e.size;
            continue;
        }
        if (!buffer) buffer.reset(new char[ListingBufferSize]);
        char path[CCHMAXPATH + 3];
        snprintf(path, sizeof path, "%c:%s", (char)(s->sourceDrive + 0x40), e.fullPath);
        PlanTree(p, path, buffer.get());
    }
}

void ProgressBeforeFile(CopyProgress* p, ULONGLONG bytes) {
    const ULONG now = Now();
    const bool due = now - p->startMs >= QuietMs || bytes >= LargeFileBytes;
    if (due && (!p->shown || now - p->shownMs >= RefreshMs || bytes >= LargeFileBytes)) Show(p, now);
}

void ProgressDone(CopyProgress* p, ULONG files, ULONGLONG bytes) {
    p->doneFiles += files;
    p->doneBytes += bytes;
}

void FormatProgressText(const CopyProgress* p, char* out, size_t size) {
    char files[ThousandsSize], plannedFiles[ThousandsSize], bytes[ThousandsSize], plannedBytes[ThousandsSize];
    snprintf(out, size, "%s: %s of %s files, %s of %s bytes - Esc cancels", p->verb,
             FormatThousands(p->doneFiles, files), FormatThousands(p->plannedFiles, plannedFiles),
             FormatThousands(p->doneBytes, bytes), FormatThousands(p->plannedBytes, plannedBytes));
}

void CancelCopyMove() { cancelled = true; }

bool CopyMoveCancelled() { return cancelled; }
