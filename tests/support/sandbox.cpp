/*
 * Builds a throwaway folder tree, points the process's environment and working directory into it,
 * and removes it when the object goes. Since the environment and working directory belong to the
 * whole process, two sandboxes at once would overwrite each other's settings. The plain file
 * helpers take whole host paths. The ones ending in Below split a relative path into names and
 * walk down one directory handle at a time, so only the starting folder and single names ever
 * reach the kernel.
 */
#include "tests/support/sandbox.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Empty pieces are dropped, so "A//B/" gives A and B.
std::vector<std::string> NamesOf(const std::string& relative) {
    std::vector<std::string> names;
    std::istringstream parts(relative);
    std::string name;
    while (std::getline(parts, name, '/'))
        if (!name.empty()) names.push_back(name);
    return names;
}

// A handle of the folder that names lead to below folder, each made on the
// way when make is set; -1 when one is not there.
int OpenFolderBelow(const std::string& folder, const std::vector<std::string>& names, bool make) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& name : names) {
        if (fd < 0) break;
        // The result is ignored because a folder that already exists also makes mkdirat fail; the
        // openat below decides whether the walk can go on.
        if (make) mkdirat(fd, name.c_str(), 0755);
        // O_NOFOLLOW makes a symbolic link in the place of a folder end the walk with -1. The
        // parent's handle is closed right after, so however deep the path, no more than two are
        // open at once.
        int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    return fd;
}

// Gives the length of relative, not its text, which may run to thousands of bytes.
std::runtime_error Failed(const char* what, const std::string& folder, const std::string& relative) {
    return std::runtime_error(std::string(what) + " " + std::to_string(relative.size()) + " bytes below " + folder);
}

} // namespace

Sandbox::Sandbox(const std::string& drives) {
    char tmpl[] = "/tmp/dovrel-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) throw std::runtime_error("mkdtemp failed");
    root_ = made;
    for (const char* sub : {"home", "home/.config", "home/.local/share", "runtime", "home/Desktop"})
        fs::create_directories(root_ + "/" + sub);
    // The XDG base directory specification asks for a runtime folder that its owner alone can
    // access, mode 0700.
    fs::permissions(root_ + "/runtime", fs::perms::owner_all);
    setenv("HOME", (root_ + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/home/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/home/.local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), 1);
    std::string map;
    for (char letter : drives) {
        fs::create_directories(Drive(letter));
        if (!map.empty()) map += ";";
        // For "CD" the map becomes "C=<root>/driveC;D=<root>/driveD".
        map += std::string(1, letter) + "=" + Drive(letter);
    }
    setenv("DOVREL_DRIVES", map.c_str(), 1);
    // With no drives the map is set but empty, and the working directory stays where it was.
    if (!drives.empty()) fs::current_path(Drive(drives[0]));
}

Sandbox::~Sandbox() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string Sandbox::Drive(char letter) const { return root_ + "/drive" + std::string(1, letter); }

std::string Sandbox::Host(char letter, const std::string& relative) const { return Drive(letter) + "/" + relative; }

void Sandbox::WriteFile(const std::string& hostPath, const std::string& contents) const {
    fs::create_directories(fs::path(hostPath).parent_path());
    std::ofstream out(hostPath, std::ios::binary);
    out << contents;
}

std::string Sandbox::ReadFile(const std::string& hostPath) const {
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Sandbox::MakeDir(const std::string& hostPath) const { fs::create_directories(hostPath); }

bool Sandbox::Exists(const std::string& hostPath) const {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing.
    return fs::exists(fs::symlink_status(hostPath, ec));
}

void Sandbox::MakeDirBelow(const std::string& folder, const std::string& relative) const {
    int fd = OpenFolderBelow(folder, NamesOf(relative), true);
    if (fd < 0) throw Failed("cannot make", folder, relative);
    close(fd);
}

void Sandbox::WriteFileBelow(const std::string& folder, const std::string& relative,
                             const std::string& contents) const {
    std::vector<std::string> names = NamesOf(relative);
    // relative must hold at least one name, as back() needs a non-empty list. "A/B/C.TXT" leaves A
    // and B to be walked and C.TXT to be opened in B.
    const std::string file = names.back();
    names.pop_back();
    int dir = OpenFolderBelow(folder, names, true);
    int fd = dir < 0 ? -1 : openat(dir, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A short write counts as a failure too; both handles are closed before the throw.
    bool written = fd >= 0 && write(fd, contents.data(), contents.size()) == ssize_t(contents.size());
    if (fd >= 0) close(fd);
    if (dir >= 0) close(dir);
    if (!written) throw Failed("cannot write", folder, relative);
}

bool Sandbox::ExistsBelow(const std::string& folder, const std::string& relative) const {
    std::vector<std::string> names = NamesOf(relative);
    const std::string last = names.back();
    names.pop_back();
    int dir = OpenFolderBelow(folder, names, false);
    struct stat st;
    bool there = dir >= 0 && fstatat(dir, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (dir >= 0) close(dir);
    return there;
}
