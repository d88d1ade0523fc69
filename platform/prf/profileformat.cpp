/*
 * Turns profile data into text and back so that names and values survive byte for byte.
 * SerialiseProfile writes the groups in map order, with EscapeName protecting the names and
 * FormatValue choosing between quoted text and hex. ParseProfile goes line by line and undoes this
 * with UnescapeName and ParseValue, giving up at the first line it cannot read. The two directions
 * have to change together: a character that gains a meaning in the line form must also be escaped
 * in names.
 */
#include "platform/prf/profileformat_p.h"

#include <string_view>

namespace platform {
namespace {

// Each line has to start with #, or ParseProfile would reject the files written with this header.
const char kHeader[] = "# Dovrel profile: [application] begins a group, then one key a line.\n"
                       "# key = \"text\" holds the text and its closing NUL; key = hex:... holds any\n"
                       "# other value byte for byte. A key that is not listed is missing.\n";

const char kHexDigits[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not valid.
size_t Utf8Length(std::string_view s, size_t i) {
    unsigned char c = s[i];
    if (c < 0x80) return 1;
    size_t n;
    uint32_t code;
    if ((c & 0xe0) == 0xc0) {
        n = 2;
        code = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
        n = 3;
        code = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
        n = 4;
        code = c & 0x07;
    } else
        return 0;
    // A sequence cut off by the end of the text is invalid, and the test keeps the loop inside s.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        unsigned char t = s[i + k];
        if ((t & 0xc0) != 0x80) return 0;
        code = (code << 6) | (t & 0x3f);
    }
    static const uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMinimum, indexed by length, rejects overlong forms: C0 80 decodes to 0, which is below
    // 0x80. Surrogates and codes beyond 0x10FFFF are no valid UTF-8 either.
    if (code < kMinimum[n] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return n;
}

// A value shown as "text": printable UTF-8 followed by exactly one NUL.
bool IsPlainText(std::string_view value) {
    if (value.empty() || value.back() != '\0') return false;
    std::string_view body = value.substr(0, value.size() - 1);
    for (size_t i = 0; i < body.size();) {
        // A line feed in a text would end its line in the file, so texts with control characters
        // go to the hex form.
        if (body[i] == '\0' || IsControl(body[i])) return false;
        size_t n = Utf8Length(body, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string EscapeName(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = name[i];
        // Blanks at the ends would be lost to Trim, and a leading # would turn a key's line into a
        // comment; elsewhere both stay readable. So " a=b" becomes %20a%3db.
        bool edge = (i == 0 || i + 1 == name.size()) && (c == ' ' || (i == 0 && c == '#'));
        if (IsControl(c) || c == '%' || c == '=' || c == '[' || c == ']' || edge) {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

bool UnescapeName(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: in %3d at the start of a name of 3 characters, i + 2 is 2 and
        // just fits.
        if (i + 2 >= text.size()) return false;
        int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::string FormatValue(const std::string& value) {
    if (IsPlainText(value)) return "\"" + value.substr(0, value.size() - 1) + "\"";
    std::string out = "hex:";
    for (unsigned char c : value) {
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
    return out;
}

bool ParseValue(std::string_view text, std::string& out) {
    out.clear();
    // Only the outer marks are removed, so quotation marks inside a text need no escape. The size
    // test keeps a lone mark from serving as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        out.assign(text.substr(1, text.size() - 2));
        out += '\0';
        return true;
    }
    if (text.substr(0, 4) != "hex:") return false;
    std::string_view digits = text.substr(4);
    // Each byte takes two digits. No digits at all is valid and gives the empty value.
    if (digits.size() % 2 != 0) return false;
    for (size_t i = 0; i < digits.size(); i += 2) {
        int hi = HexValue(digits[i]), lo = HexValue(digits[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
    }
    return true;
}

// Dropping \r lets files with CRLF line ends parse. Blanks inside a quoted text are kept, since
// the marks stand outside them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

} // namespace

std::string SerialiseProfile(const ProfileData& data) {
    std::string out = kHeader;
    for (const auto& [app, keys] : data) {
        out += "\n[" + EscapeName(app) + "]\n";
        for (const auto& [key, value] : keys) out += EscapeName(key) + " = " + FormatValue(value) + "\n";
    }
    return out;
}

// On failure out may hold the groups read so far, so the caller has to discard it, as
// ProfileFile::ReadDisk does.
bool ParseProfile(const std::string& text, ProfileData& out) {
    out.clear();
    ProfileKeys* group = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line = Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        std::string name, value;
        if (line.front() == '[') {
            if (line.back() != ']' || !UnescapeName(line.substr(1, line.size() - 2), name)) return false;
            // Map elements stay in place when others are added, so the pointer remains valid. A
            // repeated group continues the earlier one, and a repeated key takes the last value.
            group = &out[name];
            continue;
        }
        // The first = is the separator, because one inside a key name is written as %3d.
        size_t equals = line.find('=');
        if (!group || equals == std::string_view::npos) return false;
        if (!UnescapeName(Trim(line.substr(0, equals)), name)) return false;
        if (!ParseValue(Trim(line.substr(equals + 1)), value)) return false;
        (*group)[name] = value;
    }
    // An application without keys does not exist.
    std::erase_if(out, [](const auto& entry) { return entry.second.empty(); });
    return true;
}

} // namespace platform
