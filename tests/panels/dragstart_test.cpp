// The start of a drag from either pane and the answers while it passes
// over the panes and the drive buttons.
#include "tests/panels/dragdrop_fixture.h"

#include <QUrl>

namespace {

// Drags records out of the file list and the tree, and checks what a drag carries and how the
// windows under it reply. The tests call Start first, then hand DragFrom a callback that works
// while the drag is under way. In it they copy the drag's contents into Items, or send drag-over
// messages with DragOver. What the callback gathers is compared after DragFrom has returned. Of
// turns a raw message result into an Answer, so a reply and its operation are compared as a pair.
// The last test fills in its drag information by hand, because its source windows are not Dovrel's
// panes.
struct Items {
    std::vector<std::string> names, containers;
    std::vector<ULONG> ids;
    std::string type, rmf;
    USHORT ops = 0;
    HWND source = 0;
    bool selectedAsSource = false;
};

// The buffer starts as an empty string, so a query that writes nothing into it gives "".
std::string Text(HSTR h) {
    char b[300] = "";
    DrgQueryStrName(h, sizeof b, b);
    return b;
}

// Names, containers and ids grow by one entry per item, so equal indexes belong to the same item.
// Type, rmf and ops are overwritten on each pass and end up holding the last item's values.
Items ItemsOf(PDRAGINFO d) {
    Items items;
    items.source = d->hwndSource;
    for (ULONG i = 0; i < DrgQueryDragitemCount(d); ++i) {
        PDRAGITEM item = DrgQueryDragitemPtr(d, i);
        items.names.push_back(Text(item->hstrSourceName));
        items.containers.push_back(Text(item->hstrContainerName));
        items.ids.push_back(item->ulItemID);
        items.type = Text(item->hstrType);
        items.rmf = Text(item->hstrRMF);
        items.ops = item->fsSupportedOps;
    }
    return items;
}

class DragStart : public DragDropTest {};

TEST_F(DragStart, ASelectionTravelsAsOneItemEachFromItsDirectory) {
    box.WriteFile(box.Host('C', "WORK/A.TXT"), "a");
    box.WriteFile(box.Host('C', "WORK/B.TXT"), "b");
    box.MakeDir(box.Host('C', "WORK/SUB"));
    Start("C:\\WORK", "D:\\");
    // The file list shows a directory with a trailing backslash; the item that travels has the
    // name without it.
    Select({"A.TXT", "SUB\\"});
    Items items;
    bool sourceEmphasis = false;
    std::string uris;
    EXPECT_EQ(LONGFROMMR(DragFrom(AppState.fileContainer, FileListRecord("SUB\\"),
                                  [&](PDRAGINFO d) {
                                      items = ItemsOf(d);
                                      uris = DragOffer("text/uri-list");
                                      sourceEmphasis = FileListRecord("A.TXT")->core.flRecordAttr & CRA_SOURCE;
                                  })),
              1u);
    EXPECT_EQ(items.source, AppState.fileContainer);
    // In list order: directories first.
    EXPECT_EQ(items.names, (std::vector<std::string>{"SUB", "A.TXT"}));
    // A container ends in a backslash, so container and name joined give the full path: "C:\WORK\"
    // and "SUB" make C:\WORK\SUB.
    EXPECT_EQ(items.containers, (std::vector<std::string>{"C:\\WORK\\", "C:\\WORK\\"}));
    EXPECT_EQ(items.ids, (std::vector<ULONG>{0, 1}));
    EXPECT_EQ(items.type, "Unknown");
    EXPECT_EQ(items.rmf, "<DRM_OS2FILE, DRF_UNKNOWN>");
    EXPECT_EQ(items.ops, DO_COPYABLE | DO_MOVEABLE);
    EXPECT_TRUE(sourceEmphasis);
    // Other programs are offered the same files by their host paths.
    auto uri = [&](const char* name) {
        // The expected address goes through Qt as well, so characters of the sandbox path that
        // need encoding do not make the comparison fail.
        return QUrl::fromLocalFile(QString::fromStdString(box.Host('C', name))).toEncoded().toStdString();
    };
    // Each address is closed by CR LF, the last one included.
    EXPECT_EQ(uris, uri("WORK/SUB") + "\r\n" + uri("WORK/A.TXT") + "\r\n");
    EXPECT_FALSE(FileListRecord("A.TXT")->core.flRecordAttr & CRA_SOURCE) << "source emphasis outlives the drag";
    // The drag began on a selected record, so single-record mode is not on afterwards.
    EXPECT_EQ(AppState.dropRequest.singleRecord, 0);
}

TEST_F(DragStart, TheParentEntryIsNeverDraggedNorOfferedToOtherPrograms) {
    box.WriteFile(box.Host('C', "WORK/A.TXT"), "a");
    Start("C:\\WORK", "D:\\");
    bool ran = false;
    // When nothing can be carried, DragFrom returns null and its callback does not run.
    EXPECT_EQ(DragFrom(AppState.fileContainer, FileListRecord("..\\"), [&](PDRAGINFO) { ran = true; }), nullptr);
    EXPECT_FALSE(ran) << "a drag of the parent entry alone carries nothing";
    Select({"..\\", "A.TXT"});
    // Both selected records are tried as the starting point: beginning on the parent entry still
    // carries A.TXT, and beginning on A.TXT does not bring the parent entry along.
    for (const char* from : {"A.TXT", "..\\"}) {
        Items items;
        std::string uris;
        DragFrom(AppState.fileContainer, FileListRecord(from), [&](PDRAGINFO d) {
            items = ItemsOf(d);
            uris = DragOffer("text/uri-list");
        });
        EXPECT_EQ(items.names, (std::vector<std::string>{"A.TXT"})) << from;
        EXPECT_EQ(uris,
                  QUrl::fromLocalFile(QString::fromStdString(box.Host('C', "WORK/A.TXT"))).toEncoded().toStdString() +
                      "\r\n")
            << from;
    }
}

TEST_F(DragStart, AnUnselectedRecordTravelsAloneAndTheSelectionStays) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.WriteFile(box.Host('C', "B.TXT"), "b");
    Start("C:\\", "D:\\");
    Select({"A.TXT"});
    Items items;
    USHORT single = 0;
    DragFrom(AppState.fileContainer, FileListRecord("B.TXT"), [&](PDRAGINFO d) {
        items = ItemsOf(d);
        // Read inside the callback, because the flag is back at 0 once the drag is over.
        single = AppState.dropRequest.singleRecord;
    });
    EXPECT_EQ(items.names, (std::vector<std::string>{"B.TXT"}));
    EXPECT_EQ(items.containers, (std::vector<std::string>{"C:\\"}));
    EXPECT_EQ(single, 1);
    EXPECT_TRUE(Selected("A.TXT"));
    // Single-record mode ends with the drag: a later command works on the
    // selection again.
    EXPECT_EQ(AppState.dropRequest.singleRecord, 0);
}

