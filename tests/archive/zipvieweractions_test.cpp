// The zip viewer's actions on a started Dovrel with the host's zip and
// unzip: viewing members with the viewer their extension chooses, nested
// zip files, failed extractions, extracting with and without folders,
// hostile names, links in the destination, deleting, and one child at a
// time.
#include "config/ViewerTable.h"
#include "platform/proc/console_p.h"
#include "tests/archive/archive_fixture.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sys/stat.h>

using namespace archive_test;

namespace {

// Enter on a member, as the container gives it.
void EnterMember(ZipViewer* v, const std::string& name) {
    // VKey names no window, so the container is given the focus first; the key names no member
    // either, so the row has to be selected before it is sent.
    SelectMember(v, name);
    WinSetFocus(HWND_DESKTOP, v->container);
    VKey(VK_NEWLINE);
}

// Gives the names of a folder's direct entries, subfolders included but not entered. As a set it
// compares equal whatever order the directory is read in. A folder that cannot be opened throws.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// lstat looks at the path itself and not at what a link points to, so a link to nothing still
// counts as there. A failing lstat reads as absent.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

} // namespace

TEST_F(ArchiveRun, ViewingAMemberGivesItsFileToTheViewerOfItsExtension) {
    WriteZipFile(Docs("DATA.ZIP"), {{"README", "read me"},
                                    {"notes.v2/CHANGES", "changes"},
                                    {"doc.txt", "text"},
                                    {"SETUP.EXE", "#!/bin/sh\ntouch PWNED\n"}});
    SetViewers(&start, {{"<none>", "<epm>"}, {"TXT", "txtview"}});
    programs.Add("epm");
    programs.Add("txtview");
    Start();
    struct Seen {
        std::vector<std::string> arguments;
        std::string contents;
    };
    // seen is looked up by member name, while files keeps the order of viewing: below, files[1]
    // belongs to notes.v2/CHANGES and files[2] to doc.txt. That holds only if no member was
    // skipped, hence the ASSERT on four files before the indexes are used.
    std::map<std::string, Seen> seen;
    std::vector<std::string> files;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        for (const auto& [member, program] : {std::pair{"README", "epm"}, std::pair{"notes.v2/CHANGES", "epm"},
                                              std::pair{"doc.txt", "txtview"}, std::pair{"SETUP.EXE", "epm"}}) {
            // epm is expected three times, so the dump of its earlier run is dropped before each
            // Enter; otherwise the wait could end on the previous member's dump.
            programs.Forget(program);
            EnterMember(v, member);
            // A fatal assertion would return from the lambda and skip CloseViewer; a recorded
            // failure with continue still tries the other members and closes the viewer.
            if (!programs.WaitForDump(program)) {
                ADD_FAILURE() << member << " shown by nothing";
                continue;
            }
            Seen& s = seen[member];
            s.arguments = programs.Arguments(program);
            // The extracted file is the program's last argument. It has to be read while the
            // viewer is open, because closing the viewer is expected to delete it.
            s.contents = box.ReadFile(s.arguments.back());
            files.push_back(s.arguments.back());
            // The child must have ended before the next Enter, since the viewer refuses a command
            // while one is running.
            WaitForViewerIdle(v);
        }
        CloseViewer(v);
    });
    // The <epm> entry hands over three arguments, the first being 'browse and the last the file; a
    // plain program such as txtview gets the file alone.
    EXPECT_EQ(seen["README"].arguments.size(), 3u);
    EXPECT_EQ(seen["README"].arguments[0], "'browse");
    EXPECT_EQ(seen["README"].contents, "read me");
    EXPECT_EQ(seen["notes.v2/CHANGES"].contents, "changes");
    EXPECT_EQ(seen["doc.txt"].arguments.size(), 1u);
    EXPECT_EQ(seen["doc.txt"].contents, "text");
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[2].substr(files[2].size() - 4), ".txt") << "the member's extension is kept";
    EXPECT_EQ(files[1].find("notes.v2"), std::string::npos) << "a folder's full stop gives no extension";
    EXPECT_EQ(seen["SETUP.EXE"].contents, "#!/bin/sh\ntouch PWNED\n") << "a program member is shown, never run";
    for (const std::string& f : files) {
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(f.rfind(box.Root() + "/runtime/dovrel/tmp-", 0), 0u) << f;
        EXPECT_FALSE(Exists(f)) << "the viewer's close deletes " << f;
    }
    // The script's touch uses a relative name, so PWNED would appear in the working directory of
    // whatever process ran it; several folders are therefore looked at.
    for (const std::string& folder : {box.Drive('C'), Docs(""), box.Root(), programs.Folder()})
        EXPECT_FALSE(box.Exists(folder + "/PWNED")) << folder;
}

