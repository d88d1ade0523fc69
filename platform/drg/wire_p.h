// Inside drag and drop: the one small format of everything that passes
// between running copies (a drag's own data, the link's messages).
//
//   "DVL1"   4 bytes: the format and its version
//   kind     1 byte (WireKind)
//   length   4 bytes, little-endian: the bytes of the fields that follow
//   fields   in the order the kind gives: numbers as 4 bytes little-endian;
//            texts as a 2-byte little-endian length and that many bytes,
//            no NUL among them
//
// A reader checks everything before anything is used: the format, the
// kind, the length against the bytes there are and against the kind's
// limit, each text's length against the field's own limit, NULs, and that
// nothing follows the last field. Once a check fails, every later read
// fails too, so a caller reads all its fields and asks Ok() once.
#pragma once

#include "platform/os2def.h"

#include <string>

enum class WireKind : unsigned char {
    Drag = 1,   // a drag's own data, offered with the drag
    Render = 2, // a render request to the copy a drag came from
    Post = 3,   // a message for a window of the copy that asked to render
    Answer = 4, // the answer to a Render or Post
};

// The header's size, and the most field bytes one message may carry.
constexpr size_t kWireHeader = 9;
constexpr size_t kWireMaxLink = 64 * 1024;
constexpr size_t kWireMaxDrag = 4 * 1024 * 1024;

class WireWriter {
public:
    explicit WireWriter(WireKind kind);
    void Number(ULONG value);
    void Text(const std::string& text);
    // The whole message, its length filled in.
    std::string Bytes() const;

private:
    std::string bytes_;
};

class WireReader {
public:
    // Checks the header: the format, this kind, the length.
    WireReader(const std::string& bytes, WireKind kind, size_t maxLength);
    bool Number(ULONG* value);
    // A text of at most maxLength bytes.
    bool Text(std::string* text, size_t maxLength);
    // True when every read so far succeeded and nothing is left over.
    bool Ok() const;
    // The bytes not read yet; 0 once a check failed.
    size_t Left() const;

private:
    const std::string& bytes_;
    size_t pos_ = kWireHeader;
    bool ok_;
};

// The kind and length of a header (the first kWireHeader bytes); false when
// it is not one of ours or the length passes maxLength.
bool WireHeader(const std::string& header, WireKind* kind, size_t* length, size_t maxLength);
