/*
 * Builds paths of an exact byte length from names short enough for the host, counting each
 * separator as one of the bytes.
 */
#include "tests/support/longpath.h"

#include <algorithm>

std::string DeepDirectory(size_t driveBytes, char fill) {
    constexpr size_t Component = 200;
    size_t left = driveBytes - 3; // after "C:\"
    std::string path;
    for (int level = 1; left > 0; ++level) {
        size_t take = std::min(Component, left);
        // A separator with no component after it is no path.
        if (left - take == 1) --take;
        std::string component = (level < 10 ? "0" : "") + std::to_string(level);
        component.resize(take, fill);
        path += component;
        left -= take;
        if (left > 0) {
            path += '/';
            --left;
        }
    }
    return path;
}

std::string DrivePath(char drive, const std::string& relative) {
    std::string path = std::string(1, drive) + ":\\" + relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string LongNames(size_t length, char letter, char separator) {
    std::string text;
    // Each round uses 200 letters and a separator: 4,092 bytes make 20 such names and a last one
    // of 72.
    for (; length > 255; length -= 201) text.append(200, letter) += separator;
    return text.append(length, letter);
}

std::string Euros(size_t count) {
    std::string euros;
    for (size_t i = 0; i < count; ++i) euros += "\xE2\x82\xAC";
    return euros;
}