TEST_F(DragStart, TheTreeDragsItsDirectoryAndEmptySpaceDragsNothing) {
    box.MakeDir(box.Host('C', "TOP/INNER"));
    Start("C:\\TOP", "D:\\");
    Items items;
    // TreeRecord wants the path from the root without the drive, while the container checked below
    // does have the drive.
    DragFrom(AppState.treeContainer, TreeRecord("\\TOP\\INNER"), [&](PDRAGINFO d) { items = ItemsOf(d); });
    EXPECT_EQ(items.source, AppState.treeContainer);
    EXPECT_EQ(items.names, (std::vector<std::string>{"INNER"}));
    EXPECT_EQ(items.containers, (std::vector<std::string>{"C:\\TOP\\"}));
    bool ran = false;
    // A null record stands for a drag that starts on empty space.
    EXPECT_EQ(DragFrom(AppState.fileContainer, nullptr, [&](PDRAGINFO) { ran = true; }), nullptr);
    EXPECT_FALSE(ran);
}

// The answer to a drag over a pane or a drive button, as operation and
// reply.
struct Answer {
    // The braces in the tables below rely on this order: reply first, then operation.
    USHORT reply, operation;
    bool operator==(const Answer& o) const { return reply == o.reply && operation == o.operation; }
};
// Lets a failed comparison print both numbers.
std::ostream& operator<<(std::ostream& os, const Answer& a) {
    return os << "{" << a.reply << ", " << a.operation << "}";
}
// The reply is in the low half of the message result and the operation in the high half.
Answer Of(MRESULT r) { return Answer{SHORT1FROMMR(r), SHORT2FROMMR(r)}; }

