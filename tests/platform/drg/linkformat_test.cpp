// The format of what passes between running copies: a drag's own data and
// the link's messages are read back as written, and whatever is malformed
// is refused before any of it is used.
#include "platform/drg/dragdata_p.h"
#include "platform/drg/linkmessage_p.h"
#include "platform/drg/wire_p.h"
#include "tests/support/longpath.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The two items differ on purpose: item 0 lies in a folder ending in /, item 1 has an empty
// folder, and both must be accepted. The refusal cases below start from this value and spoil one
// thing, so it has to stay valid or they would pass for the wrong reason.
DragData SampleDrag() {
    DragData d;
    d.copy = 4242;
    d.nonceHigh = 0xDEADBEEF;
    d.nonceLow = 17;
    d.link = "/run/user/0/dovrel/link-4242";
    d.sourceWindow = 0x123;
    d.sourceWord = 123456;
    d.items.push_back(DragDataItem{0, 3, 0, "Unknown", "<DRM_OS2FILE, DRF_UNKNOWN>", "/data/a/", "one.txt", "one.txt"});
    d.items.push_back(DragDataItem{1, 3, 0, "Unknown", "<DRM_OS2FILE, DRF_UNKNOWN>", "", "two", "two"});
    return d;
}

// The chain shows the accepted shapes of an entry: a plain word, a word of 0, and a word that is
// itself a window handle, marked by the flag 1. Like SampleDrag it must stay valid, as the refusal
// cases are built from it.
RenderRequest SampleRender() {
    RenderRequest r;
    r.nonceHigh = 1;
    r.nonceLow = 2;
    r.sourceWindow = 0x140;
    r.operation = 0x10;
    r.itemId = 0;
    r.rmf = "<DRM_OS2FILE, DRF_UNKNOWN>";
    r.renderTo = "/data/b/one.txt";
    r.replyLink = "/run/user/0/dovrel/link-77";
    r.chain[0] = LinkWindow{0x150, 123456, 0};
    r.chain[1] = LinkWindow{0x151, 0, 0};
    r.chain[2] = LinkWindow{0x152, 0x160, 1};
    r.ticketHigh = 9;
    r.ticketLow = 10;
    return r;
}

} // namespace

TEST(LinkFormat, DragDataComesBackAsItWasWritten) {
    DragData out;
    ASSERT_TRUE(DecodeDragData(EncodeDragData(SampleDrag()), &out));
    EXPECT_EQ(out.copy, 4242u);
    // Each byte of this number has its top bit set, so a decoder that widened signed bytes while
    // joining them would give another value.
    EXPECT_EQ(out.nonceHigh, 0xDEADBEEFu);
    EXPECT_EQ(out.link, "/run/user/0/dovrel/link-4242");
    EXPECT_EQ(out.sourceWord, 123456u);
    // Stops the test here on a wrong count, because the lines below index the items.
    ASSERT_EQ(out.items.size(), 2u);
    EXPECT_EQ(out.items[0].folder, "/data/a/");
    EXPECT_EQ(out.items[1].source, "two");
    EXPECT_EQ(out.items[1].id, 1u);
}

TEST(LinkFormat, MalformedDragDataIsRefused) {
    const std::string good = EncodeDragData(SampleDrag());
    // Each case is a function that builds its bytes when the loop calls it: some spoil the
    // finished encoding, others spoil one field and encode that, which relies on the encoder
    // writing bad fields unchecked.
    const std::vector<std::pair<const char*, std::function<std::string()>>> cases = {
        {"another format", [&] { return "DVL2" + good.substr(4); }},
        {"another kind", [&] { return EncodeRender(SampleRender()); }},
        {"a byte more than the length says", [&] { return good + "x"; }},
        {"a byte less", [&] { return good.substr(0, good.size() - 1); }},
        {"no header", [&] { return good.substr(0, 5); }},
        {"a folder not ending in /",
         [] {
             DragData d = SampleDrag();
             // The folder is still absolute here, so the missing / at the end is what gets it
             // refused.
             d.items[0].folder = "/data/a";
             return EncodeDragData(d);
         }},
        {"a relative folder",
         [] {
             DragData d = SampleDrag();
             // This one does end in /, which leaves the missing / at the front as the reason. An
             // empty folder is no error, as item 1 of the sample shows.
             d.items[0].folder = "data/";
             return EncodeDragData(d);
         }},
        {"a name holding /",
         [] {
             DragData d = SampleDrag();
             // Joined to a folder, such a name would lead out of it.
             d.items[0].source = "../x";
             return EncodeDragData(d);
         }},
        {"an empty name",
         [] {
             DragData d = SampleDrag();
             d.items[1].target = "";
             return EncodeDragData(d);
         }},
        {"the name ..",
         [] {
             DragData d = SampleDrag();
             // Holds no / and is not empty, so neither of the two checks above would catch it.
             d.items[1].target = "..";
             return EncodeDragData(d);
         }},
        {"a relative link",
         [] {
             DragData d = SampleDrag();
             d.link = "link-1";
             return EncodeDragData(d);
         }},
        {"a NUL in a text",
         [&] {
             std::string s = good;
             // Overwrites the k of the first "Unknown" in the encoded bytes. Every length stays
             // right, so the NUL itself must be noticed.
             s[s.find("Unknown") + 2] = '\0';
             return s;
         }},
        {"more items than there are",
         [&] {
             std::string s = good;
             // The item count follows the header, three numbers, the link and two numbers.
             size_t at = kWireHeader + 12 + 2 + SampleDrag().link.size() + 8;
             // With the 28-byte link the count lies at kWireHeader + 50: 12 for three numbers, 2
             // for the link's length, 28 for its text and 8 for two numbers. Raising it from 2 to
             // 3 leaves the total length correct, so the decoder has to notice that the third item
             // runs past the end.
             s[at] = char(3);
             return s;
         }},
    };
    for (const auto& [what, make] : cases) {
        DragData out;
        EXPECT_FALSE(DecodeDragData(make(), &out)) << what;
    }
}

