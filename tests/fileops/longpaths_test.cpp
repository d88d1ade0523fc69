// The operations on a directory whose drive path is about 4,000 bytes, with
// names of plain letters and with names of 85 "€" (255 bytes): the list and
// its totals, entering it from the list and from the tree, copy and move of
// a file and a directory into targets as deep, rename, delete and the tree
// size; and a path one byte past the limit refused whole, never cut.
#include "panels/DirectoryTree.h"
#include "platform/pmmsgbox.h"
#include "tests/fileops/copymove_fixture.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/longpath.h"

namespace {

std::string Text(HWND hwnd) {
    char text[PathSize] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

// One directory of each kind of name: its drive path's bytes (the longest
// path the steps make stays within 4,095), the file and the directory it
// holds, and the file's name after the rename.
struct NameCase {
    const char* label;
    size_t directoryBytes;
    std::string file;
    std::string directory;
    std::string renamed;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.label; }

const NameCase Cases[] = {
    {"Letters", 4000, "A.TXT", "SUB", "RENAMED.TXT"},
    {"Euros", 3800, Euros(85), Euros(84) + "D", "R" + Euros(84)},
};

constexpr const char* FileBytes = "file\0bytes\n";
const std::string FileContents(FileBytes, 11);

class LongPaths : public CopyMoveTest, public ::testing::WithParamInterface<NameCase> {
protected:
    LongPaths() {
        const NameCase& c = GetParam();
        source = DeepDirectory(c.directoryBytes, 's');
        copies = DeepDirectory(c.directoryBytes, 'c');
        moves = DeepDirectory(c.directoryBytes, 'm');
        box.WriteFile(box.Host('C', source + "/" + c.file), FileContents);
        box.WriteFile(box.Host('C', source + "/" + c.directory + "/x"), "inner");
        box.MakeDir(box.Host('D', copies));
        box.MakeDir(box.Host('D', moves));
    }
    std::string Source() const { return DrivePath('C', source); }
    std::string Parent() const { return DrivePath('C', source.substr(0, source.rfind('/'))); }
    std::string Copies() const { return DrivePath('D', copies); }
    std::string Moves() const { return DrivePath('D', moves); }
    // What a target holds after the file and the directory came there.
    std::vector<std::string> Both() const {
        const NameCase& c = GetParam();
        std::vector<std::string> both = {"/" + c.directory + " d", "/" + c.directory + "/x f inner",
                                         "/" + c.file + " f " + FileContents};
        std::sort(both.begin(), both.end());
        return both;
    }
    std::string DirectoryRecord() const { return GetParam().directory + "\\"; }
    // Enter on a record of a container, as a double click gives it.
    static void EnterOn(HWND container, USHORT id, FileRecord* r) {
        NOTIFYRECORDENTER enter{container, TRUE, &r->core};
        WinSendMsg(container, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_CURSORED));
        WinSendMsg(AppState.clientWindow, WM_CONTROL, MPFROM2SHORT(id, CN_ENTER), &enter);
    }
    bool WaitForListing(const std::string& title, const std::string& name) const {
        return PumpUntil([&] { return Text(AppState.filesTitle) == title && Listed(name.c_str()); });
    }

    std::string source, copies, moves;
};

TEST_P(LongPaths, TheDirectoryIsListedWithItsTotalsAndTitle) {
    Start(Source().c_str(), Moves().c_str());
    std::vector<std::string> expected = {"..\\", DirectoryRecord(), GetParam().file};
    EXPECT_EQ(FileListNames(), expected);
    EXPECT_EQ(Text(AppState.filesTitle), Source());
    EXPECT_EQ(AppState.sourcePath, Source());
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 3 File(s) using 11 bytes ");
    Select({GetParam().file});
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 1 of 3 Files selected using 11 of 11 bytes");
    EXPECT_EQ(PathOf(FileListRecord(GetParam().file.c_str())), Source().substr(2) + "\\" + GetParam().file);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

TEST_P(LongPaths, TheDirectoryIsEnteredFromTheTreeAndFromTheList) {
    Start(Parent().c_str(), Moves().c_str());
    FileRecord* inTree = TreeRecord(Source().substr(2).c_str());
    ASSERT_NE(inTree, nullptr);
    EnterOn(AppState.treeContainer, ID_TREECONTAINER, inTree);
    ASSERT_TRUE(WaitForListing(Source(), GetParam().file));
    EXPECT_EQ(AppState.sourcePath, Source());

    EnterOn(AppState.fileContainer, ID_FILECONTAINER, FileListRecord("..\\"));
    const std::string last = source.substr(source.rfind('/') + 1) + "\\";
    ASSERT_TRUE(WaitForListing(Parent(), last));
    EnterOn(AppState.fileContainer, ID_FILECONTAINER, FileListRecord(last.c_str()));
    ASSERT_TRUE(WaitForListing(Source(), GetParam().file));
    EXPECT_EQ(AppState.sourcePath, Source());
    EXPECT_EQ(FileListNames(), (std::vector<std::string>{"..\\", DirectoryRecord(), GetParam().file}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

TEST_P(LongPaths, AFileAndADirectoryAreCopiedAndMovedIntoTargetsAsDeep) {
    Start(Source().c_str(), Copies().c_str());
    Select({GetParam().file, DirectoryRecord()});
    CopyWith(Copies());
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(TreeListing(box.Host('D', copies)), Both());

    Select({GetParam().file, DirectoryRecord()});
    MoveWith(Moves());
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(TreeListing(box.Host('D', moves)), Both());
    EXPECT_EQ(TreeListing(box.Host('C', source)), std::vector<std::string>{});
    EXPECT_TRUE(PumpUntil([] { return FileListNames() == std::vector<std::string>{"..\\"}; }));
    // The copy asks once before it recreates the directory; the move asks nothing.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"\"" + GetParam().directory +
                                                   "\"\nThis Directory may contain Files\n and/or other Directories "
                                                   "which may also contain Files.\n\nDo you wish to recreate this "
                                                   "directory and all of it's contents?"});
}

TEST_P(LongPaths, AFileAndADirectoryAreRenamed) {
    Start(Source().c_str(), Moves().c_str());
    const std::string renames[][2] = {{GetParam().file, GetParam().renamed}, {DirectoryRecord(), "NEWDIR"}};
    for (const auto& rename : renames) {
        const std::string& record = rename[0];
        const std::string& to = rename[1];
        Select({record});
        std::string shown;
        Command(IDM_RENAME, [&](HWND dialog, ULONG) {
            shown = ItemText(dialog, DID_RENAMECURRENT);
            WinSetDlgItemText(dialog, DID_RENAMENEW, to.c_str());
            Click(dialog, DID_RENAMEOK);
            if (WinIsWindowVisible(dialog)) Click(dialog, DID_RENAMECANCEL);
        });
        EXPECT_EQ(shown + "\\", record.back() == '\\' ? record : record + "\\");
    }
    EXPECT_EQ(
        TreeListing(box.Host('C', source)),
        (std::vector<std::string>{"/NEWDIR d", "/NEWDIR/x f inner", "/" + GetParam().renamed + " f " + FileContents}));
    EXPECT_TRUE(PumpUntil([&] { return Listed(GetParam().renamed.c_str()) && Listed("NEWDIR\\"); }));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

TEST_P(LongPaths, AFileAndADirectoryWithContentsAreDeleted) {
    Start(Source().c_str(), Moves().c_str());
    Select({GetParam().file, DirectoryRecord()});
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    AnswerMessageBoxes({MBID_OK});
    std::vector<std::string> listed;
    ASSERT_TRUE(RunDialog(IDM_DELETE, DLG_DELETE, [&](HWND dialog) {
        listed = ListTexts(WinWindowFromID(dialog, DID_DELETELIST));
        Click(dialog, DID_DELETEGO);
    }));
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(TreeListing(box.Host('C', source)), std::vector<std::string>{});
    EXPECT_TRUE(PumpUntil([] { return FileListNames() == std::vector<std::string>{"..\\"}; }));
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"\"" + GetParam().directory +
                                       "\"\nThis Directory contains Files\n and/or other Directories\nwhich "
                                       "may also contain Files.\n\nDo you wish to delete this directory "
                                       "and all of it's contents?"});
}

TEST_P(LongPaths, TheTreeSizeBoxNamesTheWholeDirectory) {
    box.WriteFile(box.Host('C', source + "/" + GetParam().directory + "/y"), "12345");
    Start(Source().c_str(), Moves().c_str());
    Select({DirectoryRecord()});
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    Command(IDM_TREESIZE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Tree Size");
    EXPECT_EQ(Boxes()[0].text,
              "\"" + Source() + "\\" + GetParam().directory + "\"\nThis Directory structure contains\n 10 bytes.");
}

// What a dialog does with a text that would give a drive path one byte past
// the limit: the command, its dialog's field, the button that acts, the one
// that cancels.
struct RefusalCase {
    const char* label;
    USHORT command;
    USHORT field, go, cancel;
    bool asPath; // the field takes a drive path; else a name in the listed directory
};

class LongPathRefusals : public CopyMoveTest {};

// The field keeps what was typed, the dialog stays up, and nothing is made
// anywhere, least of all at a shorter path: the text is never cut to fit.
TEST_F(LongPathRefusals, ATextOneBytePastTheLimitIsRefusedWholeInEveryDialog) {
    const RefusalCase cases[] = {
        {"Copy", IDM_COPY, DID_COPYDESTINATION, DID_COPYOK, DID_COPYCANCEL, true},
        {"Move", IDM_MOVE, DID_MOVEDESTINATION, DID_MOVEGO, DID_MOVECANCEL, true},
        {"Rename", IDM_RENAME, DID_RENAMENEW, DID_RENAMEOK, DID_RENAMECANCEL, false},
        {"Create Directory", IDM_CREATEDIR, DID_CREATEDIRNAME, DID_CREATEDIRGO, DID_CREATEDIRCANCEL, false},
    };
    const std::string source = DeepDirectory(4000, 's'), target = DeepDirectory(4000, 't');
    box.WriteFile(box.Host('C', source + "/A.TXT"), "a");
    box.MakeDir(box.Host('D', target));
    // 4,000 bytes, a backslash and 95 more: fewer characters than the field
    // takes, one byte more than a path.
    const std::string name = Euros(31) + "xx";
    const std::string typedPath = DrivePath('D', target) + "\\" + name;
    ASSERT_EQ(typedPath.size(), 4096u);
    ASSERT_EQ(DrivePath('C', source).size() + 1 + name.size(), 4096u);
    Start(DrivePath('C', source).c_str(), DrivePath('D', target).c_str());
    const std::vector<std::string> sourceBefore = TreeListing(box.Drive('C')),
                                   targetBefore = TreeListing(box.Drive('D'));
    for (const RefusalCase& c : cases) {
        Select({"A.TXT"});
        const std::string typed = c.asPath ? typedPath : name;
        const size_t before = Boxes().size();
        bool stayed = false;
        std::string kept;
        Command(c.command, [&](HWND dialog, ULONG) {
            WinSetDlgItemText(dialog, c.field, typed.c_str());
            Click(dialog, c.go);
            stayed = WinIsWindowVisible(dialog);
            kept = ItemText(dialog, c.field);
            if (stayed) Click(dialog, c.cancel);
        });
        PumpMessages();
        EXPECT_EQ(EngineEnds(), 0) << c.label << ": an operation ran";
        EXPECT_TRUE(stayed) << c.label;
        EXPECT_EQ(kept, typed) << c.label;
        ASSERT_EQ(Boxes().size(), before + 1) << c.label;
        EXPECT_EQ(Boxes().back().text, "Path/Filename Exceeded Maximum Length!") << c.label;
        EXPECT_TRUE(Selected("A.TXT")) << c.label;
        EXPECT_EQ(TreeListing(box.Drive('C')), sourceBefore) << c.label;
        EXPECT_EQ(TreeListing(box.Drive('D')), targetBefore) << c.label;
        Command(IDM_UNMARKALL);
    }
    EXPECT_EQ(AppState.destinationPath, DrivePath('D', target));
}

INSTANTIATE_TEST_SUITE_P(Names, LongPaths, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.label; });

} // namespace