// Button ids follow ID_DRIVEBAR without gaps, the first being ID_DRIVEBAR + 1. Only the first
// character of the label is compared, so 'D' finds "D:" and '*' finds the bookmark button. The
// result is 0 when no button matches.
HWND DriveButton(char letter) {
    for (SHORT i = 0; i < AppState.driveButtonCount; ++i) {
        HWND b = WinWindowFromID(AppState.driveBarWindow, ULONG(ID_DRIVEBAR + 1 + i));
        char label[8] = "";
        WinQueryWindowText(b, sizeof label, label);
        if (label[0] == letter) return b;
    }
    return 0;
}

TEST_F(DragStart, ThePanesAndTheDriveButtonsAnswerByTheOperation) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    Start("C:\\", "D:\\");
    // DO_DEFAULT is answered as a move, even over the button of another drive. A refused operation
    // comes back as 0 and not as the one asked for.
    const struct {
        USHORT operation;
        Answer pane;
    } cases[] = {
        {DO_DEFAULT, {DOR_DROP, DO_MOVE}}, {DO_COPY, {DOR_DROP, DO_COPY}},  {DO_MOVE, {DOR_DROP, DO_MOVE}},
        {DO_LINK, {DOR_NODROPOP, 0}},      {DO_UNKNOWN, {DOR_NODROPOP, 0}},
    };
    DragFrom(AppState.fileContainer, FileListRecord("A.TXT"), [&](PDRAGINFO d) {
        for (const auto& c : cases) {
            for (HWND pane : {AppState.treeContainer, AppState.fileContainer})
                EXPECT_EQ(Of(DragOver(pane, d, c.operation, OnEmptySpace(pane))), c.pane) << c.operation;
            EXPECT_EQ(Of(DragOver(DriveButton('D'), d, c.operation, OnWindow(DriveButton('D')))), c.pane)
                << c.operation;
        }
        // The loop never leaves the button, so the drag is taken off it here, before the callback
        // ends.
        DragLeave(DriveButton('D'), d);
    });
}

TEST_F(DragStart, ADriveButtonShowsItsEmphasisWhileADragIsOverIt) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    Start("C:\\", "D:\\");
    std::vector<ULONG> emphasis;
    DragFrom(AppState.fileContainer, FileListRecord("A.TXT"), [&](PDRAGINFO d) {
        // Five readings are taken: 0 before the button is reached, 1 on it, still 1 after a second
        // drag-over message, 0 after leaving, and 0 over "*". The second message shows that the
        // emphasis is neither toggled nor counted up.
        emphasis.push_back(AppState.dropEmphasis);
        DragOver(DriveButton('D'), d, DO_COPY, OnWindow(DriveButton('D')));
        emphasis.push_back(AppState.dropEmphasis);
        DragOver(DriveButton('D'), d, DO_COPY, OnWindow(DriveButton('D')));
        emphasis.push_back(AppState.dropEmphasis);
        DragLeave(DriveButton('D'), d);
        emphasis.push_back(AppState.dropEmphasis);
        // "*" names no drive: no emphasis, never a drop.
        EXPECT_EQ(Of(DragOver(DriveButton('*'), d, DO_COPY, OnWindow(DriveButton('*')))), (Answer{DOR_NEVERDROP, 0}));
        emphasis.push_back(AppState.dropEmphasis);
    });
    EXPECT_EQ(emphasis, (std::vector<ULONG>{0, 1, 1, 0, 0}));
}

