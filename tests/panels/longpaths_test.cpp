// A file dragged from one running copy of Dovrel into a directory about
// 4,000 bytes deep that the other copy lists, with a plain name and with a
// name of 85 "€": the copy it came from is asked to render it there, its
// Choose Destination shows the whole directory in its own drive's name,
// and the file arrives byte for byte and is shown by the copy it went to.
#include "tests/panels/dragdrop_fixture.h"
#include "tests/support/longpath.h"
#include "tests/support/pipemessages.h"

#include <QMimeData>
#include <QUrl>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* CopiesDragType = "application/x-dovrel-drag";

struct DragCase {
    const char* label;
    size_t directoryBytes; // of both directories; with the name the render request stays within a path
    std::string file;
};

std::ostream& operator<<(std::ostream& out, const DragCase& c) { return out << c.label; }

const DragCase Cases[] = {
    {"Letters", 4000, "A.TXT"},
    {"Euros", 3800, Euros(85)},
};

const std::string Contents("dragged\0bytes\n", 14);

class LongPathDrags : public DragDropTest, public ::testing::WithParamInterface<DragCase> {
protected:
    LongPathDrags() {
        source = DeepDirectory(GetParam().directoryBytes, 's');
        target = DeepDirectory(GetParam().directoryBytes, 't');
        box.WriteFile(box.Host('C', source + "/" + GetParam().file), Contents);
        box.MakeDir(box.Host('D', target));
    }

    // The copy the file comes from, in a child process: it drags the file,
    // hands the drag's offer over and copies when the other copy asks;
    // it reports what its Choose Destination showed.
    void SendingCopy(int toParent, int fromParent) {
        start.directory = "SENDER";
        Start(DrivePath('C', source).c_str(), "C:\\");
        std::string offer;
        DragFrom(AppState.fileContainer, FileListRecord(GetParam().file.c_str()),
                 [&](PDRAGINFO) { offer = DragOffer(CopiesDragType); });
        AnswerDestination(Choose(DID_DESTCOPY));
        MarkRunning();
        Say(toParent, offer);
        bool asked = PumpUntil([&] { return seen.shown == 1; });
        bool ended = asked && WaitForTheEnd();
        Say(toParent, "asked=" + std::to_string(asked) + " ended=" + std::to_string(ended) + " target=" + seen.target +
                          " boxes=" + std::to_string(Boxes().size()));
        Hear(fromParent);
    }

    std::string source, target;
};

TEST_P(LongPathDrags, ADropIntoTheOtherCopysDeepDirectoryIsCopiedThereWhole) {
    const ChildCopy other = StartChildCopy([this](int toParent, int fromParent) { SendingCopy(toParent, fromParent); });
    ASSERT_GT(other.pid, 0);

    // This copy knows the folder the other copy calls D: as F:.
    setenv("DOVREL_DRIVES", ("C=" + box.Drive('C') + ";F=" + box.Drive('D')).c_str(), 1);
    start.directory = "RECEIVER";
    Start(DrivePath('F', target).c_str(), "C:\\");
    std::string offer = Hear(other.fromChild);
    ASSERT_FALSE(offer.empty());
    QMimeData mime;
    mime.setData(CopiesDragType, QByteArray(offer.data(), qsizetype(offer.size())));
    EXPECT_TRUE(QtDrop(AppState.fileContainer, mime, true, false));

    EXPECT_EQ(Hear(other.fromChild), "asked=1 ended=1 target=" + DrivePath('D', target) + " boxes=0");
    EXPECT_TRUE(PumpUntil([] { return Listed(GetParam().file.c_str()); }));
    EXPECT_EQ(box.ReadFile(box.Host('D', target + "/" + GetParam().file)), Contents);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});

    EXPECT_TRUE(EndChildCopy(other));
}

// What other programs get: the file's whole host path.
TEST_P(LongPathDrags, ADragOffersOtherProgramsTheWholeHostPath) {
    Start(DrivePath('C', source).c_str(), "C:\\");
    std::string uris;
    DragFrom(AppState.fileContainer, FileListRecord(GetParam().file.c_str()),
             [&](PDRAGINFO) { uris = DragOffer("text/uri-list"); });
    const std::string host = box.Host('C', source + "/" + GetParam().file);
    EXPECT_EQ(uris, QUrl::fromLocalFile(QString::fromStdString(host)).toEncoded().toStdString() + "\r\n");
}

// Another program's file in a directory as deep on another drive is taken
// by its whole path and copied into the listed one.
TEST_P(LongPathDrags, AFileOfAnotherProgramIsCopiedIntoTheDeepDirectory) {
    box.WriteFile(box.Host('D', target + "/" + GetParam().file), Contents);
    const std::string listed = DeepDirectory(GetParam().directoryBytes, 'l');
    box.MakeDir(box.Host('C', listed));
    Start(DrivePath('C', listed).c_str(), "C:\\");
    AnswerDestination(Choose(DID_DESTCOPY));
    std::unique_ptr<QMimeData> files(FilesAsUris({box.Host('D', target + "/" + GetParam().file)}));
    MarkRunning();
    EXPECT_TRUE(QtDrop(AppState.fileContainer, *files, true, false));
    ASSERT_TRUE(PumpUntil([&] { return seen.shown == 1; }));
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(seen.target, DrivePath('C', listed));
    EXPECT_EQ(box.ReadFile(box.Host('C', listed + "/" + GetParam().file)), Contents);
    EXPECT_TRUE(PumpUntil([] { return Listed(GetParam().file.c_str()); }));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Names, LongPathDrags, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.label; });

} // namespace
