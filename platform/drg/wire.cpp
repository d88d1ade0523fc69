#include "platform/drg/wire_p.h"

#include <cstring>

namespace {

const char kMagic[4] = {'D', 'V', 'L', '1'};

void PutLE(std::string& out, ULONG value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xff));
}

ULONG GetLE(const std::string& in, size_t pos, int bytes) {
    ULONG v = 0;
    // Without the unsigned char cast, a byte from 0x80 up could be sign-extended and spoil the
    // higher bits.
    for (int i = 0; i < bytes; ++i) v |= ULONG((unsigned char)in[pos + i]) << (8 * i);
    return v;
}

bool KnownKind(unsigned char k) { return k >= (unsigned char)WireKind::Drag && k <= (unsigned char)WireKind::Answer; }

} // namespace

WireWriter::WireWriter(WireKind kind) {
    bytes_.assign(kMagic, sizeof kMagic);
    bytes_.push_back(char(kind));
    PutLE(bytes_, 0, 4);
}

void WireWriter::Number(ULONG value) { PutLE(bytes_, value, 4); }

void WireWriter::Text(const std::string& text) {
    // Texts are written by this copy from names it checked; one that could
    // not be read back is written empty rather than cut.
    bool fits = text.size() <= 0xFFFF && text.find('\0') == std::string::npos;
    PutLE(bytes_, fits ? ULONG(text.size()) : 0, 2);
    if (fits) bytes_ += text;
}

std::string WireWriter::Bytes() const {
    std::string out = bytes_;
    ULONG length = ULONG(out.size() - kWireHeader);
    // The length starts at offset 5, after four format bytes and the kind.
    for (int i = 0; i < 4; ++i) out[5 + i] = char((length >> (8 * i)) & 0xff);
    return out;
}

bool WireHeader(const std::string& header, WireKind* kind, size_t* length, size_t maxLength) {
    if (header.size() < kWireHeader || memcmp(header.data(), kMagic, sizeof kMagic) != 0) return false;
    unsigned char k = (unsigned char)header[4];
    ULONG n = GetLE(header, 5, 4);
    if (!KnownKind(k) || n > maxLength) return false;
    *kind = WireKind(k);
    *length = n;
    return true;
}

WireReader::WireReader(const std::string& bytes, WireKind kind, size_t maxLength) : bytes_(bytes) {
    WireKind k;
    size_t length = 0;
    // The size must match exactly: a length of 6 needs 15 bytes in all.
    ok_ = WireHeader(bytes, &k, &length, maxLength) && k == kind && bytes.size() == kWireHeader + length;
}

bool WireReader::Number(ULONG* value) {
    // pos_ never passes the end once ok_ holds, so the subtraction cannot wrap; ok_ must be tested
    // first, because refused bytes may be shorter than the header.
    if (!ok_ || bytes_.size() - pos_ < 4) return ok_ = false;
    *value = GetLE(bytes_, pos_, 4);
    pos_ += 4;
    return true;
}

bool WireReader::Text(std::string* text, size_t maxLength) {
    if (!ok_ || bytes_.size() - pos_ < 2) return ok_ = false;
    size_t n = GetLE(bytes_, pos_, 2);
    if (n > maxLength || bytes_.size() - pos_ - 2 < n) return ok_ = false;
    text->assign(bytes_, pos_ + 2, n);
    if (text->find('\0') != std::string::npos) return ok_ = false;
    pos_ += 2 + n;
    return true;
}

bool WireReader::Ok() const { return ok_ && pos_ == bytes_.size(); }

size_t WireReader::Left() const { return ok_ ? bytes_.size() - pos_ : 0; }
