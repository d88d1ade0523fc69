// Zip, unzip and the zip viewer with the host's own zip and unzip, on a
// source and a destination about 4,000 bytes deep, with plain names and
// with names of 85 "€": the members the archive stores, the files the
// extraction writes byte for byte, and the viewer's title, rows and
// extraction of a member.
#include "tests/archive/archive_fixture.h"
#include "tests/support/longpath.h"

using namespace archive_test;

namespace {

// One kind of name: the drive paths' bytes (the longest path the steps make
// stays within 4,095), the file, and the zip file's name without ".zip".
struct ArchiveCase {
    const char* label;
    size_t directoryBytes;
    std::string file;
    std::string zip;
};

std::ostream& operator<<(std::ostream& out, const ArchiveCase& c) { return out << c.label; }

const ArchiveCase Cases[] = {
    {"Letters", 4000, "A.TXT", "ARCHIVE"},
    {"Euros", 3800, Euros(85), Euros(81)},
};

const std::string Contents("zip\0me\n", 7);

class LongPathArchives : public ArchiveRun, public ::testing::WithParamInterface<ArchiveCase> {
protected:
    LongPathArchives() {
        source = DeepDirectory(GetParam().directoryBytes, 's');
        target = DeepDirectory(GetParam().directoryBytes, 't');
        box.MakeDir(box.Host('D', source));
        box.MakeDir(box.Host('C', target));
        start.profileTexts["DSource"] = DrivePath('D', source);
        start.profileTexts["DDestination"] = DrivePath('C', target);
    }
    std::string Source(const std::string& name) const { return box.Host('D', source + "/" + name); }
    std::string Target(const std::string& name) const { return box.Host('C', target + "/" + name); }
    std::string ZipFile() const { return GetParam().zip + ".zip"; }

    std::string source, target;
};

// With the archiver's folders kept, a member's name is its whole path below
// the drive's root, some 4,000 bytes.
TEST_P(LongPathArchives, ZipStoresTheFileWithItsWholePathIntoTheDestination) {
    box.WriteFile(Source(GetParam().file), Contents);
    start.profileTexts["ArchiverParms"] = "-8";
    Start();
    Select(GetParam().file);
    UseZipDialog(GetParam().zip);
    VKey(VK_F2);
    ASSERT_TRUE(DialogAnswer().answered);
    ASSERT_TRUE(PumpUntil([&] { return !Selected(GetParam().file); }));
    const std::string member = source + "/" + GetParam().file;
    EXPECT_EQ(ArchiveNames(Target(ZipFile())), std::vector<std::string>{member});
    ProgramResult unzipped = RunHostProgram({"unzip", "-p", Target(ZipFile()), member}, box.Root());
    EXPECT_EQ(unzipped.status, 0);
    EXPECT_EQ(unzipped.output, Contents);
    EXPECT_EQ(ShownMessageBoxes().size(), 1u) << "only the start-up's box about the help library";
}

TEST_P(LongPathArchives, UnzipExtractsIntoTheDestination) {
    ASSERT_TRUE(WriteZipFile(Source(ZipFile()), {{"in/" + GetParam().file, Contents}}));
    Start();
    Select(ZipFile());
    VKey(VK_F3);
    ASSERT_TRUE(PumpUntil([&] { return box.Exists(Target(GetParam().file)) && !Selected(ZipFile()); }));
    EXPECT_EQ(box.ReadFile(Target(GetParam().file)), Contents);
}

TEST_P(LongPathArchives, TheViewerListsTheMembersAndExtractsOneIntoTheDestination) {
    // The last as a zip with its folders stores a file of the source.
    const std::vector<std::string> members = {GetParam().file, "in/" + GetParam().file, source + "/" + GetParam().file};
    ASSERT_TRUE(WriteZipFile(Source(ZipFile()), {{members[0], Contents}, {members[1], "in"}, {members[2], "deep"}}));
    Start();
    std::vector<std::string> names;
    std::string title;
    InViewer(ZipFile(), [&](ZipViewer* v) {
        names = ViewerNames(v);
        char text[PathSize] = "";
        WinQueryWindowText(v->titleLine, sizeof text, text);
        title = text;
        SelectMember(v, GetParam().file);
        VKey(VK_SPACE);
        WaitForViewerIdle(v);
        CloseViewer(v);
    });
    // In the order of their bytes: "01sss" and "in/" before "€", after "A".
    std::vector<std::string> sorted = members;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(title, DrivePath('D', source) + "\\" + ZipFile());
    EXPECT_EQ(box.ReadFile(Target(GetParam().file)), Contents);
    EXPECT_EQ(ShownMessageBoxes().size(), 1u) << "only the start-up's box about the help library";
}

INSTANTIATE_TEST_SUITE_P(Names, LongPathArchives, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ArchiveCase>& info) { return info.param.label; });

} // namespace
