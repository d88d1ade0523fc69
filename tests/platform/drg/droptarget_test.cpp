// Drops on this copy's windows as Qt delivers them: the window under the
// pointer hears DM_DRAGOVER with the operation the keys choose, DM_DRAGLEAVE
// when the pointer moves on and DM_DROP where it answered DOR_DROP; drags
// of this copy, of another copy and of another program's files each come
// with the DRAGINFO the program expects; a container tells its owner which
// record is under the pointer.
#include "platform/dos/runtimefolder_p.h"
#include "platform/drg/dragdata_p.h"
#include "platform/pmcnr.h"
#include "platform/pmdrag.h"
#include "platform/win/window_p.h"
#include "tests/support/longpath.h"
#include "tests/support/sandbox.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Drags are played by hand: the fixture builds a top window with two children, and its Drag method
// sends Qt enter, move, leave and drop events to the top-level widget. The window procedures copy
// what reaches them into the globals heard and notices, which the tests compare with an expected
// sequence. The reply to DM_DRAGOVER comes from the global answer, so a test sets it before
// dragging. SetUp resets these globals, since they outlive a test. The data is file URLs, another
// copy's encoded record, or a DrgDrag whose hook drops back here.
struct Heard {
    HWND hwnd;
    ULONG msg;
    USHORT operation;
    HWND source;
    // The two lists run in parallel, one entry per drag item. For DM_DRAGLEAVE they stay empty and
    // the operation and source stay 0, because Note does not open the block for that message.
    std::vector<std::string> containers, names;
};
std::vector<Heard> heard;
// The low short says whether a drop is welcome, the high short which operation it would be.
// TargetProc hands it back unchanged.
MRESULT answer = MRFROM2SHORT(DOR_DROP, DO_COPY);

std::string Text(HSTR h) {
    // The deep-path test compares a whole folder name read through this buffer, so a shorter
    // buffer would break that comparison.
    char b[CCHMAXPATH + 1];
    DrgQueryStrName(h, sizeof b, b);
    return b;
}

void Note(HWND hwnd, ULONG msg, PDRAGINFO d) {
    Heard h{hwnd, msg, 0, 0, {}, {}};
    // The fields may be read once access is granted. The texts are copied out here because the
    // tests look at them after the drag is over.
    if (msg != DM_DRAGLEAVE && DrgAccessDraginfo(d)) {
        h.operation = d->usOperation;
        h.source = d->hwndSource;
        for (ULONG i = 0; i < DrgQueryDragitemCount(d); ++i) {
            h.containers.push_back(Text(DrgQueryDragitemPtr(d, i)->hstrContainerName));
            h.names.push_back(Text(DrgQueryDragitemPtr(d, i)->hstrSourceName));
        }
        // Gives back the access taken above. TargetProc can run many times in one drag, and each
        // run takes and returns its own.
        DrgFreeDraginfo(d);
    }
    // The message is recorded even when the block could not be opened, so the order and number of
    // messages can be checked apart from their contents.
    heard.push_back(h);
}

MRESULT EXPENTRY TargetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case DM_DRAGOVER: Note(hwnd, msg, (PDRAGINFO)mp1); return answer;
    case DM_DRAGLEAVE:
    case DM_DROP: Note(hwnd, msg, (PDRAGINFO)mp1); return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A container's owner: the record under the pointer of each notice.
std::vector<std::pair<USHORT, std::string>> notices;
MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The notification code sits in the high short of mp1. CN_EMPHASIS is left out because its mp2
    // does not point to a CNRDRAGINFO, which the cast below relies on.
    if (msg == WM_CONTROL && SHORT2FROMMP(mp1) != CN_EMPHASIS) {
        auto* info = (PCNRDRAGINFO)mp2;
        // A null pRecord means that the pointer is over no record; it is noted as an empty name.
        const char* name = info && info->pRecord ? info->pRecord->pszIcon : "";
        notices.emplace_back(SHORT2FROMMP(mp1), name ? name : "");
        // DO_MOVE differs from the DO_COPY that SetUp puts in answer, so a resulting MoveAction
        // shows that the owner's reply to the notice was the one used.
        return MRFROM2SHORT(DOR_DROP, DO_MOVE);
    }
    return TargetProc(hwnd, msg, mp1, mp2);
}

