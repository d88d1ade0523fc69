#include "fileops/CopyTree.h"

#include "panels/PathText.h"
#include "platform/bseerr.h"
#include "platform/doscopy.h"
#include "platform/dosfile.h"

#include <string>
#include <vector>

namespace {

// Small files are copied in batches, several side by side (a small file's
// time is its creation, not its data); a larger one alone.
constexpr ULONGLONG BatchedFileBytes = 1 << 20;
constexpr size_t BatchFiles = 256;

struct PendingCopy {
    std::string source;
    std::string target;
    ULONGLONG bytes;
};

struct TreeCopy {
    const TreePlan* plan;
    std::string target;               // the copy of the planned directory
    std::vector<PendingCopy> pending; // small files not copied yet
    OperationFailures* failures;
    CopyProgress* progress;
};

// A path below a directory, for the failures only: it may pass the limit.
std::string Below(const std::string& directory, const std::string& path) {
    if (path.empty()) return directory;
    return directory + (directory.back() == '\\' ? "" : "\\") + path;
}

// Copies the pending small files, unless the operation was cancelled
// before they started.
void CopyPending(TreeCopy& c) {
    if (c.pending.empty()) return;
    if (CopyMoveCancelled()) {
        c.pending.clear();
        return;
    }
    ProgressBeforeFile(c.progress, 0);
    const size_t n = c.pending.size();
    std::vector<PCSZ> sources(n), targets(n);
    std::vector<APIRET> results(n);
    for (size_t i = 0; i < n; ++i) {
        sources[i] = c.pending[i].source.c_str();
        targets[i] = c.pending[i].target.c_str();
    }
    DosCopyFiles((ULONG)n, sources.data(), targets.data(), 0, results.data());
    for (size_t i = 0; i < n; ++i)
        if (results[i])
            NoteFailureCode(c.failures, sources[i], results[i]);
        else
            ProgressDone(c.progress, 1, c.pending[i].bytes);
    c.pending.clear();
}

void CopyFile(TreeCopy& c, const char* sourceDirectory, const char* targetDirectory, const PlannedFile& f) {
    char source[CCHMAXPATH + 1], target[CCHMAXPATH + 1];
    APIRET rc = JoinPath(source, sourceDirectory, f.name.c_str());
    if (!rc) rc = JoinPath(target, targetDirectory, f.name.c_str());
    if (rc) {
        NoteFailureCode(c.failures, Below(targetDirectory, f.name).c_str(), rc);
        return;
    }
    if (f.bytes < BatchedFileBytes) {
        c.pending.push_back(PendingCopy{source, target, f.bytes});
        if (c.pending.size() == BatchFiles) CopyPending(c);
        return;
    }
    CopyPending(c);
    if (CopyMoveCancelled()) return;
    ProgressBeforeFile(c.progress, f.bytes);
    if ((rc = DosCopy(source, target, 0))) {
        NoteFailureCode(c.failures, source, rc);
        return;
    }
    ProgressDone(c.progress, 1, f.bytes);
}

// Notes why a planned directory could not be copied, or listed.
void NoteDirectoryFailure(TreeCopy& c, const std::string& source, const PlannedDirectory& d) {
    if (d.code)
        NoteFailureCode(c.failures, source.c_str(), d.code);
    else
        NoteFailure(c.failures, source.c_str(), d.reason.c_str());
}

// Makes one planned directory's copy and copies its files; false when
// nothing below it can be copied.
bool CopyDirectory(TreeCopy& c, const PlannedDirectory& d) {
    const std::string source = Below(c.plan->top, d.path);
    if (d.skipped) {
        NoteDirectoryFailure(c, source, d);
        return false;
    }
    char target[CCHMAXPATH + 1];
    if (d.path.empty()) {
        CopyText(target, sizeof target, c.target.c_str());
    } else if (APIRET rc = JoinPath(target, c.target.c_str(), d.path.c_str())) {
        NoteFailureCode(c.failures, Below(c.target, d.path).c_str(), rc);
        return false;
    } else if ((rc = DosCreateDir(target, nullptr))) {
        NoteFailureCode(c.failures, target, rc);
        return false;
    }
    if (d.code) {
        NoteDirectoryFailure(c, source, d);
        return false;
    }
    for (size_t i = 0; i < d.fileCount && !CopyMoveCancelled(); ++i)
        CopyFile(c, source.c_str(), target, c.plan->files[d.firstFile + i]);
    return true;
}

} // namespace

APIRET CopyTree(const TreePlan* plan, const char* target, OperationFailures* failures, CopyProgress* progress) {
    if (APIRET rc = DosCreateDir(target, nullptr)) return rc;
    TreeCopy c{plan, target, {}, failures, progress};
    // A directory that cannot be copied takes what lies below it along:
    // in pre-order, the directories after it that are deeper.
    ULONG skipBelow = 0;
    bool skipping = false;
    for (const PlannedDirectory& d : plan->directories) {
        if (CopyMoveCancelled()) break;
        if (skipping && d.depth > skipBelow) continue;
        skipping = !CopyDirectory(c, d);
        skipBelow = d.depth;
    }
    CopyPending(c);
    return NO_ERROR;
}
