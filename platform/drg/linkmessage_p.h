// Inside drag and drop: the messages of the link between running copies,
// in the format of wire_p.h. Each connection carries one request and its
// Answer. Not for the program.
//
// Render (the copy that got the drop asks the copy the drag came from):
//   nonce (two numbers), source window, operation, item id, the selected
//   rendering mechanism and format (text), the render-to name as a host
//   path (text), the asking copy's link address (text), then three windows
//   from the one that received the drop up to its frame, each its handle
//   in the asking copy, its user word and whether that word names a window
//   there (0 or 1), and a ticket (two numbers) that the asking copy takes
//   back once, with a Post to one of the windows those words name.
// Post: ticket (two numbers), window, message.
// Answer: status (kLinkTaken, or a refusal).
#pragma once

#include "platform/os2def.h"

#include <string>

constexpr ULONG kLinkTaken = 0;
constexpr ULONG kLinkRefused = 1;

struct LinkWindow {
    ULONG handle = 0;
    ULONG word = 0;
    ULONG wordIsWindow = 0;
};

struct RenderRequest {
    ULONG nonceHigh = 0, nonceLow = 0;
    ULONG sourceWindow = 0;
    ULONG operation = 0;
    ULONG itemId = 0;
    std::string rmf;
    std::string renderTo; // host path
    std::string replyLink;
    LinkWindow chain[3];
    ULONG ticketHigh = 0, ticketLow = 0;
};

struct PostRequest {
    ULONG ticketHigh = 0, ticketLow = 0;
    ULONG window = 0;
    ULONG msg = 0;
};

std::string EncodeRender(const RenderRequest& r);
// False unless every field passes: the render-to name and the link are
// absolute host paths, the render-to name names something below a folder,
// the window words' flags are 0 or 1, no window handle is 0.
bool DecodeRender(const std::string& bytes, RenderRequest* r);
std::string EncodePost(const PostRequest& p);
bool DecodePost(const std::string& bytes, PostRequest* p);
std::string EncodeAnswer(ULONG status);
bool DecodeAnswer(const std::string& bytes, ULONG* status);