class DropTarget : public ::testing::Test {
protected:
    DropTarget() : box("CD") {}
    void SetUp() override {
        // These are globals of the process: messages left by an earlier test would shift the
        // sequences and indexes that the tests compare.
        heard.clear();
        notices.clear();
        answer = MRFROM2SHORT(DOR_DROP, DO_COPY);
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "Target", TargetProc, 0, 4);
        WinRegisterClass(hab, "Owner", OwnerProc, 0, 4);
        top = WinCreateWindow(HWND_DESKTOP, "Owner", "top", WS_VISIBLE, 100, 100, 400, 300, 0, HWND_TOP, 1, nullptr,
                              nullptr);
        // The children split the 400 wide top window into halves, left at x 0 to 199 and right at
        // x 200 to 399, so the x of a point decides which one hears the drag.
        left = WinCreateWindow(top, "Target", "", WS_VISIBLE, 0, 0, 200, 300, top, HWND_TOP, 2, nullptr, nullptr);
        right = WinCreateWindow(top, "Target", "", WS_VISIBLE, 200, 0, 200, 300, top, HWND_TOP, 3, nullptr, nullptr);
    }
    // Events go to this one widget even when a child is meant; which child hears of the drag
    // follows from the position in the event.
    QWidget* Top() { return CoreFind(top)->widget; }
    // A point of a child in the top-level widget's coordinates (y down).
    QPoint At(HWND child, LONG x, LONG y) {
        POINTL p{x, y};
        WinMapWindowPoints(child, top, &p, 1);
        // PM counts y upwards from the bottom, Qt downwards from the top. With a height of 300,
        // point 10,10 of right maps to 210,10 in top and becomes 210,289 here; y 0 would become
        // 299.
        return QPoint(p.x, CoreFind(top)->cy - 1 - p.y);
    }
    // Enter, move and drop as the desktop delivers a drag; answers the
    // action the drop was taken with (IgnoreAction when it was not).
    Qt::DropAction Drag(const QMimeData& mime, std::vector<QPoint> path, Qt::KeyboardModifiers keys = Qt::NoModifier,
                        bool drop = true) {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(path[0], actions, &mime, Qt::LeftButton, keys);
        QApplication::sendEvent(Top(), &enter);
        // The enter event has already used path[0], so a path of one point sends no move at all.
        for (size_t i = 1; i < path.size(); ++i) {
            QDragMoveEvent move(path[i], actions, &mime, Qt::LeftButton, keys);
            QApplication::sendEvent(Top(), &move);
        }
        if (!drop) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(Top(), &leave);
            return Qt::IgnoreAction;
        }
        QDropEvent done(QPointF(path.back()), actions, &mime, Qt::LeftButton, keys);
        QApplication::sendEvent(Top(), &done);
        // The action counts only if the event was accepted, as a refused event may still carry a
        // proposed action.
        return done.isAccepted() ? done.dropAction() : Qt::IgnoreAction;
    }
    std::vector<ULONG> Messages() {
        std::vector<ULONG> m;
        for (const Heard& h : heard) m.push_back(h.msg);
        return m;
    }

    Sandbox box;
    HAB hab = 0;
    HWND top = 0, left = 0, right = 0;
};

// The caller owns the result; the tests hold it in a unique_ptr that outlives the events pointing
// to it.
QMimeData* FilesOf(const std::vector<std::string>& paths) {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
    mime->setUrls(urls);
    return mime;
}

} // namespace

