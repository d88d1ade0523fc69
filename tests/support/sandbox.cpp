/*
 * Builds a private folder tree for a test and points the process at it through environment
 * variables and the current directory. Drive and Host turn drive letters into paths below root_,
 * which the file helpers can then use. The destructor removes the whole tree, so paths taken from
 * a Sandbox are of use only while it lives.
 */
#include "tests/support/sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

Sandbox::Sandbox(const std::string& drives) {
    char tmpl[] = "/tmp/dovrel-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) throw std::runtime_error("mkdtemp failed");
    root_ = made;
    for (const char* sub : {"home", "home/.config", "home/.local/share", "runtime", "home/Desktop"})
        fs::create_directories(root_ + "/" + sub);
    // The XDG rules want the runtime folder open to its owner alone.
    fs::permissions(root_ + "/runtime", fs::perms::owner_all);
    setenv("HOME", (root_ + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/home/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/home/.local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), 1);
    std::string map;
    for (char letter : drives) {
        fs::create_directories(Drive(letter));
        if (!map.empty()) map += ";";
        // For "CD" the map becomes "C=<root>/driveC;D=<root>/driveD", with the separator only
        // between entries.
        map += std::string(1, letter) + "=" + Drive(letter);
    }
    setenv("DOVREL_DRIVES", map.c_str(), 1);
    if (!drives.empty()) fs::current_path(Drive(drives[0]));
}

Sandbox::~Sandbox() {
    std::error_code ec;
    // The error_code form does not throw for file system errors, which matters in a destructor.
    fs::remove_all(root_, ec);
}

std::string Sandbox::Drive(char letter) const { return root_ + "/drive" + std::string(1, letter); }

std::string Sandbox::Host(char letter, const std::string& relative) const { return Drive(letter) + "/" + relative; }

void Sandbox::WriteFile(const std::string& hostPath, const std::string& contents) const {
    // Makes missing folders on the way, so a test can write a nested file in one call.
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
    // Does not follow a link at the end of the path, so a link whose target is missing still
    // counts as existing.
    return fs::exists(fs::symlink_status(hostPath, ec));
}
