// The link between running copies: a render request is taken only for the
// last drag this copy started, once, with a render-to name in this copy's
// drives; two processes with different drive maps render and post back
// through it; neither side talks to another user's process; and no slow or
// silent client, nor a copy that takes no connections, holds up a drop.
#include "platform/dos/runtimefolder_p.h"
#include "platform/drg/dragdata_p.h"
#include "platform/drg/link_p.h"
#include "platform/drg/linkmessage_p.h"
#include "platform/pmdrag.h"
#include "platform/win/window_p.h"
#include "tests/support/sandbox.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// What the drag source heard of DM_RENDER.
struct Render {
    int count = 0;
    std::string renderTo;
    USHORT operation = 0;
    // Holds 999 when the request came without an item, which cannot be mistaken for item 0 of the
    // drag.
    ULONG item = 0;
    ULONG notify = 0;
    bool notifyIsWindow = false;
};
// The process has one such record, filled by SourceProc while messages run and cleared by the
// fixture before each test.
Render rendered;
ULONG postOnRender = 0; // a message to post to the notify window, or 0

std::string Text(HSTR h) {
    char b[300];
    DrgQueryStrName(h, sizeof b, b);
    return b;
}

MRESULT EXPENTRY SourceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == DM_RENDER) {
        auto* x = (PDRAGTRANSFER)mp1;
        ++rendered.count;
        rendered.renderTo = Text(x->hstrRenderToName);
        rendered.operation = x->usOperation;
        rendered.item = x->pditem ? x->pditem->ulItemID : 999;
        // Climbs from the window that took the drop to its parent and then to that one's parent,
        // whose user word names the window to be told of the result. The link has to rebuild this
        // chain for a request from another copy.
        HWND frame = WinQueryWindow(WinQueryWindow(x->hwndClient, QW_PARENT), QW_PARENT);
        rendered.notify = WinQueryWindowULong(frame, QWL_USER);
        // Checked while DM_RENDER is being handled, so the result does not depend on how long the
        // window lasts afterwards.
        rendered.notifyIsWindow = WinIsWindow(0, rendered.notify);
        if (postOnRender) WinPostMsg(rendered.notify, postOnRender, nullptr, nullptr);
        // This reply is not what the asking copy gets: TwoCopies expects asked=1 although 0 is
        // returned here. The asker learns that its request was taken.
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The encoded record of the most recent drag. DragFrom decodes it, and TwoCopies sends the bytes
// as they are to the second process.
std::string offer;
HWND TakeOffer(HWND, PDRAGINFO, const DRAGIMAGE*) {
    char bytes[8192];
    ULONG n = DrgQueryDragOffer(kDragDataType, sizeof bytes, bytes);
    offer.assign(bytes, n);
    return 0;
}

// A drag of one file (C:\a.txt) from window source; answers its own data.
DragData DragFrom(HWND source) {
    PDRAGINFO info = DrgAllocDraginfo(1);
    DRAGITEM item{source,
                  0,
                  DrgAddStrHandle("Unknown"),
                  DrgAddStrHandle("<DRM_OS2FILE, DRF_UNKNOWN>"),
                  DrgAddStrHandle("C:\\"),
                  DrgAddStrHandle("a.txt"),
                  DrgAddStrHandle("a.txt"),
                  0,
                  0,
                  0,
                  3};
    DrgSetDragitem(info, &item, sizeof item, 0);
    PlatformSetDragHook(TakeOffer);
    // Each call makes a new last drag, so a record obtained earlier no longer fits, and a drag
    // already rendered can be followed by one that is not.
    DrgDrag(source, info, nullptr, 0, VK_ENDDRAG, nullptr);
    PlatformSetDragHook(nullptr);
    DrgDeleteDraginfoStrHandles(info);
    // The block is gone before a test sends its request, yet SourceProc still receives an item.
    // Rendering therefore may not lean on the caller's block.
    DrgFreeDraginfo(info);
    DragData data;
    EXPECT_TRUE(DecodeDragData(offer, &data));
    return data;
}

// Runs the messages until done holds, or for ms (by default the tests' limit).
template <typename Done>
bool PumpUntil(Done done, std::chrono::milliseconds ms = WaitLimit) {
    auto end = std::chrono::steady_clock::now() + ms;
    QMSG q;
    // The condition is tested before the clock, so nothing is run when it already holds. A
    // condition that is always false turns this into a plain wait that keeps messages moving.
    while (!done() && std::chrono::steady_clock::now() < end) {
        // Qt's events and the PM queue are both served. An answer from LinkSend says that a
        // request was taken; DM_RENDER is awaited separately through this loop.
        QApplication::processEvents();
        while (WinPeekMsg(0, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(0, &q);
        usleep(2000);
    }
    return done();
}

// Builds a request that fits the drag in all points; the refusal tests change one field of it at a
// time. The item is left at its default, which matches the drag's item 0.
RenderRequest RequestFor(const DragData& d, const std::string& renderTo) {
    RenderRequest r;
    r.nonceHigh = d.nonceHigh;
    r.nonceLow = d.nonceLow;
    r.sourceWindow = d.sourceWindow;
    r.operation = DO_COPY;
    r.rmf = "<DRM_OS2FILE, DRF_UNKNOWN>";
    r.renderTo = renderTo;
    // Here the asking copy and the source are the same process, so replies go to the very address
    // the request is sent to.
    r.replyLink = d.link;
    // The chain starts at the window that took the drop and goes up by its parents. SourceProc
    // reads the user word of the third, 0x9100, which must reach it as a window that exists in
    // this copy.
    r.chain[0] = LinkWindow{0x9000, 123456, 0};
    r.chain[1] = LinkWindow{0x9001, 0, 0};
    r.chain[2] = LinkWindow{0x9002, 0x9100, 1};
    return r;
}

// A connection to the socket at path, as any process could make it; -1 when
// none is made.
int ConnectTo(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The copy is bounded by the size of sun_path and ends with a zero byte.
    snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    if (connect(fd, (sockaddr*)&a, sizeof a) == 0) return fd;
    close(fd);
    return -1;
}

// One request over a raw connection, as any process could make it; answers
// the bytes that came back ("" when none did), or "no connection".
std::string RawExchange(const std::string& path, const std::string& request) {
    int fd = ConnectTo(path);
    if (fd < 0) return "no connection";
    (void)!write(fd, request.data(), request.size());
    std::string answer;
    char b[256];
    pollfd p{fd, POLLIN, 0};
    // Waits up to 3 seconds for each piece. The loop ends when nothing comes in that time, or when
    // the other side closes and read returns 0.
    while (poll(&p, 1, 3000) == 1) {
        ssize_t n = read(fd, b, sizeof b);
        if (n <= 0) break;
        answer.append(b, size_t(n));
    }
    close(fd);
    return answer;
}

// A client of this user's that sends a long request a byte every 0.8 s, and
// connects again each time the link drops it, until it is destroyed.
class Dripper {
public:
    explicit Dripper(const std::string& path) : thread_([this, path] { Run(path); }) {}
    ~Dripper() {
        // The flag is set before the join, so the thread leaves after the poll it is in, at most
        // about 0.8 s later. A connection ended this way is not counted as dropped.
        stop_ = true;
        thread_.join();
    }
    int Sent() const { return sent_; }
    int Dropped() const { return dropped_; }

private:
    void Run(const std::string& path) {
        // The four length bytes are 0xF000 with the low byte first, matching the 61440 filler
        // bytes. They need an explicit count because the first is zero and would end a C string.
        // At 0.8 s a byte the whole would take over 13 hours, so the link's own limit must come
        // first.
        std::string bytes = std::string("DVL1\x02") + std::string("\x00\xf0\x00\x00", 4) + std::string(0xF000, 'x');
        for (int fd; !stop_ && (fd = ConnectTo(path)) >= 0;) {
            for (size_t at = 0; at < bytes.size(); ++at) {
                // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise
                // SIGPIPE would end the test process.
                if (send(fd, &bytes[at], 1, MSG_NOSIGNAL) != 1) break;
                ++sent_;
                // Readable: the link closed the connection.
                pollfd p{fd, POLLIN, 0};
                // A result of 0 means that 0.8 s passed in silence, and the next byte is sent.
                // Anything else, such as a reply or a hang-up, ends this connection.
                if (poll(&p, 1, 800) != 0 || stop_) break;
            }
            close(fd);
            if (!stop_) ++dropped_;
        }
    }
    // The flags and counters are declared before the thread. Members are built in this order, so
    // they are ready when the thread starts to use them.
    std::atomic<bool> stop_{false};
    std::atomic<int> sent_{0}, dropped_{0};
    std::thread thread_;
};

// Answers 0 when the system has no such user, which the caller treats as a reason to skip.
uid_t NobodyUid() {
    passwd* pw = getpwnam("nobody");
    return pw ? pw->pw_uid : 0;
}

void BecomeNobody() {
    passwd* pw = getpwnam("nobody");
    // The group has to change first: once the user is no longer root, setgid would be refused.
    // This is for a forked child alone, as the change cannot be undone and a failure ends the
    // process.
    if (!pw || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0) _exit(3);
}

class Link : public ::testing::Test {
protected:
    Link() : box("CD") {}
    void SetUp() override {
        // The record, the message to post and the windows all belong to the process, so a count
        // left from another test would satisfy a wait too early.
        rendered = Render{};
        postOnRender = 0;
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "Source", SourceProc, 0, 4);
        source =
            WinCreateWindow(HWND_DESKTOP, "Source", "", WS_VISIBLE, 0, 0, 100, 100, 0, HWND_TOP, 1, nullptr, nullptr);
        // The word goes out with the drag's own data, where the first test finds it as sourceWord.
        WinSetWindowULong(source, QWL_USER, 123456);
    }
    Sandbox box;
    HAB hab = 0;
    HWND source = 0;
};

} // namespace

TEST_F(Link, TheLastDragIsRenderedOnceIntoThisCopysDrives) {
    // The folder must exist, since a target in a missing folder is refused; the file itself need
    // not be there yet.
    box.MakeDir(box.Host('D', "in"));
    DragData drag = DragFrom(source);
    ASSERT_TRUE(LinkIsAddress(drag.link));
    EXPECT_EQ(drag.sourceWord, 123456u);
    EXPECT_EQ(LinkSend(drag.link, EncodeRender(RequestFor(drag, box.Host('D', "in/a.txt")))), kLinkTaken);
    ASSERT_TRUE(PumpUntil([] { return rendered.count == 1; }));
    // The request carries a host path, and the source hears the matching path in its own drives.
    EXPECT_EQ(rendered.renderTo, "D:\\in\\a.txt");
    EXPECT_EQ(rendered.operation, DO_COPY);
    EXPECT_EQ(rendered.item, 0u);
    // The asking copy's object window stands here as a window of this copy.
    EXPECT_TRUE(rendered.notifyIsWindow);
    // 0x9100 is a number of the asking copy and would mean nothing, or some other window, in this
    // one.
    EXPECT_NE(rendered.notify, 0x9100u);

    // Once only.
    EXPECT_EQ(LinkSend(drag.link, EncodeRender(RequestFor(drag, box.Host('D', "in/a.txt")))), kLinkRefused);
    // A fixed wait: a second render that was wrongly let through gets 200 ms to show up before the
    // count is checked.
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(rendered.count, 1);
}

TEST_F(Link, ARequestThatDoesNotFitTheLastDragIsRefused) {
    box.MakeDir(box.Host('D', "in"));
    // The next drag replaces this one, which leaves old with a nonce that is no longer current.
    DragData old = DragFrom(source);
    DragData drag = DragFrom(source);
    const std::string target = box.Host('D', "in/a.txt");
    const std::vector<std::pair<const char*, RenderRequest>> cases = {
        {"an earlier drag's nonce", RequestFor(old, target)},
        {"another source window",
         [&] {
             RenderRequest r = RequestFor(drag, target);
             r.sourceWindow = 0x777;
             return r;
         }()},
        {"an item the drag has not",
         [&] {
             RenderRequest r = RequestFor(drag, target);
             r.itemId = 1;
             return r;
         }()},
        {"an operation but copy or move",
         [&] {
             RenderRequest r = RequestFor(drag, target);
             r.operation = DO_LINK;
             return r;
         }()},
        {"a target no drive holds", RequestFor(drag, box.Root() + "/a.txt")},
        {"a target folder that is not there", RequestFor(drag, box.Host('D', "none/a.txt"))},
        {"a reply link outside the runtime folder",
         [&] {
             RenderRequest r = RequestFor(drag, target);
             r.replyLink = "/tmp/link-1";
             return r;
         }()},
    };
    // Each request differs from a good one in a single point, so the refusal can be put down to
    // that point.
    for (const auto& [what, request] : cases)
        EXPECT_EQ(LinkSend(drag.link, EncodeRender(request)), kLinkRefused) << what;
    EXPECT_EQ(LinkSend(drag.link, EncodePost(PostRequest{1, 2, source, 0x2001})), kLinkRefused) << "an unknown ticket";
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    // The refusals are also checked at the source: an answer of kLinkRefused must not go with a
    // DM_RENDER.
    EXPECT_EQ(rendered.count, 0);
    // Whatever was refused, the drag can still be rendered.
    EXPECT_EQ(LinkSend(drag.link, EncodeRender(RequestFor(drag, target))), kLinkTaken);
}

TEST_F(Link, AnotherUsersProcessIsNotHeardAndNotSpokenTo) {
    if (getuid() != 0 || NobodyUid() == 0) GTEST_SKIP() << "a peer of another user needs root and the user nobody";
    box.MakeDir(box.Host('D', "in"));
    DragData drag = DragFrom(source);
    const std::string request = EncodeRender(RequestFor(drag, box.Host('D', "in/a.txt")));
    const std::string folder = RuntimeFolder();

    // The folder is the user's alone: another user cannot even connect.
    auto asNobody = [&](const std::string& path) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            BecomeNobody();
            std::string got = RawExchange(path, request);
            (void)!write(fds[1], got.data(), got.size());
            // _exit leaves out the exit handlers inherited from the test process, which would
            // otherwise run in the child too.
            _exit(0);
        }
        // While the parent holds the writing end open, the reading loop below would not see the
        // end of the data and would wait for good.
        close(fds[1]);
        std::string got;
        char b[256];
        ssize_t n;
        while ((n = read(fds[0], b, sizeof b)) > 0) got.append(b, size_t(n));
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        return got;
    };
    EXPECT_EQ(asNobody(drag.link), "no connection");

    // Opened up, the connection is made, but nothing of it is read or answered.
    for (const std::string& on : {box.Root(), box.Root() + "/runtime", folder}) chmod(on.c_str(), 0711);
    // Connecting to a socket takes write permission on it as well as passage through its folders.
    // With both given, what is left to stop the request is the check of the peer's user.
    chmod(drag.link.c_str(), 0666);
    // An empty answer differs from "no connection": the connection came about, but was closed or
    // left without a byte.
    EXPECT_EQ(asNobody(drag.link), "");
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(rendered.count, 0);
    // The same request from this user is answered (in a folder that is the
    // user's own again).
    chmod(folder.c_str(), 0700);
    // The counterpart of the check above: the same bytes by the same means do get an answer when
    // the peer is this user.
    EXPECT_FALSE(RawExchange(drag.link, request).empty());
    ASSERT_TRUE(PumpUntil([] { return rendered.count == 1; }));

    // A socket there that another user made is not spoken to.
    chmod(folder.c_str(), 0777);
    chmod(drag.link.c_str(), 0600);
    // The name has the form of a link's address in the proper folder, so the socket's owner is
    // what remains to tell it apart.
    const std::string theirs = folder + "/link-999999";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        BecomeNobody();
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        snprintf(a.sun_path, sizeof a.sun_path, "%s", theirs.c_str());
        if (bind(fd, (sockaddr*)&a, sizeof a) != 0 || listen(fd, 1) != 0) _exit(2);
        (void)!write(ready[1], "r", 1);
        pollfd p{fd, POLLIN, 0};
        // The exit code carries the finding: 0 when nobody connected within 2 seconds, 1 when
        // someone did. Codes 2 and 3 mean that the child could not set the stage.
        _exit(poll(&p, 1, 2000) == 1 ? 1 : 0); // 1: someone connected
    }
    char r;
    // Waits until the child listens. Without this the refusal might come merely from a socket that
    // is not there yet.
    ASSERT_EQ(read(ready[0], &r, 1), 1);
    chmod(folder.c_str(), 0700);
    EXPECT_EQ(LinkSend(theirs, request), kLinkRefused);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    // LinkSend must refuse before it connects, so that nothing of the request can reach the other
    // user.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's socket was connected to";
    unlink(theirs.c_str());
}

