#include "fileops/TreeSize.h"

#include "app/AppState.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/dosfind.h"
#include "platform/pmmsgbox.h"
#include "platform/pmwin.h"
#include "resources/dvIDs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int MaxDepth = 100;
constexpr ULONG Batch = 100;
constexpr ULONG SearchBufferSize = Batch * sizeof(FILEFINDBUF3);

bool Append(char* path, const char* tail) {
    if (strlen(path) + strlen(tail) > CCHMAXPATH) return false;
    strcat(path, tail);
    return true;
}

bool IsDotEntry(const FILEFINDBUF3& e) { return !strcmp(e.achName, ".") || !strcmp(e.achName, ".."); }

// Starts (first) or continues the subdirectory search of one level; answers
// whether it found a directory other than "." and "..".
bool NextSubdirectory(char* path, HDIR* dir, bool first, FILEFINDBUF3* entry) {
    for (;;) {
        ULONG count = 1;
        APIRET rc;
        if (first) {
            char pattern[CCHMAXPATH + 8];
            snprintf(pattern, sizeof pattern, "%s\\*.*", path);
            *dir = HDIR_CREATE;
            rc = DosFindFirst(pattern, dir, MUST_HAVE_DIRECTORY | FILE_DIRECTORY, entry, sizeof *entry, &count,
                              FIL_STANDARD);
            first = false;
            if (rc != NO_ERROR) return false; // nothing open to close
        } else {
            rc = DosFindNext(*dir, entry, sizeof *entry, &count);
        }
        if (rc != NO_ERROR || count == 0) {
            DosFindClose(*dir);
            return false;
        }
        // A link to a directory is not walked: the tree ends at its links.
        if (!IsDotEntry(*entry) && !(entry->attrFile & FILE_LINK)) return true;
    }
}

} // namespace

ULONGLONG SumDirectoryFiles(PCSZ directory, char* searchBuffer) {
    char pattern[CCHMAXPATH + 8];
    if (snprintf(pattern, sizeof pattern, "%s\\*.*", directory) >= (int)sizeof pattern) return 0;
    HDIR dir = HDIR_SYSTEM;
    ULONG count = Batch;
    ULONGLONG sum = 0;
    APIRET rc = DosFindFirst(pattern, &dir, FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED, searchBuffer,
                             SearchBufferSize, &count, FIL_STANDARD);
    if (rc != NO_ERROR) return 0;
    for (;;) {
        auto* e = (const FILEFINDBUF3*)searchBuffer;
        for (ULONG i = 0; i < count; ++i) {
            sum += e->cbFile;
            e = (const FILEFINDBUF3*)((const char*)e + e->oNextEntryOffset);
        }
        if (count != Batch) break;
        count = Batch;
        if (DosFindNext(dir, searchBuffer, SearchBufferSize, &count) != NO_ERROR) break;
    }
    DosFindClose(dir);
    return sum;
}

// Depth-first in pre-order with one open search per level; a level whose
// search fails ends like a level without more entries.
ULONGLONG TreeSizeOf(PCSZ fullPath) {
    char* buffer = (char*)malloc(SearchBufferSize);
    if (!buffer) return 0;
    char path[CCHMAXPATH + 1];
    snprintf(path, sizeof path, "%s", fullPath);
    if (strlen(path) == 3 && path[2] == '\\') path[2] = 0; // the root: "C:" then "\*.*"
    ULONGLONG total = SumDirectoryFiles(path, buffer);
    HDIR levels[MaxDepth + 1];
    bool first[MaxDepth + 1];
    int depth = 0;
    first[0] = true;
    FILEFINDBUF3 entry;
    for (;;) {
        bool found = NextSubdirectory(path, &levels[depth], first[depth], &entry);
        first[depth] = false;
        if (found && depth < MaxDepth) {
            char tail[CCHMAXPATHCOMP + 2];
            snprintf(tail, sizeof tail, "\\%s", entry.achName);
            if (!Append(path, tail)) continue;
            ++depth;
            first[depth] = true;
            total += SumDirectoryFiles(path, buffer);
            continue;
        }
        if (found) continue; // deeper than the walk goes: skip that branch
        if (depth == 0) break;
        --depth;
        *strrchr(path, '\\') = 0;
    }
    free(buffer);
    return total;
}

void ShowTreeSize(PCSZ path) {
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    char full[CCHMAXPATH + 1];
    snprintf(full, sizeof full, "%c:%s", (char)(AppState.sourceDrive + 0x40), path[0] ? path : "\\");
    ULONGLONG total = TreeSizeOf(full);
    char number[32];
    if (total == 0)
        strcpy(number, "0");
    else
        FormatThousands(total, number);
    char text[CCHMAXPATH + 96];
    snprintf(text, sizeof text, "\"%s\"\nThis Directory structure contains\n %s bytes.", full, number);
    WinMessageBox(HWND_DESKTOP, AppState.frameWindow, text, "Tree Size", ID_MESSAGEBOX, MB_OK);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}