TEST_F(ArchiveRun, AViewerEntryAddedWhileTheViewerIsOpenLeavesTheViewersTableWhole) {
    WriteZipFile(Docs("DATA.ZIP"), {{"doc.txt", "text"}});
    SetViewers(&start, {{"<none>", "<epm>"}, {"TXT", "txtview"}});
    programs.Add("epm");
    programs.Add("txtview");
    Start();
    std::vector<std::string> arguments;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        // The settings notebook's Viewers page adds an entry, which puts
        // the program's table in new memory; the memory of the old table
        // then goes to whatever is made next.
        SetViewerProgram(AppendViewerEntry("PDF"), "pdfview");
        // Four blocks of each size from 8 to 512 bytes in steps of 8 make 256 blocks. Filling them
        // with X overwrites freed memory they happen to reuse, and next holds them until the
        // lambda ends. A viewer still reading the old table could then find X's in place of TXT.
        std::vector<std::unique_ptr<char[]>> next;
        for (size_t size = 8; size <= 512; size += 8)
            for (int i = 0; i < 4; ++i) {
                next.emplace_back(new char[size]);
                memset(next.back().get(), 'X', size);
            }
        EnterMember(v, "doc.txt");
        // Without a dump the arguments stay empty, and the ASSERT below stops the test before
        // arguments[0] is read.
        if (programs.WaitForDump("txtview")) arguments = programs.Arguments("txtview");
        WaitForViewerIdle(v);
        CloseViewer(v);
    });
    ASSERT_EQ(arguments.size(), 1u) << "doc.txt is shown by the viewer of its extension";
    EXPECT_EQ(arguments[0].substr(arguments[0].size() - 4), ".txt");
}

TEST_F(ArchiveRun, AZipMemberOpensANestedViewerOneLevelDeep) {
    std::string deep = box.Root() + "/deep.zip", inner = box.Root() + "/inner.zip";
    // Built from the inside out: each finished zip file is read back as bytes and stored as a
    // member of the next, so OUTER.ZIP holds inner.zip, which holds deep.zip, which holds
    // bottom.txt.
    WriteZipFile(deep, {{"bottom.txt", "b"}});
    WriteZipFile(inner, {{"a.txt", "a"}, {"deep.zip", box.ReadFile(deep)}});
    WriteZipFile(Docs("OUTER.ZIP"), {{"inner.zip", box.ReadFile(inner)}});
    Start();
    std::vector<std::string> nestedNames;
    std::string nestedTitle, nestedZip;
    size_t before = 0;
    InViewer("OUTER.ZIP", [&](ZipViewer* outer) {
        // Posted before Enter, so that it is waiting when the nested viewer comes up. A ready
        // viewer is not enough as a condition, because the outer one may be that viewer; the
        // focused one must also be another.
        PostStepWhen([outer] { return ViewerReady() && FocusedViewer() != outer; },
                     [&] {
                         ZipViewer* nested = FocusedViewer();
                         nestedNames = ViewerNames(nested);
                         nestedTitle = WindowText(nested->frame);
                         nestedZip = nested->zipPath;
                         // The number of boxes so far is also the index of the next one: with 2
                         // shown already, the answer to deep.zip is entry 2. The ASSERT_GT below
                         // makes sure that entry exists.
                         before = ShownMessageBoxes().size();
                         EnterMember(nested, "deep.zip");
                         CloseViewer(nested);
                     });
        EnterMember(outer, "inner.zip");
        // Idle alone could end the pump before the nested viewer has come up. nestedZip is filled
        // only by the posted step, so both together mean that the nested viewer was reached and
        // the outer one is free again.
        PumpUntil([&] { return !nestedZip.empty() && outer->state == ViewerState::Idle; });
        CloseViewer(outer);
    });
    EXPECT_EQ(nestedNames, (std::vector<std::string>{"a.txt", "deep.zip"}));
    EXPECT_EQ(nestedTitle, "Zip Viewer");
    ASSERT_GT(ShownMessageBoxes().size(), before);
    const ShownMessageBox& said = ShownMessageBoxes()[before];
    EXPECT_EQ(said.text, "Can't go deeper\n");
    EXPECT_EQ(said.caption, "SORRY!");
    EXPECT_EQ(said.style, MB_CANCEL | MB_WARNING);
    EXPECT_FALSE(Exists(nestedZip)) << "the nested viewer's zip file goes with it";
}