TEST_F(DropTarget, FilesOfAnotherProgramComeFromTheDesktopAsDrivePaths) {
    box.WriteFile(box.Host('D', "docs/a.txt"), "a");
    box.WriteFile(box.Host('D', "b.txt"), "b");
    // This file lies beside the drive folders, not in them. Together with files that have a drive
    // path it is still delivered; alone it is not, as a later test shows.
    box.WriteFile(box.Root() + "/outside.txt", "x");
    std::unique_ptr<QMimeData> mime(
        FilesOf({box.Host('D', "docs/a.txt"), box.Host('D', "b.txt"), box.Root() + "/outside.txt"}));
    EXPECT_EQ(Drag(*mime, {At(left, 10, 10), At(left, 20, 20)}), Qt::CopyAction);
    // Two points give two DM_DRAGOVER, one for the enter and one for the move. The third comes
    // with the drop, which asks the window once more before DM_DROP.
    EXPECT_EQ(Messages(), (std::vector<ULONG>{DM_DRAGOVER, DM_DRAGOVER, DM_DRAGOVER, DM_DROP}));
    const Heard& drop = heard.back();
    EXPECT_EQ(drop.hwnd, left);
    EXPECT_EQ(drop.source, ULONG(HWND_DESKTOP));
    // The file that no drive holds keeps its host folder, for the window to
    // say it was left out.
    EXPECT_EQ(drop.containers, (std::vector<std::string>{"D:\\docs\\", "D:\\", box.Root() + "/"}));
    EXPECT_EQ(drop.names, (std::vector<std::string>{"a.txt", "b.txt", "outside.txt"}));
}

// A file as deep as the host names one, its host path of 4,095 bytes, has
// a drive path far past any OS/2 limit and comes as that drive path whole.
TEST_F(DropTarget, AFileAsDeepAsTheHostNamesOneComesAsItsDrivePath) {
    // The host path is the drive's folder, a slash and this name. With a drive folder of 30 bytes
    // the name gets 4064, and 30 + 1 + 4064 makes 4095.
    const std::string relative = LongNames(4094 - box.Drive('D').size(), 'p', '/');
    ASSERT_EQ(box.Host('D', relative).size(), 4095u);
    box.WriteFile(box.Host('D', relative), "deep");
    std::unique_ptr<QMimeData> mime(FilesOf({box.Host('D', relative)}));
    EXPECT_EQ(Drag(*mime, {At(left, 10, 10)}), Qt::CopyAction);
    ASSERT_FALSE(heard.empty());
    const size_t cut = relative.rfind('/');
    // Taking cut + 1 characters keeps the final slash, since a container name ends with its
    // separator, as in D:\docs\.
    std::string folder = "D:\\" + relative.substr(0, cut + 1);
    std::replace(folder.begin(), folder.end(), '/', '\\');
    EXPECT_EQ(heard.back().containers, std::vector<std::string>{folder});
    EXPECT_EQ(heard.back().names, std::vector<std::string>{relative.substr(cut + 1)});
}

TEST_F(DropTarget, ADragOfNothingThisCopyCanNameReachesNoWindow) {
    box.WriteFile(box.Root() + "/outside.txt", "x");
    std::unique_ptr<QMimeData> outside(FilesOf({box.Root() + "/outside.txt"}));
    EXPECT_EQ(Drag(*outside, {At(left, 10, 10)}), Qt::IgnoreAction);
    QMimeData text;
    text.setText("just words");
    EXPECT_EQ(Drag(text, {At(left, 10, 10)}), Qt::IgnoreAction);
    // Not even DM_DRAGOVER is sent: the drag is turned away before a window is asked, though Drag
    // sends both the enter and the drop.
    EXPECT_TRUE(heard.empty());
}

TEST_F(DropTarget, TheKeysHeldChooseTheOperation) {
    box.WriteFile(box.Host('C', "a.txt"), "a");
    std::unique_ptr<QMimeData> mime(FilesOf({box.Host('C', "a.txt")}));
    const std::pair<Qt::KeyboardModifiers, USHORT> cases[] = {
        {Qt::NoModifier, DO_DEFAULT},
        {Qt::ControlModifier, DO_COPY},
        {Qt::ShiftModifier, DO_MOVE},
        {Qt::ControlModifier | Qt::ShiftModifier, DO_LINK},
    };
    for (const auto& [keys, operation] : cases) {
        // The check below reads the first message, which without this would stay the one of the
        // first case.
        heard.clear();
        Drag(*mime, {At(left, 10, 10)}, keys, false);
        ASSERT_FALSE(heard.empty());
        // The first message is the DM_DRAGOVER. The last one is DM_DRAGLEAVE, for which Note keeps
        // no operation.
        EXPECT_EQ(heard.front().operation, operation) << int(keys);
    }
}

