// Path texts of a chosen length for tests at the path limit, made of names
// the host takes (at most 255 bytes each), and texts of characters of
// several bytes.
//
//   "C:\\" + LongNames(4092, 'a')     a drive path of 4,095 bytes
//   box.Host('C', LongNames(3000, 'a', '/'))
//   Euros(85)                        a name of 85 characters and 255 bytes
#pragma once

#include <cstddef>
#include <string>

// Names of letter joined by separator, length bytes in all: names of 200
// letters and a last one of 1 to 255.
inline std::string LongNames(size_t length, char letter, char separator = '\\') {
    std::string text;
    for (; length > 255; length -= 201) text.append(200, letter) += separator;
    return text.append(length, letter);
}

// count "€", three bytes each in UTF-8.
inline std::string Euros(size_t count) {
    std::string text;
    while (count--) text += "\u20ac";
    return text;
}
