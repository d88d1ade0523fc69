// Two running copies of Dovrel in the same start-up directory, zipping and
// viewing at the same time: each keeps its list file and viewed members in
// a private folder of its own, so neither touches the other's files.
#include "tests/archive/archive_fixture.h"
#include "tests/support/wait.h"

#include <fstream>
#include <unistd.h>

using namespace archive_test;

namespace {

// Waits until the other copy has got as far (its file exists).
bool MeetAt(const std::string& mine, const std::string& other) {
    std::ofstream(mine).put('x');
    return WaitUntil([&] { return access(other.c_str(), F_OK) == 0; }, [] { DosSleep(10); });
}

// Starts one copy in a child: it zips its own file and views its own member
// of a zip file both copies show.
ChildRun StartCopy(const Sandbox& box, const std::string& me, const std::string& other) {
    return StartInChild([&] {
        // The copies share the start-up directory and so Dovrel.ini: each
        // tells its viewer program by where that program writes.
        std::string dumps = box.Root() + "/dumps-" + me;
        box.MakeDir(dumps);
        setenv("ARGDUMP_DIR", dumps.c_str(), 1);
        DovrelStart start;
        start.profileTexts["DSource"] = "D:\\DOCS";
        start.profileTexts["DDestination"] = "C:\\OUT";
        if (StartDovrelForTest(box, start) != 0 || !WaitForStartupTask()) return std::string("no start");
        if (!MeetAt(box.Root() + "/started-" + me, box.Root() + "/started-" + other)) return std::string("alone");
        Select(me + ".TXT");
        UseZipDialog(me);
        VKey(VK_F2);
        std::string viewed, contents;
        InViewer("VIEW.ZIP", [&](ZipViewer* v) {
            SelectMember(v, "README-" + me);
            WinSetFocus(HWND_DESKTOP, v->container);
            VKey(VK_NEWLINE);
            if (PumpUntil([&] { return access((dumps + "/epm").c_str(), F_OK) == 0; })) {
                std::string dump = box.ReadFile(dumps + "/epm");
                dump.pop_back();
                viewed = dump.substr(dump.rfind('\0') + 1);
                contents = box.ReadFile(viewed);
            }
            // Both copies view before either closes its viewer.
            MeetAt(box.Root() + "/viewed-" + me, box.Root() + "/viewed-" + other);
            CloseViewer(v);
        });
        std::string names;
        for (const std::string& n : ArchiveNames(box.Host('C', "OUT/" + me + ".zip"))) names += n + ",";
        return viewed.substr(0, viewed.rfind('/')) + "|" + names + "|" + contents;
    });
}

} // namespace

TEST(TwoCopies, ZippingAndViewingAtOnceNeitherTouchesTheOthersFiles) {
    Sandbox box("CD");
    ProgramStandIns programs(box);
    programs.AddHostProgram("zip");
    programs.AddHostProgram("unzip");
    programs.Add("epm");
    box.MakeDir(box.Host('C', "OUT"));
    box.WriteFile(box.Host('D', "DOCS/A.TXT"), "copy A's file");
    box.WriteFile(box.Host('D', "DOCS/B.TXT"), "copy B's file");
    WriteZipFile(box.Host('D', "DOCS/VIEW.ZIP"), {{"README-A", "member A"}, {"README-B", "member B"}});
    ChildRun first = StartCopy(box, "A", "B");
    ChildRun second = StartCopy(box, "B", "A");
    std::string a = ChildResult(first);
    std::string b = ChildResult(second);
    ASSERT_EQ(std::count(a.begin(), a.end(), '|'), 2) << a;
    ASSERT_EQ(std::count(b.begin(), b.end(), '|'), 2) << b;
    std::string folderA = a.substr(0, a.find('|')), folderB = b.substr(0, b.find('|'));
    EXPECT_NE(folderA, folderB) << "each copy has a temporary folder of its own";
    EXPECT_EQ(folderA.rfind(box.Root() + "/runtime/dovrel/tmp-", 0), 0u) << folderA;
    EXPECT_EQ(a.substr(a.find('|')), "|A.TXT,|member A");
    EXPECT_EQ(b.substr(b.find('|')), "|B.TXT,|member B");
}
