/*
 * Walks the folder recursively and turns each entry into one string of path, permission bits, kind
 * and content, then sorts the strings and joins them with newlines.
 */
#include "tests/support/treeimage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

std::string TreeImage(const std::string& hostFolder) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(hostFolder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        fs::file_status st = fs::symlink_status(p);
        std::string line = fs::relative(p, hostFolder).string() + " ";
        // The bits are written in decimal, so mode 0644 shows as 420.
        line += std::to_string(static_cast<int>(st.permissions())) + " ";
        if (fs::is_symlink(st)) {
            line += "link " + fs::read_symlink(p).string();
        } else if (fs::is_directory(st)) {
            line += "dir";
        } else {
            std::ifstream in(p, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            line += "file " + bytes.str();
        }
        lines.push_back(line);
    }
    // The iterator gives entries in no specified order; without the sort, equal folders could give
    // different text.
    std::sort(lines.begin(), lines.end());
    std::string image;
    for (const std::string& line : lines) image += line + "\n";
    return image;
}