TEST_F(ArchiveRun, AViewWhoseExtractionFailsSaysSoAndShowsNothing) {
    WriteZipFile(Docs("DATA.ZIP"), {{"gone.txt", "g"}, {"kept.txt", "k"}});
    // epm is there to be started, so that a missing dump at the end means no viewer was run for
    // the member.
    programs.Add("epm");
    Start();
    std::string text, caption;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        // The zip file changes behind the viewer's back.
        WriteZipFile(Docs("DATA.ZIP"), {{"kept.txt", "k"}});
        // The viewer built its list before the zip file was rewritten, so gone.txt still has a row
        // to select although the file no longer holds it.
        size_t before = ShownMessageBoxes().size();
        EnterMember(v, "gone.txt");
        if (WaitForBox(before)) {
            text = ShownMessageBoxes().back().text;
            caption = ShownMessageBoxes().back().caption;
        }
        CloseViewer(v);
    });
    EXPECT_EQ(caption, "UnZip Error!");
    EXPECT_EQ(text.rfind("Could not extract\ngone.txt\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("not matched"), std::string::npos) << "the unarchiver's own words: " << text;
    EXPECT_FALSE(programs.Dumped("epm"));
}

TEST_F(ArchiveRun, ExtractingWithoutAndWithTheStoredFolders) {
    WriteZipFile(Docs("DATA.ZIP"), {{"sub/dir/file.txt", "deep"}});
    Start();
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        SelectMember(v, "sub/dir/file.txt");
        // Space leaves the stored folders out and Shift with Space keeps them. The results are two
        // different paths, file.txt and sub/dir/file.txt, so both can be checked after the viewer
        // has closed.
        VKey(VK_SPACE);
        WaitForViewerIdle(v);
        VKey(VK_SPACE, KC_SHIFT);
        WaitForViewerIdle(v);
        CloseViewer(v);
    });
    EXPECT_EQ(box.ReadFile(Out("file.txt")), "deep");
    EXPECT_EQ(box.ReadFile(Out("sub/dir/file.txt")), "deep");
}

TEST_F(ArchiveRun, HostileNamesAreExtractedSinglyByteForByte) {
    // Names that mean something to a shell, to a pattern match or to an option parser. As a
    // pattern a[1].txt would match its neighbour a1.txt instead of itself, * would match every
    // member, and -x looks like an option.
    const std::vector<std::string> names = {"a b", "a\"b",   "a[1].txt", "a1.txt",         "-x",           "*",
                                            "x",   "dir/a?", "nl\nname", "$(touch PWNED)", ";touch PWNED", "ü€"};
    std::vector<ZipMember> members;
    // The data repeats the member's name, so a file with the right name but another member's
    // contents is noticed.
    for (const std::string& name : names) members.push_back({name, "data of " + name});
    WriteZipFile(Docs("HOSTILE.ZIP"), members);
    Start();
    std::vector<std::string> wrongs;
    InViewer("HOSTILE.ZIP", [&](ZipViewer* v) {
        std::set<std::string> made;
        for (const std::string& name : names) {
            // The container lists the line feed as ^J, so the row is looked up by that text, while
            // the file written keeps the real line feed. Space drops folders, so dir/a? arrives as
            // a?.
            std::string listed = name == "nl\nname" ? "nl^Jname" : name;
            std::string file = name == "dir/a?" ? "a?" : name;
            SelectMember(v, listed);
            VKey(VK_SPACE);
            WaitForViewerIdle(v);
            // Extracted files stay, so the folder must equal the names done so far. On the turn of
            // * the set holds six names; if * were taken as a pattern, x and others would appear
            // too early and the sets would differ.
            made.insert(file);
            if (box.ReadFile(Out(file)) != "data of " + name) wrongs.push_back(name);
            // Nothing but the member itself was written.
            if (FilesIn(Out("")) != made) wrongs.push_back("more than " + name);
        }
        CloseViewer(v);
    });
    EXPECT_EQ(wrongs, std::vector<std::string>{});
    // The extracted files carry PWNED only within longer names, so a file of exactly that name
    // would mean that a shell had run one of the touch commands.
    for (const std::string& folder : {box.Drive('C'), Out(""), Docs(""), box.Root()})
        EXPECT_FALSE(box.Exists(folder + "/PWNED")) << folder;
}