TEST_F(Link, DropsAreTakenWhileAClientDripsItsRequestAndTheDripperIsDroppedWhenItsTimeIsUp) {
    box.MakeDir(box.Host('D', "in"));
    DragData drag = DragFrom(source);
    Dripper dripper(drag.link);
    // Once a byte has gone out the dripper holds a connection, so the drops below really compete
    // with it.
    ASSERT_TRUE(PumpUntil([&] { return dripper.Sent() > 0; }));
    for (int i = 1; i <= 3; ++i) {
        // A drag is rendered once, so each further round needs a new one. The count then rises by
        // one each time, which is why it is compared with i.
        if (i > 1) drag = DragFrom(source);
        EXPECT_EQ(LinkSend(drag.link, EncodeRender(RequestFor(drag, box.Host('D', "in/a.txt")))), kLinkTaken) << i;
        ASSERT_TRUE(PumpUntil([&] { return rendered.count == i; })) << i;
    }
    EXPECT_TRUE(PumpUntil([&] { return dripper.Dropped() > 0; }));
}

TEST_F(Link, ARequestIsTakenWhileMoreClientsThanTheLinkReadsAtOnceSendNothing) {
    box.MakeDir(box.Host('D', "in"));
    DragData drag = DragFrom(source);
    std::vector<int> silent;
    // The connections stay open and silent until the test has finished, so they occupy the link
    // the whole time that the real request is sent.
    for (int i = 0; i < 50; ++i) silent.push_back(ConnectTo(drag.link));
    EXPECT_EQ(LinkSend(drag.link, EncodeRender(RequestFor(drag, box.Host('D', "in/a.txt")))), kLinkTaken);
    EXPECT_TRUE(PumpUntil([] { return rendered.count == 1; }));
    for (int fd : silent) close(fd);
}

