/*
 * Parses, rewrites and builds user.DOSATTRIB values purely in memory. The parser tells a bare hex
 * string from a versioned record by whether bytes follow the first NUL, and notes where the record
 * starts. The rewriter builds on that offset: it makes a new header, appends the old bytes from
 * the record on and patches the attribute word in the result. New values go through the same
 * header builder, so both writers align alike. No state is kept between calls.
 */
#include "platform/dos/dosattribvalue_p.h"

#include <cstdio>
#include <cstring>

namespace {

// NTTIME counts from 1601; the host from 1970.
const int64_t kNtEpochOffset = 11644473600;

// Rounds at up to a multiple of to. The mask works for powers of two alone: Align(5, 4) is (5 + 3)
// & ~3 = 8, while Align(8, 4) stays 8.
size_t Align(size_t at, size_t to) { return (at + to - 1) & ~(to - 1); }

// The caller must have checked that width bytes are there, and width may be at most 4: a larger
// one would shift past the 32-bit result.
uint32_t Le(const unsigned char* p, size_t width) {
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

void PutLe(std::string& out, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

void PutLe32At(std::string& out, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// The fixed part of each version's record, and where its attribute word is.
struct RecordShape {
    size_t size;
    size_t attribAt;
};

// Sizes are sums of the fields: version 3 has three 32-bit words and four 64-bit values, 12 + 32 =
// 44. The attribute word leads in version 1 and follows a flags word in the others.
bool ShapeOf(uint16_t version, RecordShape* shape) {
    switch (version) {
    case 1: *shape = {40, 0}; return true;
    case 2: *shape = {52, 4}; return true; // the name follows
    case 3: *shape = {44, 4}; return true;
    case 4: *shape = {24, 4}; return true;
    case 5: *shape = {16, 4}; return true;
    default: return false;
    }
}

// A well-formed UTF-8 sequence (no overlong forms, surrogates or values past
// U+10FFFF), as Samba's converter demands of the name of version 2.
bool WellFormedUtf8(const unsigned char* p, size_t length) {
    for (size_t i = 0; i < length;) {
        unsigned char c = p[i];
        size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
        if (extra > 3 || length - i <= extra) return false;
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // A value below the least for its length is overlong: C0 80 decodes to 0, under 0x80.
        if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// The bare hex string: an optional 0x and one to eight hex digits.
bool ParseHexWord(const unsigned char* p, size_t length, uint32_t* word) {
    size_t i = length >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') ? 2 : 0;
    if (i == length || length - i > 8) return false;
    uint32_t v = 0;
    for (; i < length; ++i) {
        unsigned char c = p[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return false;
        v = (v << 4) | static_cast<uint32_t>(digit);
    }
    *word = v;
    return true;
}

bool Ascii(const unsigned char* p, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

// The end of the name of a version 2 record that starts at `at`, or 0.
size_t NameEnd(const unsigned char* p, size_t length, size_t at) {
    if (at >= length) return 0; // Samba wants at least the NUL
    const void* nul = memchr(p + at, 0, length - at);
    size_t end = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - p) : length;
    if (!WellFormedUtf8(p + at, end - at)) return 0;
    return nul ? end + 1 : end;
}

std::string HexText(uint32_t attrib) {
    char hex[16];
    int n = snprintf(hex, sizeof hex, "0x%x", attrib);
    return std::string(hex, static_cast<size_t>(n));
}

// The string, its NUL, the version and its selector at their alignments.
std::string Header(const std::string& text, uint16_t version) {
    std::string out = text;
    out += '\0';
    out.resize(Align(out.size(), 2), '\0');
    PutLe(out, version, 2);
    PutLe(out, version, 2);
    out.resize(Align(out.size(), 4), '\0');
    return out;
}

} // namespace

bool ParseDosAttribValue(const char* value, size_t length, DosAttribValue* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(value);
    if (length == 0) return false;
    const void* nul = memchr(p, 0, length);
    size_t textLength = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - p) : length;
    if (!Ascii(p, textLength)) return false;
    DosAttribValue v;
    v.emptyString = textLength == 0;
    size_t at = nul ? textLength + 1 : length;
    // Nothing after the string: the hex form. A lone NUL also comes here and fails in
    // ParseHexWord, which wants at least one digit.
    if (at >= length) {
        v.version = kDosAttribHexOnly;
        if (!ParseHexWord(p, textLength, &v.attrib)) return false;
        *out = v;
        return true;
    }
    // For "0x22" and its NUL, at goes from 5 to 6, the two version numbers take bytes 6 to 9, and
    // the record starts at 12. With an empty string it starts at 8.
    at = Align(at, 2);
    if (at + 4 > length) return false;
    v.version = static_cast<uint16_t>(Le(p + at, 2));
    RecordShape shape;
    if (Le(p + at + 2, 2) != v.version || !ShapeOf(v.version, &shape)) return false;
    v.recordAt = Align(at + 4, 4);
    if (v.recordAt + shape.size > length) return false;
    v.recordEnd = v.recordAt + shape.size;
    if (v.version == 2 && !(v.recordEnd = NameEnd(p, length, v.recordEnd))) return false;
    v.attrib = Le(p + v.recordAt + shape.attribAt, 4);
    *out = v;
    return true;
}

bool RewriteDosAttribValue(const std::string& old, uint32_t attrib, std::string* out) {
    DosAttribValue v;
    if (!ParseDosAttribValue(old.data(), old.size(), &v)) return false;
    if (v.version == kDosAttribHexOnly) {
        *out = HexText(attrib);
        *out += '\0';
        return true;
    }
    RecordShape shape = {};
    ShapeOf(v.version, &shape);
    std::string value = Header(v.emptyString ? std::string() : HexText(attrib), v.version);
    size_t attribAt = value.size() + shape.attribAt;
    // The new string may have another length, so the record can move: from 0x22 to 0x2 it goes
    // from offset 12 to 8. The word is patched only after the append, as it lies inside the copied
    // bytes.
    value.append(old, v.recordAt, std::string::npos);
    PutLe32At(value, attribAt, attrib);
    *out = std::move(value);
    return true;
}

std::string NewDosAttribValue(uint32_t attrib, uint64_t createTime) {
    std::string value = Header(std::string(), 5);
    PutLe(value, kDosInfoAttribValid | kDosInfoCreateTimeValid, 4);
    PutLe(value, attrib, 4);
    PutLe(value, createTime, 8);
    return value;
}

// A time before 1601 becomes 0, since the unsigned result cannot hold it. Unix time 0 gives
// 116444736000000000; a remainder under 100 ns is dropped.
uint64_t NtTimeFromUnix(int64_t seconds, long nanoseconds) {
    if (seconds < -kNtEpochOffset) return 0;
    return static_cast<uint64_t>(seconds + kNtEpochOffset) * 10000000u + static_cast<uint64_t>(nanoseconds / 100);
}
