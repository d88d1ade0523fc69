// Zip File(s) on a started Dovrel with the host's zip: the three cases of
// the selection, the Zip Name Input dialog's list and destinations, the
// names the archive stores, hostile names, links, other file systems below
// a drive, and a failing archiver.
#include "fileops/SelectionSnapshot.h"
#include "platform/mountpoints.h"
#include "platform/proc/console_p.h"
#include "tests/archive/archive_fixture.h"

#include <algorithm>
#include <sys/stat.h>

using namespace archive_test;

namespace {

// For archives whose order follows the directory walk or the selection. The sort goes by bytes, so
// an expected list must be written that way: ".hidden" before "DOCS/", and a folder before what it
// holds.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Order for CM_SORTRECORD: a negative result puts a first, so a file beside a directory gives -1
// and a directory beside a file gives 1. The first selected record decides what gets zipped, and
// the tests use this to make it a file. The casts need a FileRecord to begin with its RECORDCORE.
SHORT FilesFirst(PRECORDCORE a, PRECORDCORE b, PVOID) {
    bool da = reinterpret_cast<FileRecord*>(a)->attributes & FILE_DIRECTORY;
    bool db = reinterpret_cast<FileRecord*>(b)->attributes & FILE_DIRECTORY;
    return SHORT(da == db ? 0 : da ? 1 : -1);
}

// F2 with the name typed into the dialog; returns when the dialog has gone.
void Zip(const std::string& name) {
    // The answer is laid ready before the key, because the dialog comes and goes within the
    // handling of F2.
    UseZipDialog(name);
    VKey(VK_F2);
}

} // namespace

// The "-8" takes the place of the default parameters, which drop the folders, so the stored names
// show their path from the drive's root, without the drive letter.
TEST_F(ArchiveRun, FilesFirstGiveEverySelectedRecordToTheArchiverBelowTheDrivesRoot) {
    box.WriteFile(Docs("A.TXT"), "a");
    box.WriteFile(Docs("B C.TXT"), "bc");
    box.WriteFile(Docs("SUB/inner.txt"), "inner");
    start.profileTexts["ArchiverParms"] = "-8";
    Start();
    // In the order the list starts with, SUB comes ahead of the files and the directory case would
    // run instead, zipping the tree of SUB alone.
    WinSendMsg(AppState.fileContainer, CM_SORTRECORD, reinterpret_cast<MPARAM>(FilesFirst), nullptr);
    for (const char* name : {"A.TXT", "B C.TXT", "SUB\\"}) Select(name);
    Zip("NEW");
    ASSERT_TRUE(DialogAnswer().answered);
    // A directory of the list is stored as itself, without its contents.
    EXPECT_EQ(Sorted(ArchiveNames(Out("NEW.zip"))),
              (std::vector<std::string>{"DOCS/A.TXT", "DOCS/B C.TXT", "DOCS/SUB/"}));
    for (const char* name : {"A.TXT", "B C.TXT", "SUB\\"}) EXPECT_FALSE(Selected(name)) << name;
    EXPECT_EQ(TemporaryFiles(box), 0u) << "the list file goes when the archiver ends";
    EXPECT_TRUE(OpenConsoles().empty());
}

// The parameters are left at their default here. With folders dropped, the selected SUB has no
// name left to be stored under, so A.TXT is the one member.
TEST_F(ArchiveRun, TheUsersArchiverParametersJunkTheFolders) {
    box.WriteFile(Docs("A.TXT"), "a");
    box.WriteFile(Docs("SUB/inner.txt"), "inner");
    Start();
    WinSendMsg(AppState.fileContainer, CM_SORTRECORD, reinterpret_cast<MPARAM>(FilesFirst), nullptr);
    Select("A.TXT");
    Select("SUB\\");
    Zip("NEW");
    EXPECT_EQ(ArchiveNames(Out("NEW.zip")), (std::vector<std::string>{"A.TXT"}));
}