// A copy that has stopped taking connections: its socket's queue is full.
TEST(LinkSend, GivesUpOnACopyThatTakesNoConnections) {
    Sandbox box("C");
    const std::string path = RuntimeFolder() + "/link-999998";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(listener, (sockaddr*)&a, sizeof a), 0);
    chmod(path.c_str(), 0600);
    // The smallest queue is asked for and accept is never called, so whatever gets in stays in.
    ASSERT_EQ(listen(listener, 0), 0);
    std::vector<int> queued;
    for (int fd; (fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0)) >= 0;) {
        // These sockets do not block, so a full queue shows as a failed connect instead of a wait.
        // The ones that got in are kept open to hold the queue full.
        if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
            close(fd);
            break;
        }
        queued.push_back(fd);
    }
    // Runs on a thread of its own, because a send that does not give up would otherwise hang the
    // test with no way to report it.
    auto sent = std::async(std::launch::async, [&] { return LinkSend(path, EncodePost(PostRequest{1, 2, 3, 4})); });
    bool gaveUp = sent.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Closing the socket ends a connect that would have waited for good.
    close(listener);
    EXPECT_TRUE(gaveUp);
    // Read after the listener is closed; asked for earlier, get could wait without end when the
    // send had not given up.
    EXPECT_EQ(sent.get(), kLinkRefused);
    for (int fd : queued) close(fd);
    unlink(path.c_str());
}