TEST_F(DragStart, DragsFromElsewhereAreAnsweredByWhereTheyComeFrom) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    Start("C:\\", "D:\\");
    // Windows standing for an unknown program's, for another copy's file
    // list (its user word carries the marker) and for another copy's tree.
    WinRegisterClass(0, "Elsewhere", WinDefWindowProc, 0, 4);
    // The word goes into the window's user data, for which the class above reserves 4 bytes. It is
    // the only difference between the first two sources.
    auto make = [](ULONG word) {
        HWND w = WinCreateWindow(HWND_OBJECT, "Elsewhere", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
        WinSetWindowULong(w, QWL_USER, word);
        return w;
    };
    // The panes tell the sources apart, but the drive buttons refuse all three of them.
    const struct {
        HWND source;
        Answer pane, button;
    } cases[] = {
        {make(0), {DOR_NODROPOP, 0}, {DOR_NEVERDROP, 0}},
        {make(OwnWindowMarker), {DOR_DROP, DO_COPY}, {DOR_NEVERDROP, 0}},
        {HWND_DESKTOP, {DOR_DROP, DO_COPY}, {DOR_NEVERDROP, 0}},
    };
    for (const auto& c : cases) {
        PDRAGINFO d = DrgAllocDraginfo(1);
        d->hwndSource = c.source;
        DRAGITEM item{c.source,
                      0,
                      DrgAddStrHandle("Unknown"),
                      DrgAddStrHandle("<DRM_OS2FILE, DRF_UNKNOWN>"),
                      DrgAddStrHandle("C:\\"),
                      DrgAddStrHandle("A.TXT"),
                      DrgAddStrHandle("A.TXT"),
                      0,
                      0,
                      0,
                      3};
        // The item is copied into the drag information, so later changes must go through
        // DrgQueryDragitemPtr and not through the local variable.
        DrgSetDragitem(d, &item, sizeof item, 0);
        EXPECT_EQ(Of(DragOver(AppState.fileContainer, d, DO_COPY, OnEmptySpace(AppState.fileContainer))), c.pane);
        EXPECT_EQ(Of(DragOver(DriveButton('C'), d, DO_COPY, OnWindow(DriveButton('C')))), c.button);
        DragLeave(DriveButton('C'), d);
        // An item that offers no files is never dropped; one that cannot be
        // copied not by copying.
        DrgQueryDragitemPtr(d, 0)->hstrRMF = DrgAddStrHandle("<DRM_PRINT, DRF_UNKNOWN>");
        // A source that was refused before is skipped, since its answer does not depend on the
        // item. Here the refusal names DO_COPY and not 0.
        if (c.pane.reply == DOR_DROP) {
            EXPECT_EQ(Of(DragOver(AppState.fileContainer, d, DO_COPY, OnEmptySpace(AppState.fileContainer))),
                      (Answer{DOR_NEVERDROP, DO_COPY}));
        }
        // The item still offers no files at this point, yet the answer changes from DOR_NEVERDROP
        // to DOR_NODROPOP: the operation is judged before the format.
        DrgQueryDragitemPtr(d, 0)->fsSupportedOps = DO_MOVEABLE;
        if (c.pane.reply == DOR_DROP) {
            EXPECT_EQ(Of(DragOver(AppState.fileContainer, d, DO_COPY, OnEmptySpace(AppState.fileContainer))),
                      (Answer{DOR_NODROPOP, DO_COPY}));
        }
        // The string handles are reached through the drag information, so they are deleted before
        // it is freed.
        DrgDeleteDraginfoStrHandles(d);
        DrgFreeDraginfo(d);
    }
}

} // namespace
