/*
 * Walks a directory tree without recursion and writes its directories, files and byte total into a
 * TreePlan. PlanTree takes one directory at a time from a stack, opens it through its parent's
 * handle, lets PlanDirectory list it, and pushes the subdirectories found. A directory that fails
 * to open or list keeps its error code in the plan, and the walk goes on with the rest.
 */
#include "fileops/TreePlan.h"

#include "fileops/DirectoryListing.h"

#include <memory>

namespace {

// A link to a directory counts as a file here, so the walk never follows it out of the tree or
// into a loop.
bool IsDirectory(const FILEFINDBUFID& e) { return (e.attrFile & FILE_DIRECTORY) && !(e.attrFile & FILE_LINK); }

// Paths are relative to the top, whose own path is empty: "A", then "A\B".
std::string Below(const std::string& path, const std::string& name) { return path.empty() ? name : path + "\\" + name; }

// A directory still to list: its name in the directory above, held open
// until the last of its siblings has been opened (none for the top).
struct Pending {
    std::string path;
    ULONG depth;
    SharedDirectory parent;
    std::string name;
};

APIRET Open(const TreePlan& plan, const Pending& next, SharedDirectory* held) {
    if (!next.parent) return HoldDirectory(plan.top.c_str(), held);
    return HoldSubdirectory(next.parent, next.name.c_str(), held);
}

// Lists one directory into the plan; answers its subdirectories.
std::vector<std::string> PlanDirectory(TreePlan* plan, PlannedDirectory& d, HOPENDIR directory, char* buffer) {
    std::vector<std::string> subdirectories;
    // A directory's files lie in one unbroken run from firstFile, because its listing ends before
    // any subdirectory is started.
    d.firstFile = plan->files.size();
    APIRET rc = ListDirectory(directory, buffer, [&](const FILEFINDBUFID& e) {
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
    std::vector<Pending> pending{{"", 0, nullptr, ""}};
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        plan->directories.push_back(PlannedDirectory{next.path, next.depth, plan->files.size(), 0, false, 0, ""});
        // The reference holds for this round only; the next push_back may move the directories.
        PlannedDirectory& d = plan->directories.back();
        if (d.depth == MaxTreeDepth) {
            d.skipped = true;
            d.reason = "nested more than 100 levels deep: not copied";
            continue;
        }
        SharedDirectory directory;
        if (APIRET rc = Open(*plan, next, &directory)) {
            d.code = rc;
            continue;
        }
        // Dropped once the child is open, so the parent closes with its last pending sibling.
        next.parent.reset();
        std::vector<std::string> subdirectories = PlanDirectory(plan, d, directory->handle, buffer.get());
        // Pushed last to first, so that the first is planned next.
        for (auto name = subdirectories.rbegin(); name != subdirectories.rend(); ++name)
            pending.push_back(Pending{Below(next.path, *name), next.depth + 1, directory, std::move(*name)});
    }
}