TEST_F(ArchiveRun, ExtractingThroughALinkInTheDestinationIsRefused) {
    std::string outside = box.Root() + "/outside";
    // The link leads to a real folder. With a link to nothing the extraction could fail for that
    // reason alone, and the refusal would prove nothing.
    box.MakeDir(outside);
    symlink(outside.c_str(), Out("link").c_str());
    WriteZipFile(Docs("DATA.ZIP"), {{"link/pwn.txt", "pwned"}});
    Start();
    std::string caption;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        size_t before = ShownMessageBoxes().size();
        SelectMember(v, "link/pwn.txt");
        VKey(VK_SPACE, KC_SHIFT);
        if (WaitForBox(before)) caption = ShownMessageBoxes().back().caption;
        WaitForViewerIdle(v);
        // Without its folders the member goes into the destination itself.
        VKey(VK_SPACE);
        WaitForViewerIdle(v);
        CloseViewer(v);
    });
    EXPECT_EQ(caption, "UnZip Error!");
    EXPECT_FALSE(Exists(outside + "/pwn.txt"));
    // The same member extracted right after the refusal shows that the path through the link was
    // refused, not the member or its zip file.
    EXPECT_EQ(box.ReadFile(Out("pwn.txt")), "pwned");
}

TEST_F(ArchiveRun, ADriveRootDestinationIsTheRootNotTheDrivesCurrentDirectory) {
    WriteZipFile(Docs("DATA.ZIP"), {{"dir/root.txt", "r"}});
    start.directory = "START";
    start.profileTexts["DDestination"] = "C:\\";
    Start();
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        SelectMember(v, "dir/root.txt");
        VKey(VK_SPACE);
        WaitForViewerIdle(v);
        CloseViewer(v);
    });
    EXPECT_EQ(box.ReadFile(box.Host('C', "root.txt")), "r");
    EXPECT_FALSE(box.Exists(box.Host('C', "START/root.txt")));
}

TEST_F(ArchiveRun, DeletingRemovesTheRowOnceTheArchiverHasDeletedTheMember) {
    // Read as a pattern, a[1].txt matches a1.txt, so a deletion by pattern would take the wrong
    // member; having both in the zip file makes that visible.
    WriteZipFile(Docs("DATA.ZIP"), {{"a[1].txt", "a"}, {"a1.txt", "b"}, {"keep.txt", "k"}});
    Start();
    std::vector<std::string> after, afterFailure;
    std::string status;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        SelectMember(v, "a[1].txt");
        VKey(VK_DELETE);
        WaitForViewerIdle(v);
        after = ViewerNames(v);
        // A member the zip file no longer holds stays listed.
        ASSERT_EQ(RunHostProgram({"zip", "-d", Docs("DATA.ZIP"), "keep.txt"}, box.Root()).status, 0);
        SelectMember(v, "keep.txt");
        VKey(VK_DELETE);
        WaitForViewerIdle(v);
        afterFailure = ViewerNames(v);
        // The last console is taken as the one of the failed deletion. With none open the status
        // stays empty and the comparison at the end fails.
        std::vector<HAPP> consoles = OpenConsoles();
        if (!consoles.empty()) status = ConsoleStatus(consoles.back());
        CloseViewer(v);
    });
    EXPECT_EQ(after, (std::vector<std::string>{"a1.txt", "keep.txt"}));
    // List and zip file differ here: the host's zip has already removed keep.txt from the file,
    // while the viewer keeps its row because its own deletion failed.
    EXPECT_EQ(ArchiveNames(Docs("DATA.ZIP")), (std::vector<std::string>{"a1.txt"}));
    EXPECT_EQ(afterFailure, after);
    EXPECT_EQ(status, "Ended with exit status 12");
}