TEST_F(DropTarget, MovingOnToAnotherWindowLeavesTheFirstAndTheAnswerChoosesTheAction) {
    box.WriteFile(box.Host('C', "a.txt"), "a");
    std::unique_ptr<QMimeData> mime(FilesOf({box.Host('C', "a.txt")}));
    // No key is held during the drag, so the MoveAction expected below can come only from this
    // reply.
    answer = MRFROM2SHORT(DOR_DROP, DO_MOVE);
    EXPECT_EQ(Drag(*mime, {At(left, 10, 10), At(right, 10, 10)}), Qt::MoveAction);
    ASSERT_EQ(heard.size(), 5u);
    // The enter gives DM_DRAGOVER to left. The move gives DM_DRAGLEAVE to left, then DM_DRAGOVER
    // to right. The drop asks right again and delivers DM_DROP.
    EXPECT_EQ(Messages(), (std::vector<ULONG>{DM_DRAGOVER, DM_DRAGLEAVE, DM_DRAGOVER, DM_DRAGOVER, DM_DROP}));
    EXPECT_EQ(heard[1].hwnd, left);
    EXPECT_EQ(heard[4].hwnd, right);
}

TEST_F(DropTarget, AWindowThatRefusesGetsNoDrop) {
    box.WriteFile(box.Host('C', "a.txt"), "a");
    std::unique_ptr<QMimeData> mime(FilesOf({box.Host('C', "a.txt")}));
    for (USHORT refusal : {DOR_NODROP, DOR_NODROPOP, DOR_NEVERDROP}) {
        heard.clear();
        answer = MRFROM2SHORT(refusal, DO_MOVE);
        EXPECT_EQ(Drag(*mime, {At(left, 10, 10)}), Qt::IgnoreAction) << refusal;
        // The window is asked at the enter and again at the drop. As it still refuses,
        // DM_DRAGLEAVE takes the place of DM_DROP and ends the drag for it.
        EXPECT_EQ(Messages(), (std::vector<ULONG>{DM_DRAGOVER, DM_DRAGOVER, DM_DRAGLEAVE})) << refusal;
    }
}

TEST_F(DropTarget, AnotherCopysDragComesFromAStandInWithItsWindowWord) {
    box.MakeDir(box.Host('D', "docs"));
    DragData data;
    // A process number other than this one's marks the record as another copy's, so its window
    // number must not be looked up among the windows here.
    data.copy = ULONG(getpid()) + 1;
    data.nonceHigh = 1;
    data.nonceLow = 2;
    data.link = RuntimeFolder() + "/link-1";
    data.sourceWindow = 0x4321;
    data.sourceWord = 123456;
    data.items.push_back(DragDataItem{0, DO_COPYABLE | DO_MOVEABLE, 0, "Unknown", "<DRM_OS2FILE, DRF_UNKNOWN>",
                                      box.Host('D', "docs/"), "a.txt", "a.txt"});
    QMimeData mime;
    mime.setData(kDragDataType, QByteArray::fromStdString(EncodeDragData(data)));
    HWND standIn = 0;
    ULONG word = 0;
    // Starts as TRUE, so that the FALSE expected at the end proves that the transfer message was
    // sent and answered.
    BOOL rendered = TRUE;
    struct Capture {
        HWND* standIn;
        ULONG* word;
        BOOL* rendered;
    };
    // A window procedure is a plain function pointer, so the lambda can capture nothing. It
    // reaches the test's locals through this static, which is filled anew by the assignment below.
    static Capture capture;
    capture = {&standIn, &word, &rendered};
    WinSubclassWindow(left, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == DM_DROP) {
            auto* d = (PDRAGINFO)mp1;
            DrgAccessDraginfo(d);
            *capture.standIn = d->hwndSource;
            *capture.word = WinQueryWindowULong(d->hwndSource, QWL_USER);
            PDRAGTRANSFER x = DrgAllocDragtransfer(1);
            x->hwndClient = hwnd;
            x->pditem = DrgQueryDragitemPtr(d, 0);
            x->hstrRenderToName = DrgAddStrHandle("C:\\a.txt");
            x->usOperation = DO_COPY;
            // Nothing listens at that address: the request is not taken.
            *capture.rendered = LONGFROMMR(DrgSendTransferMsg(d->hwndSource, DM_RENDER, x, nullptr));
            // The transfer refers to an item inside the drag block, so it is released before
            // access to the block is given up.
            DrgFreeDragtransfer(x);
            DrgFreeDraginfo(d);
        }
        // Passing the message on lets TargetProc record it and give the usual reply; without this
        // the drag would get no DOR_DROP.
        return TargetProc(hwnd, msg, mp1, mp2);
    });
    EXPECT_EQ(Drag(mime, {At(left, 10, 10)}), Qt::CopyAction);
    EXPECT_NE(standIn, 0u);
    EXPECT_NE(standIn, ULONG(HWND_DESKTOP));
    EXPECT_EQ(word, 123456u);
    EXPECT_FALSE(rendered);
    // The record names the folder by its host path; the receiving side turns it into a path of its
    // own drives.
    EXPECT_EQ(heard.back().containers, (std::vector<std::string>{"D:\\docs\\"}));
    // The stand-in goes with the drag.
    EXPECT_FALSE(WinIsWindow(hab, standIn));
}

