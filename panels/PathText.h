// Bounded text copies into the fixed path buffers of the panels.
#pragma once

#include <cstddef>
#include <cstring>

// Copies text into a buffer of size bytes, cut to fit with its NUL; answers
// false when it had to be cut.
inline bool CopyText(char* out, size_t size, const char* text) {
    const size_t length = std::strlen(text);
    const size_t kept = length < size ? length : size - 1;
    std::memcpy(out, text, kept);
    out[kept] = '\0';
    return kept == length;
}

// Appends text to the NUL-ended text in out; false when it had to be cut.
inline bool AppendText(char* out, size_t size, const char* text) {
    const size_t used = std::strlen(out);
    return CopyText(out + used, size - used, text);
}
