// Two running copies of Dovrel, each a process of its own with its own
// drive map: the files one copy's file list drags onto the other's are
// copied by the copy they came from, into the other copy's directory,
// byte for byte; the copy that received the drop is told once to show
// them, and a later Copy in the copy that did the work tells it nothing.
#include "platform/pmdrag.h"
#include "tests/panels/dragdrop_fixture.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/pipemessages.h"

#include <QMimeData>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* CopiesDragType = "application/x-dovrel-drag";

// A file whose bytes show any that went missing or moved.
std::string Contents(int seed, size_t size) {
    std::string bytes(size, '\0');
    unsigned value = unsigned(seed) * 2654435761u;
    for (char& c : bytes) {
        value = value * 1103515245u + 12345u;
        c = char(value >> 16);
    }
    return bytes;
}

class TwoRunningCopies : public DragDropTest {
protected:
    // The copy the files come from, in a child process: it drags its three
    // files, hands the drag's offer over, does the work the other copy
    // asks for when Choose Destination is answered with Copy, then makes a
    // copy of its own. It reports what its dialog showed.
    std::string SendingCopy(int toParent, int fromParent) {
        start.directory = "SENDER"; // each copy with a Dovrel.ini of its own
        Start("C:\\OUT", "C:\\");
        Select({"ONE.TXT", "TWO.BIN", "THREE"});
        std::string offer;
        DragFrom(AppState.fileContainer, FileListRecord("ONE.TXT"),
                 [&](PDRAGINFO) { offer = DragOffer(CopiesDragType); });
        AnswerDestination(Choose(DID_DESTCOPY));
        MarkRunning();
        Say(toParent, offer);
        bool asked = PumpUntil([&] { return seen.shown == 1; });
        bool ended = WaitForTheEnd();
        std::string report = "asked=" + std::to_string(asked) + " ended=" + std::to_string(ended) +
                             " target=" + seen.target + " copyChecked=" + std::to_string(seen.copyChecked);
        // A copy of this copy's own, after the one the other copy asked for.
        UnmarkAll();
        Select({"ONE.TXT"});
        CopyWith("C:\\LATER");
        report += " later=" + std::to_string(WaitForTheEnd() && box.Exists(box.Host('C', "LATER/ONE.TXT")));
        Say(toParent, report);
        Hear(fromParent); // the other copy is done looking
        return report;
    }

    static void UnmarkAll() {
        for (auto* r = (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                               MPFROMSHORT(CRA_SELECTED));
             r; r = (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                            MPFROMSHORT(CRA_SELECTED)))
            WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(FALSE, CRA_SELECTED));
    }
};

TEST_F(TwoRunningCopies, ADropFromOneIntoTheOtherIsCopiedThereByTheCopyItCameFrom) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"ONE.TXT", "one\n"}, {"TWO.BIN", Contents(2, 300000)}, {"THREE", Contents(3, 4097)}};
    for (const auto& [name, bytes] : files) box.WriteFile(box.Host('C', "OUT/" + name), bytes);
    box.MakeDir(box.Host('D', "IN"));
    box.MakeDir(box.Host('C', "LATER"));

    const ChildCopy other = StartChildCopy([this](int toParent, int fromParent) { SendingCopy(toParent, fromParent); });
    ASSERT_GT(other.pid, 0);

    // This copy knows the folder the other copy calls D: as F:.
    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";F=" + box.Drive('D')).c_str(), 1);
    start.directory = "RECEIVER";
    Start("F:\\IN", "C:\\");
    MessageRecorder heard;
    heard.Watch(AppState.objectWindow);

    std::string offer = Hear(other.fromChild);
    ASSERT_FALSE(offer.empty());
    QMimeData mime;
    mime.setData(CopiesDragType, QByteArray(offer.data(), qsizetype(offer.size())));
    EXPECT_TRUE(QtDrop(AppState.fileContainer, mime, true, false));

    std::string report = Hear(other.fromChild);
    EXPECT_EQ(report, "asked=1 ended=1 target=D:\\IN copyChecked=1 later=1");
    EXPECT_TRUE(PumpUntil([] { return Listed("ONE.TXT") && Listed("TWO.BIN") && Listed("THREE"); }));
    for (const auto& [name, bytes] : files) EXPECT_EQ(box.ReadFile(box.Host('D', "IN/" + name)), bytes) << name;
    EXPECT_TRUE(box.Exists(box.Host('C', "OUT/ONE.TXT"))); // a copy, not a move
    // Told once, for the drop; the later copy in the other copy says nothing.
    for (int i = 0; i < 30; ++i) {
        PumpMessages();
        DosSleep(10);
    }
    EXPECT_EQ(heard.Only(RefreshAfterDrop).size(), 1u);

    EXPECT_TRUE(EndChildCopy(other));
}

TEST_F(TwoRunningCopies, ADropIntoAFolderTheOtherCopyHasNoDriveForIsRefusedWithTheReason) {
    box.WriteFile(box.Host('C', "OUT/ONE.TXT"), "one\n");
    box.MakeDir(box.Host('D', "IN"));
    const ChildCopy other = StartChildCopy([this](int toParent, int fromParent) {
        // The copy the file comes from knows no drive for the other's IN.
        setenv("DOVREL_DRIVES", ("C=" + box.Drive('C')).c_str(), 1);
        start.directory = "SENDER";
        Start("C:\\OUT", "C:\\");
        std::string offer;
        DragFrom(AppState.fileContainer, FileListRecord("ONE.TXT"),
                 [&](PDRAGINFO) { offer = DragOffer(CopiesDragType); });
        Say(toParent, offer);
        Hear(fromParent);
        _exit(seen.shown == 0 ? 0 : 1);
    });
    ASSERT_GT(other.pid, 0);

    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";F=" + box.Drive('D')).c_str(), 1);
    start.directory = "RECEIVER";
    Start("F:\\IN", "C:\\");
    std::string offer = Hear(other.fromChild);
    ASSERT_FALSE(offer.empty());
    QMimeData mime;
    mime.setData(CopiesDragType, QByteArray(offer.data(), qsizetype(offer.size())));
    size_t boxes = ShownMessageBoxes().size();
    EXPECT_TRUE(QtDrop(AppState.fileContainer, mime, true, false));
    ASSERT_TRUE(PumpUntil([&] { return ShownMessageBoxes().size() > boxes; }));
    EXPECT_NE(ShownMessageBoxes().back().text.find("none of its drives holds this directory"), std::string::npos)
        << ShownMessageBoxes().back().text;
    EXPECT_FALSE(box.Exists(box.Host('D', "IN/ONE.TXT")));

    EXPECT_TRUE(EndChildCopy(other)) << "the other copy asked its user about the drop";
}

} // namespace
