/*
 * Turns the link's requests and answers into wire bytes and back. LinkSend carries a request's
 * bytes to another copy and decodes the Answer that returns. An encoder and its decoder must keep
 * the same field order, since the calls pass bare values and name no field.
 */
#include "platform/drg/dragdata_p.h"
#include "platform/drg/linkmessage_p.h"
#include "platform/drg/wire_p.h"

namespace {

// A host path as long as the host takes one (PATH_MAX less its NUL).
constexpr size_t kMaxPath = CCHMAXPATH;
constexpr size_t kMaxWord = 512;

// Tests the last component apart from the whole path: for /tmp/a.txt, WireIsName gets a.txt. The
// npos test must come before substr, as npos + 1 wraps to 0 and would pass the whole string as the
// name.
bool NamesBelowFolder(const std::string& path) {
    size_t slash = path.rfind('/');
    return WireIsHostPath(path) && slash != std::string::npos && WireIsName(path.substr(slash + 1));
}

} // namespace

std::string EncodeRender(const RenderRequest& r) {
    WireWriter w(WireKind::Render);
    w.Number(r.nonceHigh);
    w.Number(r.nonceLow);
    w.Number(r.sourceWindow);
    w.Number(r.operation);
    w.Number(r.itemId);
    w.Text(r.rmf);
    w.Text(r.renderTo);
    w.Text(r.replyLink);
    for (const LinkWindow& c : r.chain) {
        w.Number(c.handle);
        w.Number(c.word);
        w.Number(c.wordIsWindow);
    }
    w.Number(r.ticketHigh);
    w.Number(r.ticketLow);
    return w.Bytes();
}

bool DecodeRender(const std::string& bytes, RenderRequest* r) {
    WireReader in(bytes, WireKind::Render, kWireMaxLink);
    in.Number(&r->nonceHigh);
    in.Number(&r->nonceLow);
    in.Number(&r->sourceWindow);
    in.Number(&r->operation);
    in.Number(&r->itemId);
    in.Text(&r->rmf, kMaxWord);
    in.Text(&r->renderTo, kMaxPath);
    in.Text(&r->replyLink, kMaxPath);
    bool windows = true;
    for (LinkWindow& c : r->chain) {
        in.Number(&c.handle);
        in.Number(&c.word);
        in.Number(&c.wordIsWindow);
        // A bad window only clears the flag; the loop reads on, so the ticket after the chain is
        // still read from its own place.
        windows = windows && c.handle != 0 && c.wordIsWindow <= 1;
    }
    in.Number(&r->ticketHigh);
    in.Number(&r->ticketLow);
    return in.Ok() && windows && r->sourceWindow != 0 && NamesBelowFolder(r->renderTo) && WireIsHostPath(r->replyLink);
}

std::string EncodePost(const PostRequest& p) {
    WireWriter w(WireKind::Post);
    w.Number(p.ticketHigh);
    w.Number(p.ticketLow);
    w.Number(p.window);
    w.Number(p.msg);
    return w.Bytes();
}

bool DecodePost(const std::string& bytes, PostRequest* p) {
    WireReader in(bytes, WireKind::Post, kWireMaxLink);
    in.Number(&p->ticketHigh);
    in.Number(&p->ticketLow);
    in.Number(&p->window);
    in.Number(&p->msg);
    return in.Ok() && p->window != 0;
}

std::string EncodeAnswer(ULONG status) {
    WireWriter w(WireKind::Answer);
    w.Number(status);
    return w.Bytes();
}

// Number is handed the caller's status before Ok is asked, so LinkSend sets kLinkRefused again
// when this returns false.
bool DecodeAnswer(const std::string& bytes, ULONG* status) {
    WireReader in(bytes, WireKind::Answer, kWireMaxLink);
    in.Number(status);
    return in.Ok();
}