TEST(LinkFormat, RenderPostAndAnswerComeBackAsTheyWereWritten) {
    RenderRequest r;
    ASSERT_TRUE(DecodeRender(EncodeRender(SampleRender()), &r));
    EXPECT_EQ(r.renderTo, "/data/b/one.txt");
    EXPECT_EQ(r.chain[2].word, 0x160u);
    EXPECT_EQ(r.chain[2].wordIsWindow, 1u);
    EXPECT_EQ(r.ticketLow, 10u);
    PostRequest p;
    // The fields stand in the order ticket high, ticket low, window, message.
    ASSERT_TRUE(DecodePost(EncodePost(PostRequest{9, 10, 0x160, 0x2001}), &p));
    EXPECT_EQ(p.window, 0x160u);
    EXPECT_EQ(p.msg, 0x2001u);
    ULONG status = 7;
    ASSERT_TRUE(DecodeAnswer(EncodeAnswer(kLinkRefused), &status));
    EXPECT_EQ(status, kLinkRefused);
}

// A host path on the wire may be as long as the host takes one, 4,095
// bytes, and not a byte longer.
TEST(LinkFormat, HostPathsAsLongAsTheHostTakesPassAndLongerOnesAreRefused) {
    // Both lengths count the leading /: for 4095 the render-to name is 1 + 4094 bytes and the
    // folder 1 + 4093 + 1, its closing / included. The limit is Linux's PATH_MAX of 4096 less the
    // terminating NUL.
    for (size_t length : {size_t(4095), size_t(4096)}) {
        RenderRequest r = SampleRender(), back;
        r.renderTo = "/" + LongNames(length - 1, 'r', '/');
        EXPECT_EQ(DecodeRender(EncodeRender(r), &back), length == 4095) << length;
        if (length == 4095) {
            EXPECT_EQ(back.renderTo, r.renderTo);
        }
        DragData d = SampleDrag(), out;
        d.items[0].folder = "/" + LongNames(length - 2, 'f', '/') + "/";
        EXPECT_EQ(DecodeDragData(EncodeDragData(d), &out), length == 4095) << length;
        if (length == 4095) {
            EXPECT_EQ(out.items[0].folder, d.items[0].folder);
        }
    }
}

TEST(LinkFormat, MalformedRequestsAreRefused) {
    const std::vector<std::pair<const char*, std::function<RenderRequest(RenderRequest)>>> renders = {
        {"a relative render-to name",
         [](RenderRequest r) {
             r.renderTo = "b/one.txt";
             return r;
         }},
        {"a render-to folder",
         [](RenderRequest r) {
             r.renderTo = "/data/b/";
             return r;
         }},
        {"a render-to name ..",
         [](RenderRequest r) {
             r.renderTo = "/data/..";
             return r;
         }},
        {"a relative reply link",
         [](RenderRequest r) {
             r.replyLink = "link-77";
             return r;
         }},
        {"a window flag of 2",
         [](RenderRequest r) {
             // The flag travels as a number, of which 0 and 1 are the accepted values.
             r.chain[1].wordIsWindow = 2;
             return r;
         }},
        {"a window handle 0",
         [](RenderRequest r) {
             // A handle of 0 is refused although a word of 0 is fine, as the sample's second entry
             // has one.
             r.chain[0].handle = 0;
             return r;
         }},
        {"no source window",
         [](RenderRequest r) {
             r.sourceWindow = 0;
             return r;
         }},
    };
    for (const auto& [what, change] : renders) {
        RenderRequest out;
        EXPECT_FALSE(DecodeRender(EncodeRender(change(SampleRender())), &out)) << what;
    }
    PostRequest p;
    EXPECT_FALSE(DecodePost(EncodePost(PostRequest{1, 2, 0, 0x2001}), &p));
    // The message in front is well formed, so the one byte left over after it is what must be
    // refused.
    EXPECT_FALSE(DecodePost(EncodePost(PostRequest{1, 2, 0x160, 0x2001}) + "!", &p));
    ULONG status;
    // A sound post is still no answer: the decoder has to look at the kind of message before
    // reading a status from it.
    EXPECT_FALSE(DecodeAnswer(EncodePost(PostRequest{1, 2, 0x160, 0x2001}), &status));
}
