#include "fileops/CopyTree.h"

#include "fileops/DirectoryListing.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"

#include <string>
#include <vector>

namespace {

// Small files are copied in batches, several side by side (a small file's
// time is its creation, not its data); a larger one alone. A batch holds
// the directories of its files open, so it is copied once it spans
// BatchDirectories of them.
constexpr ULONGLONG BatchedFileBytes = 1 << 20;
constexpr size_t BatchFiles = 256;
constexpr size_t BatchDirectories = 32;

// A planned directory and its copy, both open.
struct DirectoryPair {
    SharedDirectory source;
    SharedDirectory target;
};

struct PendingCopy {
    DirectoryPair directories;
    const PlannedDirectory* directory;
    const PlannedFile* file;
};

struct TreeCopy {
    const TreePlan* plan;
    std::string target;                // the copy of the planned directory
    std::vector<DirectoryPair> branch; // by depth: the directories above the one being copied
    std::vector<PendingCopy> pending;  // small files not copied yet
    size_t pendingDirectories = 0;     // directories the pending files lie in
    OperationFailures* failures;
    CopyProgress* progress;
};

// A path below a directory, for the failures only: it may pass the limit.
std::string Below(const std::string& directory, const std::string& path) {
    if (path.empty()) return directory;
    return directory + (directory.back() == '\\' ? "" : "\\") + path;
}

std::string SourcePath(const TreeCopy& c, const PlannedDirectory& d, const PlannedFile& f) {
    return Below(Below(c.plan->top, d.path), f.name);
}

// The directory's own name, in the directory above it.
const char* NameOf(const PlannedDirectory& d) {
    const size_t slash = d.path.find_last_of('\\');
    return d.path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// Copies the pending small files, unless the operation was cancelled
// before they started.
void CopyPending(TreeCopy& c) {
    const size_t n = c.pending.size();
    c.pendingDirectories = 0;
    if (n == 0) return;
    if (CopyMoveCancelled()) {
        c.pending.clear();
        return;
    }
    ProgressBeforeFile(c.progress, 0);
    std::vector<DIRENTRYAT> sources(n), targets(n);
    std::vector<APIRET> results(n);
    for (size_t i = 0; i < n; ++i) {
        const PendingCopy& p = c.pending[i];
        sources[i] = DIRENTRYAT{p.directories.source->handle, p.file->name.c_str()};
        targets[i] = DIRENTRYAT{p.directories.target->handle, p.file->name.c_str()};
    }
    DosCopyFilesAt((ULONG)n, sources.data(), targets.data(), 0, results.data());
    for (size_t i = 0; i < n; ++i) {
        const PendingCopy& p = c.pending[i];
        if (results[i])
            NoteFailureCode(c.failures, SourcePath(c, *p.directory, *p.file).c_str(), results[i]);
        else
            ProgressDone(c.progress, 1, p.file->bytes);
    }
    c.pending.clear();
}

void AddPending(TreeCopy& c, const DirectoryPair& pair, const PlannedDirectory& d, const PlannedFile& f) {
    const bool another = c.pending.empty() || c.pending.back().directories.target != pair.target;
    if (another && c.pendingDirectories == BatchDirectories) CopyPending(c);
    if (another) ++c.pendingDirectories;
    c.pending.push_back(PendingCopy{pair, &d, &f});
    if (c.pending.size() == BatchFiles) CopyPending(c);
}

void CopyFile(TreeCopy& c, const DirectoryPair& pair, const PlannedDirectory& d, const PlannedFile& f) {
    if (f.bytes < BatchedFileBytes) {
        AddPending(c, pair, d, f);
        return;
    }
    CopyPending(c);
    if (CopyMoveCancelled()) return;
    ProgressBeforeFile(c.progress, f.bytes);
    const DIRENTRYAT source{pair.source->handle, f.name.c_str()}, target{pair.target->handle, f.name.c_str()};
    APIRET rc;
    DosCopyFilesAt(1, &source, &target, 0, &rc);
    if (rc) {
        NoteFailureCode(c.failures, SourcePath(c, d, f).c_str(), rc);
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

// Makes the copy of a planned subdirectory in the copy of the directory
// above it, and opens both.
APIRET OpenSubdirectory(TreeCopy& c, const PlannedDirectory& d, DirectoryPair* pair, std::string* failed) {
    const DirectoryPair& above = c.branch[d.depth - 1];
    *failed = Below(c.target, d.path);
    if (APIRET rc = DosCreateDirAt(above.target->handle, NameOf(d))) return rc;
    if (d.code) return NO_ERROR; // made, but there is nothing to copy into it
    if (APIRET rc = HoldSubdirectory(above.target, NameOf(d), &pair->target)) return rc;
    *failed = Below(c.plan->top, d.path);
    return HoldSubdirectory(above.source, NameOf(d), &pair->source);
}

// Opens the planned directory itself and its copy.
APIRET OpenTop(TreeCopy& c, DirectoryPair* pair, std::string* failed) {
    *failed = c.target;
    if (APIRET rc = HoldDirectory(c.target.c_str(), &pair->target)) return rc;
    *failed = c.plan->top;
    return HoldDirectory(c.plan->top.c_str(), &pair->source);
}

// Makes one planned directory's copy and copies its files; false when
// nothing below it can be copied.
bool CopyDirectory(TreeCopy& c, const PlannedDirectory& d) {
    const std::string source = Below(c.plan->top, d.path);
    if (d.skipped) {
        NoteDirectoryFailure(c, source, d);
        return false;
    }
    c.branch.resize(d.depth);
    DirectoryPair pair;
    std::string failed;
    if (APIRET rc = d.depth == 0 ? OpenTop(c, &pair, &failed) : OpenSubdirectory(c, d, &pair, &failed)) {
        NoteFailureCode(c.failures, failed.c_str(), rc);
        return false;
    }
    if (d.code) {
        NoteDirectoryFailure(c, source, d);
        return false;
    }
    for (size_t i = 0; i < d.fileCount && !CopyMoveCancelled(); ++i)
        CopyFile(c, pair, d, c.plan->files[d.firstFile + i]);
    c.branch.push_back(std::move(pair));
    return true;
}

} // namespace

APIRET CopyTree(const TreePlan* plan, const char* target, OperationFailures* failures, CopyProgress* progress) {
    if (APIRET rc = DosCreateDir(target, nullptr)) return rc;
    TreeCopy c{plan, target, {}, {}, 0, failures, progress};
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
