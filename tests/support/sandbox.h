// Sandbox: a temporary folder for one test, with HOME and the XDG folders
// pointed into it and drives made of its subfolders (DOVREL_DRIVES). The
// process starts in the first drive's folder, as a program started on a
// drive of its map does.
// Construct it before the first platform call of the test: the platform reads
// the environment when it first needs it, and each test runs in its own process.
#pragma once

#include <string>
#include <vector>

class Sandbox {
public:
    // drives: letters to create, e.g. "CD" gives C: and D: as empty folders.
    explicit Sandbox(const std::string& drives = "C");
    ~Sandbox();

    const std::string& Root() const { return root_; }
    // Host folder of a drive letter made by the constructor.
    std::string Drive(char letter) const;
    // Host path of a path under a drive: Host('C', "A/B.TXT").
    std::string Host(char letter, const std::string& relative) const;

    // Small file helpers for fixtures.
    void WriteFile(const std::string& hostPath, const std::string& contents) const;
    std::string ReadFile(const std::string& hostPath) const;
    void MakeDir(const std::string& hostPath) const;
    bool Exists(const std::string& hostPath) const;

    // A path longer than the host's PATH_MAX cannot be named to the kernel
    // whole: these go down to it by directory handles from folder, a folder
    // the kernel can name. relative has '/' between its names; the folders
    // on the way are made where missing.
    void MakeDirBelow(const std::string& folder, const std::string& relative) const;
    void WriteFileBelow(const std::string& folder, const std::string& relative, const std::string& contents) const;
    bool ExistsBelow(const std::string& folder, const std::string& relative) const;

private:
    std::string root_;
};