// With nothing selected, the walk starts at the root of D and not at the source directory, so
// OTHER must be in the archive too. Folders get entries of their own, with a closing slash.
TEST_F(ArchiveRun, NothingSelectedAsksAndZipsTheWholeDriveWithItsHiddenFiles) {
    box.WriteFile(Docs("A.TXT"), "a");
    box.WriteFile(box.Host('D', ".hidden"), "h");
    box.WriteFile(box.Host('D', "OTHER/deep/x.txt"), "x");
    Start();
    // Queued before the key: the question appears while F2 is still being handled, when the test
    // can't step in.
    AnswerMessageBoxes({MBID_OK});
    Zip("ALL");
    const ShownMessageBox& question = ShownMessageBoxes().back();
    EXPECT_EQ(question.text, "No Files or Directories were selected.\nDo you want to Zip the entire Drive?");
    EXPECT_EQ(question.caption, "ZIP QUERY!");
    EXPECT_EQ(question.style, MB_OKCANCEL | MB_QUERY);
    EXPECT_EQ(
        Sorted(ArchiveNames(Out("ALL.zip"))),
        (std::vector<std::string>{".hidden", "DOCS/", "DOCS/A.TXT", "OTHER/", "OTHER/deep/", "OTHER/deep/x.txt"}));
}

TEST_F(ArchiveRun, NothingSelectedAndTheQuestionRefusedMakesNothing) {
    box.WriteFile(Docs("A.TXT"), "a");
    Start();
    AnswerMessageBoxes({MBID_CANCEL});
    Zip("ALL");
    EXPECT_EQ(ShownMessageBoxes().back().caption, "ZIP QUERY!");
    EXPECT_FALSE(box.Exists(Out("ALL.zip")));
}

// The selected parent entry stands for the source directory itself and not for the folder above
// it. ELSE.TXT, which lies beside DOCS, would turn up in the archive if ".." were taken at its
// word.
TEST_F(ArchiveRun, ParentEntryFirstZipsTheWholeSourceDirectory) {
    box.WriteFile(Docs("A.TXT"), "a");
    box.WriteFile(Docs("SUB/.dot"), "d");
    box.WriteFile(box.Host('D', "ELSE.TXT"), "not this");
    Start();
    Select("..\\");
    Zip("DOCS");
    EXPECT_EQ(Sorted(ArchiveNames(Out("DOCS.zip"))),
              (std::vector<std::string>{"DOCS/", "DOCS/A.TXT", "DOCS/SUB/", "DOCS/SUB/.dot"}));
    EXPECT_FALSE(Selected("..\\"));
}

// The first selected record is a directory, so AB is zipped with all it holds, hidden files
// included. CD and F.TXT take no part, and their selection must survive, while that of AB is
// removed.
TEST_F(ArchiveRun, DirectoryFirstZipsItsTreeAloneAndLeavesTheRestSelected) {
    box.WriteFile(Docs("AB/x.txt"), "x");
    box.WriteFile(Docs("AB/.hidden"), "h");
    box.WriteFile(Docs("AB/deep/y.txt"), "y");
    box.WriteFile(Docs("CD/z.txt"), "z");
    box.WriteFile(Docs("F.TXT"), "f");
    Start();
    for (const char* name : {"AB\\", "CD\\", "F.TXT"}) Select(name);
    Zip("AB");
    EXPECT_EQ(Sorted(ArchiveNames(Out("AB.zip"))),
              (std::vector<std::string>{"DOCS/AB/", "DOCS/AB/.hidden", "DOCS/AB/deep/", "DOCS/AB/deep/y.txt",
                                        "DOCS/AB/x.txt"}));
    EXPECT_FALSE(Selected("AB\\"));
    EXPECT_TRUE(Selected("CD\\"));
    EXPECT_TRUE(Selected("F.TXT"));
}

// The destination already ends in a backslash here, unlike "C:\OUT", so joining it with the name
// is a case of its own.
TEST_F(ArchiveRun, ADriveRootDestinationGetsTheZipFileInItsRoot) {
    box.WriteFile(Docs("A.TXT"), "a");
    start.profileTexts["DDestination"] = "C:\\";
    Start();
    Select("A.TXT");
    Zip("ROOT");
    EXPECT_EQ(ArchiveNames(box.Host('C', "ROOT.zip")), (std::vector<std::string>{"A.TXT"}));
}

