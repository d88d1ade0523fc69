/*
 * Walks a directory tree with an explicit stack and records it in a TreePlan. PlanTree pops a
 * directory, appends its record, checks path length and depth, and only then has PlanDirectory
 * list it; the subdirectories that come back are pushed with paths relative to top. The files of
 * one directory form an unbroken run in plan->files, marked out by firstFile and fileCount.
 */
#include "fileops/TreePlan.h"

#include "fileops/DirectoryListing.h"
#include "platform/bseerr.h"
#include "platform/dosfind.h"

#include <memory>

namespace {

bool IsDirectory(const FILEFINDBUFID& e) { return (e.attrFile & FILE_DIRECTORY) && !(e.attrFile & FILE_LINK); }

std::string Below(const std::string& path, const char* name) { return path.empty() ? name : path + "\\" + name; }

std::string FullPath(const TreePlan& plan, const std::string& path) {
    if (path.empty()) return plan.top;
    // A drive root already ends in a backslash: "C:\" gives "C:\SUB", while "C:\WORK" gives
    // "C:\WORK\SUB". top must not be empty, since back() needs a character.
    return plan.top + (plan.top.back() == '\\' ? "" : "\\") + path;
}

// Lists one directory into the plan; answers its subdirectories.
std::vector<std::string> PlanDirectory(TreePlan* plan, PlannedDirectory& d, char* buffer) {
    std::vector<std::string> subdirectories;
    d.firstFile = plan->files.size();
    const std::string full = FullPath(*plan, d.path);
    APIRET rc = ListDirectory(full.c_str(), buffer, [&](const FILEFINDBUFID& e) {
        if (IsDirectory(e)) {
            subdirectories.push_back(e.achName);
        } else {
            plan->files.push_back(PlannedFile{e.achName, e.cbFile});
            ++plan->fileCount;
            plan->bytes += e.cbFile;
        }
        return true;
    });
    d.fileCount = plan->files.size() - d.firstFile;
    if (rc) d.code = rc;
    return subdirectories;
}

} // namespace

void PlanTree(const char* top, TreePlan* plan) {
    plan->top = top;
    std::unique_ptr<char[]> buffer(new char[ListingBufferSize]);
    struct Pending {
        std::string path;
        ULONG depth;
    };
    std::vector<Pending> pending{{"", 0}};
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        plan->directories.push_back(PlannedDirectory{next.path, next.depth, plan->files.size(), 0, false, 0, ""});
        // The reference stays valid through PlanDirectory because that call grows plan->files, not
        // plan->directories.
        PlannedDirectory& d = plan->directories.back();
        if (FullPath(*plan, d.path).size() > CCHMAXPATH) {
            d.skipped = true;
            d.code = ERROR_FILENAME_EXCED_RANGE;
            continue;
        }
        // Children are pushed one level deeper than their parent, so depth 99 is the last one
        // listed; a directory at 100 is recorded and nothing below it is pushed.
        if (d.depth == MaxTreeDepth) {
            d.skipped = true;
            d.reason = "nested more than 100 levels deep: not copied";
            continue;
        }
        std::vector<std::string> subdirectories = PlanDirectory(plan, d, buffer.get());
        // Pushed last to first, so that the first is planned next.
        for (auto name = subdirectories.rbegin(); name != subdirectories.rend(); ++name)
            pending.push_back(Pending{Below(next.path, name->c_str()), next.depth + 1});
    }
}
