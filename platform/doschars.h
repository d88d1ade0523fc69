// Names by characters: the characters of a name, cuts that never split one,
// case-blind comparison by the locale, and DosMapCase.
//
// A text is UTF-8 when it is valid UTF-8 throughout (no overlong form, no
// surrogate, nothing past U+10FFFF, no sequence cut short); then each of its
// characters is one to four bytes. A text that is not valid UTF-8 anywhere
// is taken byte by byte as a whole, every byte one character: a name written
// in an 8-bit code page keeps its bytes, and no piece of it is ever read as a
// multi-byte character by accident. The choice is made for the whole text,
// not for each bad sequence, so that all its bytes follow one rule.
//
// Folding (the case-blind forms): A-Z become a-z and every other ASCII byte
// stays itself, whatever the locale, so that the order of plain ASCII names
// never depends on it (a Turkish locale does not turn "I" into a dotless i).
// Any other character of a UTF-8 text becomes its lower case as the locale's
// character type (LC_CTYPE of the environment) gives it; when that locale is
// not a UTF-8 one, C.UTF-8's. A text taken byte by byte folds only A-Z.
#pragma once

#include "platform/dosenv.h"

#include <cstddef>

namespace platform {

// Whether the first length bytes of text are valid UTF-8.
bool IsUtf8(const char* text, size_t length);
bool IsUtf8(const char* text);

// The bytes of the character that begins at text: 1 to 4 in a UTF-8 text
// (utf8 true: what IsUtf8 said of the whole text), 1 in a text taken byte by
// byte, 0 at the NUL.
size_t CharSize(const char* text, bool utf8);

// The characters of a NUL-ended text, or of its first length bytes.
size_t CountChars(const char* text);
size_t CountChars(const char* text, size_t length);

// The bytes of the first count characters of text (all of it when it has
// fewer).
size_t CharsSpan(const char* text, size_t count);

// The bytes of the longest start of text[0..length) that takes at most room
// bytes and does not end inside a character.
size_t FitChars(const char* text, size_t length, size_t room);

// The character at text folded, as a number: its code point for a UTF-8
// text, 0xDC00 plus the byte for a byte taken alone (a value no UTF-8
// character has), 0 at the NUL. *size becomes the bytes it took.
ULONG FoldedChar(const char* text, bool utf8, size_t* size);

// The two texts compared by their folded forms, byte by byte: the
// difference of the first unequal folded bytes (unsigned), 0 when the folded
// forms are equal. Plain ASCII texts compare exactly as with A-Z folded.
int CompareFolded(const char* a, const char* b);

// The first bytes of the folded form of text, at most room of them, into
// out; answers how many were written. *more becomes true when the folded
// form goes on past them.
size_t FoldedPrefix(const char* text, unsigned char* out, size_t room, bool* more);

// Whether text begins with prefix, both folded (a prefix of n bytes of its
// own against as many folded characters of text as it holds).
bool StartsFolded(const char* text, const char* prefix, size_t prefixLength);

} // namespace platform

// Maps the first cb bytes of pch to upper case in place, for any country:
// a-z to A-Z, and in a UTF-8 text every other character whose upper case
// the locale gives in the same number of bytes (a character whose upper
// case is longer or shorter stays as it is, so the text keeps its length
// and never ends inside a character). A text that is not UTF-8 maps only
// a-z. Returns 0; ERROR_INVALID_PARAMETER for a null text.
APIRET DosMapCase(ULONG cb, PCOUNTRYCODE pcc, PCH pch);