namespace {

// The copy that receives the drop in the second process: a frame whose user
// word is its object window, a client in it, and in that the window the
// drop lands on, which asks the drag's source to render.
HWND objectWindow = 0;
// Counts the message that the source posts to the notify window in the other process. It has to
// match postOnRender there.
int objectHeard = 0;
BOOL asked = FALSE;

MRESULT EXPENTRY ObjectProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER + 7) ++objectHeard;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Serves the frame, the client and the innermost pane alike. The drop lands on the pane, whose
// second parent up is the frame with the object window in its user word.
MRESULT EXPENTRY PaneProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case DM_DRAGOVER: return MRFROM2SHORT(DOR_DROP, DO_COPY);
    case DM_DROP: {
        auto* d = (PDRAGINFO)mp1;
        DrgAccessDraginfo(d);
        PDRAGTRANSFER x = DrgAllocDragtransfer(1);
        x->hwndClient = hwnd;
        x->pditem = DrgQueryDragitemPtr(d, 0);
        x->hstrSelectedRMF = x->pditem->hstrRMF;
        // The name is in this copy's drives. E: here is the folder that the source calls D:, so
        // the source must hear D:\in\a.txt.
        x->hstrRenderToName = DrgAddStrHandle("E:\\in\\a.txt");
        x->usOperation = DO_COPY;
        asked = LONGFROMMR(DrgSendTransferMsg(d->hwndSource, DM_RENDER, x, nullptr));
        // The name is deleted after the send has returned, since the request is built from it.
        DrgDeleteStrHandle(x->hstrRenderToName);
        DrgFreeDragtransfer(x);
        DrgFreeDraginfo(d);
        return nullptr;
    }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::string ReceivingCopy(const std::string& offerBytes) {
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Obj", ObjectProc, 0, 0);
    WinRegisterClass(hab, "Pane", PaneProc, 0, 4);
    objectWindow = WinCreateWindow(HWND_OBJECT, "Obj", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 50, nullptr, nullptr);
    HWND frame =
        WinCreateWindow(HWND_DESKTOP, "Pane", "", WS_VISIBLE, 0, 0, 300, 300, 0, HWND_TOP, 1000, nullptr, nullptr);
    // This is the word that SourceProc looks up on its side of the link to learn where to post.
    WinSetWindowULong(frame, QWL_USER, objectWindow);
    HWND client = WinCreateWindow(frame, "Pane", "", WS_VISIBLE, 0, 0, 300, 300, frame, HWND_TOP, 2, nullptr, nullptr);
    WinCreateWindow(client, "Pane", "", WS_VISIBLE, 0, 0, 300, 300, client, HWND_TOP, 302, nullptr, nullptr);
    QMimeData mime;
    mime.setData(kDragDataType, QByteArray::fromStdString(offerBytes));
    QWidget* top = CoreFind(frame)->widget;
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(top, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(top, &drop);
    // The post comes back through the link after the drop is over, so messages have to run until
    // the object window has heard it or the limit passes.
    bool posted = PumpUntil([] { return objectHeard > 0; });
    return std::string("asked=") + (asked ? "1" : "0") + " posted=" + (posted ? "1" : "0");
}

} // namespace