// Deleting the last member leaves a zip file of none, which the viewer
// shows again as such instead of calling it no proper zip file.
TEST_F(ArchiveRun, AZipFileWhoseLastMemberWasDeletedShowsNoRows) {
    WriteZipFile(Docs("ONE.ZIP"), {{"only.txt", "o"}});
    Start();
    InViewer("ONE.ZIP", [&](ZipViewer* v) {
        SelectMember(v, "only.txt");
        VKey(VK_DELETE);
        WaitForViewerIdle(v);
        CloseViewer(v);
    });
    ASSERT_TRUE(ArchiveNames(Docs("ONE.ZIP")).empty());
    size_t boxes = ShownMessageBoxes().size();
    // Starts with a name the zip file does not hold, so a second viewer that never ran the lambda
    // cannot pass for an empty list.
    std::vector<std::string> names = {"stale"};
    std::string status;
    InViewer("ONE.ZIP", [&](ZipViewer* v) {
        names = ViewerNames(v);
        status = WindowText(v->statusLine);
        CloseViewer(v);
    });
    EXPECT_EQ(names, std::vector<std::string>{});
    EXPECT_EQ(status, " 0 Files with 0 Bytes Compressed to 0 Bytes (0%)");
    EXPECT_EQ(ShownMessageBoxes().size(), boxes);
}

// A member named like a path on a drive of this program reaches the
// archiver as its name, never as that drive's host path.
TEST_F(ArchiveRun, MembersNamedLikeDrivePathsAreDeletedByTheirNames) {
    // One name has a backslash after the colon and the other a slash, so both spellings of a drive
    // path are tried. The third member must survive, which shows that nothing else was deleted.
    WriteZipFile(Docs("DATA.ZIP"), {{"C:\\X.txt", "back"}, {"D:/Y.txt", "slash"}, {"keep", "k"}});
    Start();
    std::vector<std::string> seen;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        for (const char* name : {"C:\\X.txt", "D:/Y.txt"}) {
            SelectMember(v, name);
            VKey(VK_DELETE);
            WaitForViewerIdle(v);
        }
        seen = ViewerNames(v);
        CloseViewer(v);
    });
    EXPECT_EQ(seen, std::vector<std::string>{"keep"});
    EXPECT_EQ(ArchiveNames(Docs("DATA.ZIP")), std::vector<std::string>{"keep"});
}

TEST_F(ArchiveRun, ACommandWhileTheViewersChildRunsIsRefusedWithABeep) {
    WriteZipFile(Docs("DATA.ZIP"), {{"a.txt", "a"}, {"b.txt", "b"}});
    programs.Add("slowzip");
    start.profileTexts["Archiver"] = "slowzip";
    std::string release = box.Root() + "/release";
    // slowzip keeps running until the file named here exists. The variable has to be set before
    // the child starts, because a child gets its environment at that moment.
    setenv("ARGDUMP_WAIT", release.c_str(), 1);
    Start();
    std::vector<std::string> during, after;
    ViewerState state = ViewerState::Idle;
    InViewer("DATA.ZIP", [&](ZipViewer* v) {
        // Three commands follow without a wait between them: the first starts the child, and the
        // second deletion and the extraction are refused, which makes two beeps.
        RecordBeeps();
        SelectMember(v, "a.txt");
        VKey(VK_DELETE);
        SelectMember(v, "b.txt");
        VKey(VK_DELETE);
        VKey(VK_SPACE);
        // State and rows are read before the release file is written, while the child is certain
        // to be held. The release must in turn come before the wait, which would otherwise wait
        // for a child that cannot end.
        state = v->state;
        during = ViewerNames(v);
        box.WriteFile(release, "");
        WaitForViewerIdle(v);
        after = ViewerNames(v);
        CloseViewer(v);
    });
    EXPECT_EQ(Beeps().size(), 2u);
    EXPECT_EQ(state, ViewerState::ExtractOrDelete);
    EXPECT_EQ(during, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(after, (std::vector<std::string>{"b.txt"})) << "the first deletion, not the refused one, took its row";
    EXPECT_EQ(programs.Arguments("slowzip"), (std::vector<std::string>{"-d", Docs("DATA.ZIP"), "a.txt"}));
}
