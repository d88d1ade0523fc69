/*
 * Compares, measures and upper-cases text that may be UTF-8 or bytes of some other encoding. The
 * choice is made for a text as a whole: one malformed sequence makes each of its bytes count as a
 * character, and then only ASCII letters change case. Case-blind work decodes a sequence, maps it
 * through one shared locale and either compares the code points or encodes them again. CharSize
 * and FoldedChar take the result of IsUtf8 as a parameter, so a caller walking a text tests it
 * once, before the loop.
 */
#include "platform/doschars.h"

#include "platform/bseerr.h"

#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

namespace {

// Added to a byte of 0x80 or above that is no part of a UTF-8 character: 0xE9 becomes 0xDCE9.
// SequenceAt accepts no surrogates, so such a value never equals a decoded character.
constexpr ULONG EscapedByte = 0xDC00;

bool Continues(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at p with left bytes available,
// or 0 when none begins there.
size_t SequenceAt(const unsigned char* p, size_t left) {
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    size_t size;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        size = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        size = 3;
        if (c == 0xE0) low = 0xA0;  // no overlong form
        if (c == 0xED) high = 0x9F; // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
        size = 4;
        if (c == 0xF0) low = 0x90;  // no overlong form
        if (c == 0xF4) high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The length test must come first, as it guards p[1]. Callers with a NUL-terminated text pass
    // 4 for left: a NUL fails the range or continuation test, so no byte after it is read.
    if (left < size || p[1] < low || p[1] > high) return 0;
    for (size_t i = 2; i < size; ++i)
        if (!Continues(p[i])) return 0;
    return size;
}

ULONG Decode(const unsigned char* p, size_t size) {
    if (size == 1) return p[0];
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for sizes 2, 3 and 4.
    // For C3 89, 0xC3 gives 3, and 3 << 6 | 9 is 0xC9. The sequence must have passed SequenceAt.
    ULONG code = p[0] & (0x7F >> size);
    for (size_t i = 1; i < size; ++i) code = code << 6 | (p[i] & 0x3F);
    return code;
}

size_t Encode(ULONG code, unsigned char* out) {
    // An escaped byte goes out as the single byte it came from: 0xDCE9 gives 0xE9.
    if (code < 0x80 || (code >= EscapedByte + 0x80 && code <= EscapedByte + 0xFF)) {
        out[0] = static_cast<unsigned char>(code & 0xFF);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | code >> 6);
        out[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | code >> 12);
        out[1] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | code >> 18);
    out[1] = static_cast<unsigned char>(0x80 | (code >> 12 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 4;
}

// Independent of the locale, so that ASCII letters fold alike under every environment.
unsigned char AsciiFolded(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The character type names are folded by: the environment's when it is a
// UTF-8 locale, else C.UTF-8's; null when neither exists (then only ASCII
// letters fold). Made once and never freed: the calls that use it may run
// on any thread at any time.
locale_t CharacterLocale() {
    static const locale_t made = [] {
        locale_t user = newlocale(LC_CTYPE_MASK, "", nullptr);
        if (user && std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0) return user;
        if (user) freelocale(user);
        return newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    }();
    return made;
}

// A code point beyond ASCII in lower case by the locale.
ULONG LowerOf(ULONG code) {
    locale_t locale = CharacterLocale();
    const wint_t lower = locale ? towlower_l(wint_t(code), locale) : wint_t(code);
    // A result that is a surrogate or lies past U+10FFFF is dropped for the original code: it
    // could be taken for an escaped byte or not fit the four bytes Encode may write.
    return lower <= 0x10FFFF && (lower < 0xD800 || lower > 0xDFFF) ? ULONG(lower) : code;
}

ULONG UpperOf(ULONG code) {
    locale_t locale = CharacterLocale();
    const wint_t upper = locale ? towupper_l(wint_t(code), locale) : wint_t(code);
    return upper <= 0x10FFFF && (upper < 0xD800 || upper > 0xDFFF) ? ULONG(upper) : code;
}

// The folded form of a text, one byte at a time; 0 at its end.
class FoldedBytes {
public:
    explicit FoldedBytes(const char* text) : at_(text), utf8_(platform::IsUtf8(text)) {}

    unsigned char Next() {
        if (next_ < count_) return pending_[next_++];
        const auto c = static_cast<unsigned char>(*at_);
        if (c < 0x80 || !utf8_) {
            // The end is not stepped over, so further calls keep answering 0.
            if (c) ++at_;
            return AsciiFolded(c);
        }
        size_t size;
        count_ = Encode(platform::FoldedChar(at_, true, &size), pending_);
        // Advances by the size of the source character, which can differ from the count of folded
        // bytes now pending.
        at_ += size;
        next_ = 1;
        return pending_[0];
    }

private:
    const char* at_;
    bool utf8_;
    unsigned char pending_[4] = {};
    size_t count_ = 0, next_ = 0; // the pending bytes of a folded character
};

} // namespace

namespace platform {

bool IsUtf8(const char* text, size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t at = 0; at < length;) {
        if (p[at] < 0x80) {
            ++at;
            continue;
        }
        const size_t size = SequenceAt(p + at, length - at);
        if (!size) return false;
        at += size;
    }
    return true;
}

bool IsUtf8(const char* text) { return IsUtf8(text, std::strlen(text)); }

size_t CharSize(const char* text, bool utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (!*p) return 0;
    if (!utf8) return 1;
    // A byte that begins no valid sequence counts as one character, so a caller's loop still moves
    // on.
    const size_t size = SequenceAt(p, 4);
    return size ? size : 1;
}

size_t CountChars(const char* text) { return CountChars(text, std::strlen(text)); }

size_t CountChars(const char* text, size_t length) {
    if (!IsUtf8(text, length)) return length;
    size_t count = 0;
    // Counts the bytes that begin a character: "aé" is 61 C3 A9, which makes 2.
    for (size_t at = 0; at < length; ++at) count += !Continues(static_cast<unsigned char>(text[at]));
    return count;
}

size_t CharsSpan(const char* text, size_t count) {
    const bool utf8 = IsUtf8(text);
    const char* at = text;
    // Size 0 at the NUL ends the walk, so a count beyond the text gives its whole length.
    for (size_t size; count > 0 && (size = CharSize(at, utf8)) != 0; --count) at += size;
    return size_t(at - text);
}

size_t FitChars(const char* text, size_t length, size_t room) {
    if (length <= room) return length;
    if (!IsUtf8(text, length)) return room;
    // text[kept] is the first byte cut off; while it continues a character, the cut moves back to
    // that character's lead byte. With "aé" (3 bytes) and room 2, text[2] is A9, so 1 byte is
    // kept.
    size_t kept = room;
    while (kept > 0 && Continues(static_cast<unsigned char>(text[kept]))) --kept;
    return kept;
}

ULONG FoldedChar(const char* text, bool utf8, size_t* size) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    *size = *p ? 1 : 0;
    if (*p < 0x80) return AsciiFolded(*p);
    if (!utf8) return EscapedByte + *p;
    const size_t n = SequenceAt(p, 4);
    if (!n) return EscapedByte + *p;
    *size = n;
    return LowerOf(Decode(p, n));
}

int CompareFolded(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    // Plain ASCII needs no decoding; the folded forms of what follows are
    // compared only once either text leaves it.
    while (*x < 0x80 && *y < 0x80) {
        const unsigned char fx = AsciiFolded(*x), fy = AsciiFolded(*y);
        if (fx != fy || !fx) return int(fx) - int(fy);
        ++x, ++y;
    }
    // Only ASCII was skipped, so the rest is valid UTF-8 exactly when the whole text is.
    FoldedBytes first(reinterpret_cast<const char*>(x)), second(reinterpret_cast<const char*>(y));
    for (;;) {
        const unsigned char fx = first.Next(), fy = second.Next();
        if (fx != fy || !fx) return int(fx) - int(fy);
    }
}

// The bytes are those CompareFolded compares, so where two prefixes differ, their unsigned byte
// order is its order. A full buffer gets no NUL and may end inside a character.
size_t FoldedPrefix(const char* text, unsigned char* out, size_t room, bool* more) {
    FoldedBytes folded(text);
    for (size_t i = 0; i < room; ++i) {
        out[i] = folded.Next();
        if (!out[i]) {
            *more = false;
            return i;
        }
    }
    *more = folded.Next() != 0;
    return room;
}

bool StartsFolded(const char* text, const char* prefix, size_t prefixLength) {
    // Searches ask this of every name in turn: plain ASCII answers at once.
    for (; prefixLength > 0; ++text, ++prefix, --prefixLength) {
        const auto t = static_cast<unsigned char>(*text), p = static_cast<unsigned char>(*prefix);
        if (t >= 0x80 || p >= 0x80) break;
        if (AsciiFolded(t) != AsciiFolded(p)) return false;
    }
    if (!prefixLength) return true;
    // The prefix is judged by its prefixLength bytes alone, so a sequence accepted there cannot
    // reach past them.
    const bool textUtf8 = IsUtf8(text), prefixUtf8 = IsUtf8(prefix, prefixLength);
    size_t t, p;
    for (size_t at = 0; at < prefixLength; at += p, text += t) {
        const ULONG wanted = FoldedChar(prefix + at, prefixUtf8, &p);
        if (!p || FoldedChar(text, textUtf8, &t) != wanted) return false;
    }
    return true;
}

} // namespace platform

APIRET DosMapCase(ULONG cb, PCOUNTRYCODE, PCH pch) {
    if (!pch) return ERROR_INVALID_PARAMETER;
    auto* p = reinterpret_cast<unsigned char*>(pch);
    const bool utf8 = platform::IsUtf8(pch, cb);
    for (size_t at = 0; at < cb;) {
        // Never 0, since IsUtf8 has accepted these cb bytes. A NUL among them is passed over like
        // any other byte; only cb ends the loop.
        const size_t size = utf8 ? SequenceAt(p + at, cb - at) : 1;
        if (size == 1) {
            if (p[at] >= 'a' && p[at] <= 'z') p[at] = static_cast<unsigned char>(p[at] - 32);
        } else {
            unsigned char upper[4];
            // The text is changed in place and cannot grow or shrink, so a character whose upper
            // case takes another number of bytes stays as it is.
            if (Encode(UpperOf(Decode(p + at, size)), upper) == size) std::memcpy(p + at, upper, size);
        }
        at += size;
    }
    return NO_ERROR;
}
