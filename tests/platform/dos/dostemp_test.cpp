// Private temporary files: unique names that keep their suffix in a folder
// of the process's own, deleting only those names, the folder's end with
// its process, and the folders that killed copies left behind.
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/dostemp.h"
#include "tests/support/sandbox.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Makes a temporary file and returns its host path. With a file pointer the handle passes to the
// caller, who must close it; without one it is closed here and just the file on disk remains.
std::string Create(const char* suffix, HFILE* file = nullptr) {
    char name[4096] = "";
    HFILE hf = 0;
    EXPECT_EQ(DosCreateTempFile(suffix, &hf, name, sizeof name), NO_ERROR) << suffix;
    if (file)
        *file = hf;
    else
        DosClose(hf);
    return name;
}

// The name uses host slashes, so cutting at the last one leaves the private folder.
std::string FolderOf(const std::string& name) { return name.substr(0, name.rfind('/')); }

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

// Runs fn in a child process, which ends as fn says (exit, or a kill).
int InChild(const std::function<void()>& fn) {
    // The child starts with a copy of the parent's memory, and what it changes there is lost to
    // the parent. Tests therefore hand results back through a file or the exit status, and get the
    // raw wait status to decode with WIFEXITED and WEXITSTATUS.
    pid_t pid = fork();
    if (pid == 0) {
        fn();
        // _exit ends the child without atexit handlers or destructors, so it never returns into
        // the test body to run the rest of the tests a second time.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

} // namespace

TEST(DosTempFile, NamesAreNewEachTimeKeepTheSuffixAndOnlyThisUserMayEnter) {
    Sandbox box("C");
    std::set<std::string> names;
    // ".txt" stands twice on purpose: the set refuses a repeated name, which shows that equal
    // suffixes still give different files.
    for (const char* suffix : {".txt", ".txt", "", ".ZIP", ".tar.gz"}) {
        std::string name = Create(suffix);
        EXPECT_TRUE(names.insert(name).second) << name;
        // For the empty suffix the substring starts at the end of the name and is empty too, so
        // the check holds without a special case.
        EXPECT_EQ(name.substr(name.size() - strlen(suffix)), suffix);
    }
    std::string folder = FolderOf(*names.begin());
    // rfind with position 0 can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(folder.rfind(box.Root() + "/runtime/dovrel/tmp-", 0), 0u) << folder;
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: the folder opens to its owner
    // alone, and the file below has no execute bit.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(names.begin()->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DosTempFile, FileIsOpenForWritingAndReadingBack) {
    Sandbox box("C");
    HFILE file = 0;
    std::string name = Create(".lst", &file);
    ULONG written = 0, at = 0, got = 0;
    ASSERT_EQ(DosWrite(file, "a line\n", 7, &written), NO_ERROR);
    // Writing left the position at 7, the end of the file; without going back to the start the
    // read would get nothing.
    ASSERT_EQ(DosSetFilePtr(file, 0, FILE_BEGIN, &at), NO_ERROR);
    char back[16] = "";
    ASSERT_EQ(DosRead(file, back, sizeof back, &got), NO_ERROR);
    // The read asks for 16 bytes and gets 7, so the length comes from the returned count.
    EXPECT_EQ(std::string(back, got), "a line\n");
    DosClose(file);
}

TEST(DosTempFile, SuffixesThatWouldLeaveTheFolderOrHideCharactersAreRefused) {
    Sandbox box("C");
    char name[4096];
    HFILE file = 0;
    // The refused suffixes hold a separator of either kind or a control character, or are too long
    // at 65 characters.
    for (std::string suffix : {std::string("/x"), std::string("\\x"), std::string(".a\nb"), std::string(65, 'x'),
                               std::string("/../../evil")})
        EXPECT_EQ(DosCreateTempFile(suffix.c_str(), &file, name, sizeof name), ERROR_INVALID_NAME) << suffix;
    // The suffix is fine here, but 8 bytes cannot hold the full path, which gives a different
    // code.
    EXPECT_EQ(DosCreateTempFile(".txt", &file, name, 8), ERROR_BUFFER_OVERFLOW);
}

TEST(DosTempFile, DeleteTakesItsOwnFilesAndNothingElse) {
    Sandbox box("C");
    std::string name = Create(".txt");
    std::string folder = FolderOf(name);
    box.WriteFile(box.Root() + "/keep.txt", "keep");
    // The folder is <root>/runtime/dovrel/tmp-..., so three ".." steps climb back to the real
    // keep.txt. The process's own folder and its .lock are refused as well, since neither is a
    // temporary file it handed out.
    for (std::string other : {box.Root() + "/keep.txt", folder + "/../../../keep.txt", folder + "/.lock", folder,
                              std::string("C:\\keep.txt"), folder + "/dv1/../../../../keep.txt"})
        EXPECT_EQ(DosDeleteTempFile(other.c_str()), ERROR_INVALID_PARAMETER) << other;
    EXPECT_TRUE(Exists(box.Root() + "/keep.txt"));
    EXPECT_EQ(DosDeleteTempFile(name.c_str()), NO_ERROR);
    EXPECT_FALSE(Exists(name));
    // A name of the right form whose file is already gone reports that it was not found, unlike
    // the foreign paths above.
    EXPECT_EQ(DosDeleteTempFile(name.c_str()), ERROR_FILE_NOT_FOUND);
}

TEST(DosTempFile, FolderGoesWhenItsProcessEnds) {
    // Dovrel itself ends through quick_exit, which skips the atexit handlers.
    const std::pair<const char*, void (*)(int)> ends[] = {{"exit", exit}, {"quick_exit", std::quick_exit}};
    for (const auto& way : ends) {
        const char* how = way.first;
        void (*end)(int) = way.second;
        Sandbox box("C");
        std::string seen = box.Root() + "/seen";
        // The child writes down its folder before it ends; neither ending function returns, so the
        // _exit in InChild is not reached.
        int status = InChild([&] {
            box.WriteFile(seen, FolderOf(Create(".txt")));
            end(0);
        });
        ASSERT_TRUE(WIFEXITED(status)) << how;
        std::string folder = box.ReadFile(seen);
        // Exists("") is false, so without this check a child that wrote no name would pass the
        // test below.
        ASSERT_FALSE(folder.empty()) << how;
        EXPECT_FALSE(Exists(folder)) << how;
    }
}

TEST(DosTempFile, FolderOfAKilledCopyGoesWithTheNextCopysFirstFile) {
    Sandbox box("C");
    std::string seen = box.Root() + "/seen";
    InChild([&] {
        box.WriteFile(seen, FolderOf(Create(".txt")));
        // SIGKILL cannot be caught, so no exit handler gets to run in the child.
        raise(SIGKILL);
    });
    std::string killed = box.ReadFile(seen);
    ASSERT_TRUE(Exists(killed)) << "a killed copy cannot clean up";
    // Creating a file here is what clears the dead copy's folder, and the new folder must come
    // through that same sweep.
    std::string mine = FolderOf(Create(".txt"));
    EXPECT_FALSE(Exists(killed));
    EXPECT_TRUE(Exists(mine));
}

TEST(DosTempFile, RunningCopiesKeepTheirFoldersAndAForkMakesItsOwn) {
    Sandbox box("C");
    // The parent's file is made before the fork, so the child inherits whatever the parent
    // remembers of its folder and must still end up with another one.
    std::string mine = Create(".txt");
    std::string seen = box.Root() + "/seen";
    int status = InChild([&] {
        std::string child = Create(".txt");
        // The first line carries the child's folder and the second whether the parent's file
        // outlived the child's first creation; the parent splits the text at the newline.
        box.WriteFile(seen, FolderOf(child) + "\n" + (Exists(mine) ? "parent's kept" : "parent's gone"));
        // The parent's files are not the child's to delete.
        if (DosDeleteTempFile(mine.c_str()) != ERROR_INVALID_PARAMETER) _exit(3);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string said = box.ReadFile(seen);
    EXPECT_NE(said.substr(0, said.find('\n')), FolderOf(mine));
    EXPECT_EQ(said.substr(said.find('\n') + 1), "parent's kept");
    // Checked after the child has ended, so the child's own cleanup has not taken the parent's
    // file either.
    EXPECT_TRUE(Exists(mine));
}