// Each count runs in a child with a sandbox of its own, so the files of the first run can't show
// up in the list of the second.
TEST_F(ArchiveRun, TheDialogListsEveryZipFileOfTheDestinationSorted) {
    for (int count : {50, 51}) {
        std::string result = RunInChild([&] {
            Sandbox run("CD");
            ProgramStandIns tools(run);
            tools.AddHostProgram("zip");
            run.MakeDir(run.Host('D', "DOCS"));
            std::vector<std::string> expected;
            // The files are made from the highest number down, so a list in order of creation
            // would fail. Odd numbers get ".zip" and even ones ".ZIP": 50 files run from Z1050.ZIP
            // to Z1001.zip. Adding 1000 keeps the digits equal in number, so sorting by bytes also
            // sorts by number.
            for (int i = count; i > 0; --i) {
                std::string name = "Z" + std::to_string(1000 + i) + (i % 2 ? ".zip" : ".ZIP");
                run.WriteFile(run.Host('C', "OUT/" + name), "");
                expected.push_back(name);
            }
            // Neither may be listed: the first has the extension but is a directory, the second is
            // a file without it.
            run.MakeDir(run.Host('C', "OUT/dir.zip"));
            run.WriteFile(run.Host('C', "OUT/other.txt"), "");
            std::sort(expected.begin(), expected.end());
            DovrelStart s = start;
            if (StartDovrelForTest(run, s) != 0 || !WaitForStartupTask()) return std::string("no start");
            UseZipDialog("");
            DialogAnswer().name = "";
            // The list is copied while the dialog still exists, since it is gone when VKey
            // returns. The lambda captures nothing and passes its result through DialogAnswer().
            PlatformSetDialogHook([](HWND dlg, ULONG id) {
                if (id == DLG_ZIPNAME) DialogAnswer().shown = ListItems(dlg);
            });
            VKey(VK_F2);
            return std::string(DialogAnswer().shown == expected ? "listed" : "not listed");
        });
        EXPECT_EQ(result, "listed") << count;
    }
}

// The destination is the directory on show, so the new file belongs in the list. The cursor starts
// elsewhere and moves there some time after the dialog has closed, hence the wait.
TEST_F(ArchiveRun, AZipFileMadeInTheSourceDirectoryGetsTheCursor) {
    box.WriteFile(Docs("A.TXT"), "a");
    box.WriteFile(Docs("Z.TXT"), "z");
    start.profileTexts["DDestination"] = "D:\\DOCS";
    Start();
    Select("Z.TXT");
    Zip("MADE");
    ASSERT_TRUE(PumpUntil([] { return CursoredFileName() == "MADE.zip"; })) << CursoredFileName();
}

// Each name is tried in an archive of its own. The zip files are plainly called H0, H1 and so on,
// so the member's name is the one thing that can go wrong.
TEST_F(ArchiveRun, HostileNamesAreZippedSinglyAsThemselves) {
    const std::vector<std::string> names = {"a b", "a\"b",           "a[1].txt",     "a1.txt",    "-x", "*",
                                            "x",   "$(touch PWNED)", ";touch PWNED", "new\nline", "ü€", "cr\r"};
    for (const std::string& name : names) box.WriteFile(Docs(name), "data of " + name);
    Start();
    for (size_t i = 0; i < names.size(); ++i) {
        // Without a record the message applies to all of them. Anything left selected from the
        // last turn would join the next archive.
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, nullptr, MPFROM2SHORT(FALSE, CRA_SELECTED));
        Select(names[i]);
        std::string zip = "H" + std::to_string(i);
        Zip(zip);
        EXPECT_EQ(ArchiveNames(Out(zip + ".zip")), (std::vector<std::string>{names[i]})) << names[i];
        // No member is named, so unzip writes out everything in the archive: the output must be
        // the data of this one file and no more.
        EXPECT_EQ(RunHostProgram({"unzip", "-p", Out(zip + ".zip")}, box.Root()).output, "data of " + names[i])
            << names[i];
    }
    // A name run by a shell would leave PWNED in whatever folder was current then, so each folder
    // that might have been is looked into.
    for (const std::string& folder : {box.Drive('C'), box.Drive('D'), Docs(""), Out(""), box.Root()})
        EXPECT_FALSE(box.Exists(folder + "/PWNED")) << folder;
}

