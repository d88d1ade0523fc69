/*
 * Makes a chain of nested directories and turns a tree into text, naming each entry relative to
 * the open descriptor of the directory above it, so no call gets a path longer than the host
 * takes. MakeDeepTree walks down with one level open at a time. DeepTreeImage opens the top, and
 * Picture recurses from there, keeping one descriptor open for each level it is inside. Both sides
 * depend on DeepLevelName: the maker names levels with it, and Shown finds the number again by
 * trying it.
 */
#include "tests/support/deeptree.h"

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Short enough for one file name (255 bytes), long enough that 21 levels, 21 * 201 = 4,221 bytes,
// already pass a PATH_MAX of 4,096.
constexpr size_t LevelNameLength = 200;

// A descriptor closed when it goes out of scope.
struct Fd {
    int fd;
    explicit Fd(int opened) : fd(opened) {}
    ~Fd() {
        if (fd >= 0) close(fd);
    }
    // A copy would close the same descriptor twice, and by then the number could belong to another
    // open file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

int OpenDirectory(int at, const std::string& name) {
    return openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A file's bytes as the picture shows them.
std::string Contents(int fd) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
    if (bytes.size() <= 64) return bytes;
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return std::to_string(bytes.size()) + " bytes, checksum " + std::to_string(hash);
}

// A level's name as the picture shows it.
std::string Shown(const std::string& name) {
    if (name.size() != LevelNameLength) return name;
    // The number is found by comparing whole names, so a damaged level name matches none and is
    // shown in full.
    for (int level = 0; level < 1000; ++level)
        if (name == DeepLevelName(level)) return "#" + std::to_string(level);
    return name;
}

void Picture(int dir, const std::string& below, std::vector<std::string>* lines) {
    std::vector<std::string> names;
    // closedir closes the descriptor it reads from, so it gets a duplicate: dir is still needed
    // below for the calls relative to it.
    if (DIR* d = fdopendir(dup(dir))) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    // readdir gives no fixed order; sorting makes two pictures comparable. The full names are
    // sorted, so level 10 comes before level 2.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = below + "/" + Shown(name);
        struct stat st;
        if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            lines->push_back(path + " (gone)");
        } else if (S_ISLNK(st.st_mode)) {
            char text[4097];
            // readlinkat writes no closing NUL, so the text is built from the returned count; a
            // failure gives an empty text.
            ssize_t n = readlinkat(dir, name.c_str(), text, sizeof text - 1);
            lines->push_back(path + " l -> " + std::string(text, size_t(n < 0 ? 0 : n)));
        } else if (S_ISDIR(st.st_mode)) {
            lines->push_back(path + " d");
            Fd inner(OpenDirectory(dir, name));
            if (inner.fd < 0)
                lines->push_back(path + " (unreadable)");
            else
                Picture(inner.fd, path, lines);
        } else {
            Fd file(openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC));
            lines->push_back(path + " f " + (file.fd < 0 ? "(unreadable)" : Contents(file.fd)));
        }
    }
}

} // namespace

std::string DeepLevelName(int level) {
    std::string name = std::to_string(level) + "-";
    name.resize(LevelNameLength, 'n');
    return name;
}

bool MakeDeepTree(const std::string& top, int levels, const std::string& contents, const std::string& link) {
    int dir = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Each new directory is opened before its parent is closed. A failure, such as a level that
    // already exists, leaves dir at -1 and ends the loop with nothing open. With levels 0 the
    // bottom is top itself.
    for (int level = 0; dir >= 0 && level < levels; ++level) {
        const std::string name = DeepLevelName(level);
        const int below = mkdirat(dir, name.c_str(), 0755) == 0 ? OpenDirectory(dir, name) : -1;
        close(dir);
        dir = below;
    }
    if (dir < 0) return false;
    Fd bottom(dir);
    Fd file(openat(bottom.fd, "bottom.txt", O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644));
    // A short write counts as a failure, and the link is made only after the file is complete.
    return file.fd >= 0 && write(file.fd, contents.data(), contents.size()) == ssize_t(contents.size()) &&
           symlinkat(link.c_str(), bottom.fd, "bottom.link") == 0;
}

std::string DeepTreeImage(const std::string& top) {
    Fd dir(open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) return "(unreadable)";
    std::vector<std::string> lines;
    Picture(dir.fd, "", &lines);
    std::string image;
    for (const std::string& line : lines) image += line + "\n";
    return image;
}