TEST_F(DropTarget, AnotherCopysDragFromOutsideTheRuntimeFolderIsNotTaken) {
    DragData data;
    data.copy = ULONG(getpid()) + 1;
    data.link = "/tmp/link-1";
    data.sourceWindow = 0x4321;
    data.items.push_back(DragDataItem{0, 3, 0, "Unknown", "<DRM_OS2FILE, DRF_UNKNOWN>", "", "a.txt", "a.txt"});
    QMimeData mime;
    mime.setData(kDragDataType, QByteArray::fromStdString(EncodeDragData(data)));
    EXPECT_EQ(Drag(mime, {At(left, 10, 10)}), Qt::IgnoreAction);
    EXPECT_TRUE(heard.empty());
}

namespace {

// Carries values between the test and DropBack, which is a plain function and gets nothing of the
// test through its parameters.
struct OwnDrag {
    QWidget* top;
    QPoint at;
    PDRAGINFO seen = nullptr;
    std::string uris;
};
OwnDrag* ownDrag = nullptr;

// The desktop's part: it takes what the drag offers and drops it back on
// one of this copy's windows.
HWND DropBack(HWND, PDRAGINFO pdinfo, const DRAGIMAGE*) {
    char bytes[4096];
    // The offer is asked for inside the hook, while DrgDrag is still running. The result is the
    // number of bytes, which bounds the copy below, as the data may hold zero bytes.
    ULONG n = DrgQueryDragOffer(kDragDataType, sizeof bytes, bytes);
    QMimeData mime;
    mime.setData(kDragDataType, QByteArray(bytes, int(n)));
    n = DrgQueryDragOffer("text/uri-list", sizeof bytes, bytes);
    ownDrag->uris.assign(bytes, n);
    // Built before the enter event but sent after it. The Control key gives the DO_COPY that the
    // test expects.
    QDropEvent drop(QPointF(ownDrag->at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::ControlModifier);
    QDragEnterEvent enter(ownDrag->at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(ownDrag->top, &enter);
    QApplication::sendEvent(ownDrag->top, &drop);
    ownDrag->seen = pdinfo;
    return 0;
}

} // namespace

TEST_F(DropTarget, ThisCopysOwnDragArrivesWithItsOwnBlockAndOffersItsFiles) {
    // The space in the name makes the test cover URL encoding: the offered list must say
    // a%20b.txt.
    box.WriteFile(box.Host('C', "dir/a b.txt"), "a");
    PDRAGINFO info = DrgAllocDraginfo(1);
    DRAGITEM item{left,
                  0,
                  DrgAddStrHandle("Unknown"),
                  DrgAddStrHandle("<DRM_OS2FILE, DRF_UNKNOWN>"),
                  DrgAddStrHandle("C:\\dir\\"),
                  DrgAddStrHandle("a b.txt"),
                  DrgAddStrHandle("a b.txt"),
                  0,
                  0,
                  0,
                  3};
    DrgSetDragitem(info, &item, sizeof item, 0);
    OwnDrag own{Top(), At(right, 10, 10), nullptr, ""};
    ownDrag = &own;
    PlatformSetDragHook(DropBack);
    DrgDrag(left, info, nullptr, 0, VK_ENDDRAG, nullptr);
    PlatformSetDragHook(nullptr);
    // The hook ran within DrgDrag, so its findings can be checked at once. The same pointer shows
    // that the source's block itself was used.
    EXPECT_EQ(own.seen, info);
    ASSERT_EQ(Messages(), (std::vector<ULONG>{DM_DRAGOVER, DM_DRAGOVER, DM_DROP}));
    EXPECT_EQ(heard.back().hwnd, right);
    EXPECT_EQ(heard.back().source, left);
    EXPECT_EQ(heard.back().operation, DO_COPY);
    EXPECT_EQ(own.uris,
              QUrl::fromLocalFile(QString::fromStdString(box.Host('C', "dir/a b.txt"))).toEncoded().toStdString() +
                  "\r\n");
    EXPECT_EQ(info->hwndSource, left);
    // The string handles are found through the items of the block, so they go first; once the
    // block is freed they could not be reached.
    DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
}

TEST_F(DropTarget, AContainerTellsItsOwnerTheRecordUnderThePointer) {
    // Makes room for the container, which takes the same place and owner.
    WinDestroyWindow(left);
    HWND cnr = WinCreateWindow(top, WC_CONTAINER, "", WS_VISIBLE | CCS_SINGLESEL, 0, 0, 200, 300, top, HWND_TOP, 302,
                               nullptr, nullptr);
    CNRINFO info{};
    info.cb = sizeof info;
    info.flWindowAttr = CV_TEXT;
    WinSendMsg(cnr, CM_SETCNRINFO, &info, MPFROMLONG(CMA_FLWINDOWATTR));
    auto* r = (PRECORDCORE)WinSendMsg(cnr, CM_ALLOCRECORD, MPFROMLONG(0), MPFROMSHORT(1));
    // The container keeps these pointers, and the literal lives as long as the program. OwnerProc
    // tells the record by pszIcon.
    r->pszIcon = r->pszText = r->pszName = r->pszTree = const_cast<PSZ>("one");
    RECORDINSERT ins{sizeof ins, (PRECORDCORE)CMA_END, nullptr, TRUE, CMO_TOP, 1};
    WinSendMsg(cnr, CM_INSERTRECORD, r, &ins);
    QApplication::processEvents();
    RECTL rect{};
    QUERYRECORDRECT q{sizeof q, r, FALSE, CMA_TEXT};
    ASSERT_TRUE(WinSendMsg(cnr, CM_QUERYRECORDRECT, &rect, &q));
    box.WriteFile(box.Host('C', "a.txt"), "a");
    std::unique_ptr<QMimeData> mime(FilesOf({box.Host('C', "a.txt")}));
    // The rectangle counts y upwards, so 2 right of xLeft and 2 under yTop is just inside the
    // text. The second point lies near the bottom of the container, away from its single record.
    EXPECT_EQ(Drag(*mime, {At(cnr, rect.xLeft + 2, rect.yTop - 2), At(cnr, 100, 20)}), Qt::MoveAction);
    using N = std::pair<USHORT, std::string>;
    // The enter finds the record and the move finds none. The drop then asks again at the empty
    // place before CN_DROP, which gives the third notice.
    EXPECT_EQ(notices, (std::vector<N>{{CN_DRAGOVER, "one"}, {CN_DRAGOVER, ""}, {CN_DRAGOVER, ""}, {CN_DROP, ""}}));
}