// From DOCS/TREE, "../../OUTSIDE" leads up to the drive's root and into OUTSIDE. An archiver that
// followed it would store secret.txt below "link/".
TEST_F(ArchiveRun, LinksAreStoredAsLinksAndNeverFollowed) {
    box.WriteFile(box.Host('D', "OUTSIDE/secret.txt"), "secret");
    box.MakeDir(Docs("TREE"));
    symlink("../../OUTSIDE", Docs("TREE/link").c_str());
    Start();
    Select("TREE\\");
    Zip("TREE");
    std::string folder = box.Root() + "/unzipped";
    box.MakeDir(folder);
    ASSERT_EQ(RunHostProgram({"unzip", Out("TREE.zip")}, folder).status, 0);
    // Unpacked here, the link leads to a folder that doesn't exist. lstat still finds the link,
    // where stat would fail.
    struct stat st;
    ASSERT_EQ(lstat((folder + "/DOCS/TREE/link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Sorted(ArchiveNames(Out("TREE.zip"))), (std::vector<std::string>{"DOCS/TREE/", "DOCS/TREE/link"}));
}

// All of these are ordinary folders of the sandbox; the table set below is what declares "proc"
// and "keep/mnt" to be mounted. "keep/mntx" begins with the same letters as a mount point without
// lying below it, so whole path parts must be compared.
TEST_F(ArchiveRun, AWholeDriveZipLeavesOtherFileSystemsBelowItAlone) {
    box.WriteFile(box.Host('D', "proc/1/status"), "pseudo");
    box.WriteFile(box.Host('D', "keep/file.txt"), "kept");
    box.WriteFile(box.Host('D', "keep/mnt/disk.txt"), "another disk");
    box.WriteFile(box.Host('D', "keep/mntx/ours.txt"), "ours");
    std::string d = box.Drive('D');
    box.WriteFile(box.Root() + "/mountinfo", "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n2 1 0:5 / " + d +
                                                 "/proc rw - proc proc rw\n3 1 8:2 / " + d +
                                                 "/keep/mnt rw - ext4 /dev/sdb1 rw\n");
    PlatformSetMountTableForTest((box.Root() + "/mountinfo").c_str());
    Start();
    AnswerMessageBoxes({MBID_OK});
    Zip("DRIVE");
    // A folder with a mount point below it is taken apart: "keep/" has no entry of its own and
    // what else it holds is named singly, while "keep/mntx/" goes in whole.
    EXPECT_EQ(Sorted(ArchiveNames(Out("DRIVE.zip"))),
              (std::vector<std::string>{"DOCS/", "keep/file.txt", "keep/mntx/", "keep/mntx/ours.txt"}));
}

TEST_F(ArchiveRun, AFailingArchiverLeavesItsConsoleOpenWithItsExitStatus) {
    box.WriteFile(Docs("A.TXT"), "a");
    Start();
    Select("A.TXT");
    // Deleted behind the back of the list, which still shows it as selected, so the archiver is
    // given a file that no longer exists.
    unlink(Docs("A.TXT").c_str());
    Zip("GONE");
    std::vector<HAPP> consoles = OpenConsoles();
    ASSERT_EQ(consoles.size(), 1u);
    EXPECT_EQ(ConsoleStatus(consoles[0]), "Ended with exit status 12");
    EXPECT_NE(ConsoleText(consoles[0]).find("A.TXT"), std::string::npos) << ConsoleText(consoles[0]);
    // The list file must go after a failure too, not just after a good run.
    EXPECT_EQ(TemporaryFiles(box), 0u);
}