TEST(LinkSocket, GoesWhenItsProcessEnds) {
    // Dovrel itself ends through quick_exit, which skips the atexit handlers.
    const std::pair<const char*, void (*)(int)> ends[] = {{"exit", exit}, {"quick_exit", std::quick_exit}};
    for (const auto& [how, end] : ends) {
        // Each way of ending gets a fresh sandbox, so the file and the socket of the first round
        // cannot be taken for those of the second.
        Sandbox box("C");
        const std::string seen = box.Root() + "/seen";
        pid_t pid = fork();
        if (pid == 0) {
            box.WriteFile(seen, LinkAddress());
            // Ends by the function under test. _exit would run neither kind of handler and leave
            // the socket behind.
            end(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << how;
        const std::string address = box.ReadFile(seen);
        // Without this check an empty file would let the test pass, because lstat fails for an
        // empty path too.
        ASSERT_TRUE(LinkIsAddress(address)) << how << ": " << address;
        struct stat st;
        EXPECT_NE(lstat(address.c_str(), &st), 0) << how << ": the socket stayed behind";
    }
}

TEST(TwoCopies, TheSourceRendersIntoTheOtherCopysDriveAndItsObjectWindowHearsOfIt) {
    Sandbox box("CD");
    box.MakeDir(box.Host('D', "in"));
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    // Both sides set up their own queue and windows after the fork; they share the sandbox's
    // folders and the two pipes.
    pid_t pid = fork();
    if (pid == 0) {
        // Another drive map: the source's D: is this copy's E:.
        setenv("DOVREL_DRIVES", ("E=" + box.Drive('D')).c_str(), 1);
        // The child's own copy of the writing end must be closed, or its reading loop would not
        // end when the parent closes the other one.
        close(toChild[1]);
        std::string bytes;
        char b[4096];
        ssize_t n;
        while ((n = read(toChild[0], b, sizeof b)) > 0) bytes.append(b, size_t(n));
        std::string result = ReceivingCopy(bytes);
        (void)!write(fromChild[1], result.data(), result.size());
        _exit(0);
    }
    close(toChild[0]);
    // Leaves the child as the one writer, so the parent's last read ends when the child exits.
    close(fromChild[1]);

    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Source", SourceProc, 0, 4);
    HWND source =
        WinCreateWindow(HWND_DESKTOP, "Source", "", WS_VISIBLE, 0, 0, 100, 100, 0, HWND_TOP, 1, nullptr, nullptr);
    WinSetWindowULong(source, QWL_USER, 123456);
    postOnRender = WM_USER + 7;
    // The decoded record is not needed here; the call starts the drag and fills offer, which goes
    // to the child next.
    DragFrom(source);
    (void)!write(toChild[1], offer.data(), offer.size());
    // The end of the data tells the child that the record is whole, and it starts its drop then.
    close(toChild[1]);

    // The child's request is served while this loop runs messages, as the source window belongs to
    // this process.
    ASSERT_TRUE(PumpUntil([] { return rendered.count == 1; }));
    EXPECT_EQ(rendered.renderTo, "D:\\in\\a.txt");
    EXPECT_TRUE(rendered.notifyIsWindow);
    // From here no messages need to run: SourceProc posted its message in the same DM_RENDER that
    // raised the count.
    std::string result;
    char b[256];
    ssize_t n;
    while ((n = read(fromChild[0], b, sizeof b)) > 0) result.append(b, size_t(n));
    int status = 0;
    waitpid(pid, &status, 0);
    // The child must have been told that its request was taken, and its object window must have
    // received the posted message.
    EXPECT_EQ(result, "asked=1 posted=1");
}
