// The messages of the link between running copies: any bytes either fail
// every decoder but the one of their kind, or decode to a request that
// encodes back to exactly those bytes, so that no two messages mean the
// same and nothing a reader skipped can hide in one.
#include "platform/drg/linkmessage_p.h"
#include "platform/drg/wire_p.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    WireKind kind;
    size_t length = 0;
    bool header = WireHeader(bytes, &kind, &length, kWireMaxLink);
    RenderRequest render;
    PostRequest post;
    ULONG status = 0;
    int decoded = 0;
    if (DecodeRender(bytes, &render)) {
        ++decoded;
        if (!header || kind != WireKind::Render || EncodeRender(render) != bytes) abort();
    }
    if (DecodePost(bytes, &post)) {
        ++decoded;
        if (!header || kind != WireKind::Post || EncodePost(post) != bytes) abort();
    }
    if (DecodeAnswer(bytes, &status)) {
        ++decoded;
        if (!header || kind != WireKind::Answer || EncodeAnswer(status) != bytes) abort();
    }
    if (decoded > 1) abort();
    return 0;
}
