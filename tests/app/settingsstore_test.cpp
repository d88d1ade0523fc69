// The profile keeps what it holds: a stored text too long for its field is
// neither used nor replaced by a cut copy; a close that cannot store says
// why and may try again, the old file staying whole; a save killed half-way
// leaves nothing behind for long; the profile lives in the folder the
// program was started in, even one under no drive.
#include "app/AppState.h"
#include "platform/pmmsgbox.h"
#include "platform/testhook.h"
#include "resources/dvIDs.h"
#include "tests/support/dovrelfixture.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

void Command(USHORT id) {
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

std::string StoredText(const DovrelStart& start, const char* key) {
    std::string value;
    if (!StoredValue(start, key, &value)) return "(absent)";
    return value.substr(0, value.find('\0'));
}

TEST(SettingsStore, TextsTooLongForTheirFieldAreNotUsedAndStayStored) {
    Sandbox box("C");
    // The first 4,095 bytes of the long start-up path name a folder below
    // the drive: a cut copy would open that folder, or fail far from where
    // the user stored it.
    std::string cutAway = "C:";
    while (cutAway.size() < 4095) cutAway += "\\" + std::string(std::min<size_t>(200, 4094 - cutAway.size()), 'p');
    ASSERT_EQ(cutAway.size(), 4095u);
    box.MakeDir(box.Host('C', std::string(200, 'p')));
    const std::string longPath = cutAway + "\\more";
    const std::string longProgram(4100, 'e');
    DovrelStart start;
    start.profileTexts = {{"DSource", longPath}, {"Dir1", longPath},      {"Dir3", longPath},
                          {"Dir4", longPath},    {"EdName", longProgram}, {"User2Prog", longProgram}};
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    ASSERT_TRUE(WaitForStartupTask());
    EXPECT_STREQ(AppState.sourcePath, "C:\\");
    EXPECT_STREQ(AppState.defaultSourcePath, "");
    EXPECT_STREQ(AppState.bookmarks[0], "C:\\") << "Dir1 as if absent: the source directory";
    EXPECT_STREQ(AppState.bookmarks[2], "");
    EXPECT_STREQ(AppState.editorName, "EPM.EXE");
    EXPECT_STREQ(AppState.userPrograms[1].program, "");
    // A field the user sets is stored as set.
    strcpy(AppState.bookmarks[3], "C:\\NEW");
    CloseDovrelForTest();
    for (const char* key : {"DSource", "Dir1", "Dir3"}) EXPECT_EQ(StoredText(start, key), longPath) << key;
    EXPECT_EQ(StoredText(start, "EdName"), longProgram);
    EXPECT_EQ(StoredText(start, "User2Prog"), longProgram);
    EXPECT_EQ(StoredText(start, "Dir4"), "C:\\NEW");
}

// A file system of its own for the start-up folder: a tmpfs mounted in a
// mount namespace of this test's process, gone with the process.
bool MountSmallFileSystem(const std::string& where, std::string* why) {
    if (geteuid() != 0) {
        *why = "only root can mount a file system for the start-up folder";
        return false;
    }
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *why = "no mount namespace here";
        return false;
    }
    std::filesystem::create_directories(where);
    if (mount("tmpfs", where.c_str(), "tmpfs", 0, "size=256k") != 0) {
        *why = "tmpfs cannot be mounted here";
        return false;
    }
    return true;
}

void FillUp(const std::string& file) {
    int fd = open(file.c_str(), O_CREAT | O_WRONLY, 0644);
    std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {}
    close(fd);
}

std::string ReadHost(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "(missing)";
    std::string s;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
    fclose(f);
    return s;
}

struct StoreFailure {
    std::vector<ShownMessageBox> boxes;
    std::string profilePath;
    std::string profileAtFirstBox; // the profile's bytes while the first box shows
    ULONG answerFirst = MBID_RETRY;
    ULONG answerLater = MBID_CANCEL;
    std::string freeOnFirstBox; // a file removed before the first answer
};
StoreFailure* failure;

ULONG AnswerStoreBox(const MSGBOXINFO* info) {
    failure->boxes.push_back({info->pszText, info->pszCaption, info->idWindow, info->flStyle});
    if (failure->boxes.size() > 1) return failure->answerLater;
    failure->profileAtFirstBox = ReadHost(failure->profilePath);
    if (!failure->freeOnFirstBox.empty()) std::filesystem::remove(failure->freeOnFirstBox);
    return failure->answerFirst;
}

// A start-up folder on a read-only file system: Retry fails again, Cancel
// ends without the changes, and the profile is as it was.
TEST(SettingsStore, ACloseOnAReadOnlyFileSystemSaysWhyAndKeepsTheProfile) {
    Sandbox box("C");
    std::string why;
    const std::string folder = box.Host('C', "RO");
    if (!MountSmallFileSystem(folder, &why)) GTEST_SKIP() << why;
    DovrelStart start;
    start.directory = "RO";
    start.profileWords["View"] = 1;
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    ASSERT_TRUE(WaitForStartupTask());
    const std::string before = ReadHost(ProfilePath(box, start));
    ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    Command(IDM_NAMESVIEW);
    StoreFailure seen;
    seen.profilePath = ProfilePath(box, start);
    failure = &seen;
    PlatformSetMessageBoxHook(AnswerStoreBox);
    CloseDovrelForTest();
    ASSERT_EQ(seen.boxes.size(), 2u) << "Retry tried again, Cancel ended";
    EXPECT_EQ(seen.boxes[0].text, "The settings in Dovrel.ini could not be stored:\nDisk is Write Protected!");
    EXPECT_EQ(seen.boxes[0].caption, "ERROR!");
    EXPECT_EQ(seen.boxes[0].style, ULONG(MB_RETRYCANCEL | MB_ERROR));
    EXPECT_EQ(seen.boxes[0].id, ULONG(ID_MESSAGEBOX));
    EXPECT_EQ(ReadHost(ProfilePath(box, start)), before);
}

// A full file system: the box comes while the old profile is whole; once
// room is made, Retry stores the changes.
TEST(SettingsStore, ACloseOnAFullFileSystemSaysWhyAndRetryStoresOnceThereIsRoom) {
    Sandbox box("C");
    std::string why;
    const std::string folder = box.Host('C', "FULL");
    if (!MountSmallFileSystem(folder, &why)) GTEST_SKIP() << why;
    DovrelStart start;
    start.directory = "FULL";
    start.profileWords["View"] = 1;
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    ASSERT_TRUE(WaitForStartupTask());
    const std::string before = ReadHost(ProfilePath(box, start));
    FillUp(folder + "/filler");
    Command(IDM_NAMESVIEW);
    StoreFailure seen;
    seen.profilePath = ProfilePath(box, start);
    seen.freeOnFirstBox = folder + "/filler";
    failure = &seen;
    PlatformSetMessageBoxHook(AnswerStoreBox);
    CloseDovrelForTest();
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_EQ(seen.boxes[0].text, "The settings in Dovrel.ini could not be stored:\nDisk is Full!");
    EXPECT_EQ(seen.profileAtFirstBox, before);
    std::string view;
    ASSERT_TRUE(StoredValue(start, "View", &view));
    EXPECT_EQ(view, std::string("\x10\0\0\0", 4));
}

TEST(SettingsStore, LeftoversOfSavesKilledHalfWayAreRemovedAndThoseOfARunningSaveKept) {
    Sandbox box("C");
    const std::string config = box.Root() + "/home/.config/dovrel";
    std::filesystem::create_directories(config);
    const std::vector<std::string> stale = {box.Host('C', ".Dovrel.ini.a1B2c3"), config + "/.user.ini.zZ9yY8"};
    for (const std::string& path : stale) box.WriteFile(path, "half a profile");
    const std::string running = box.Host('C', ".Dovrel.ini.Live01");
    box.WriteFile(running, "being written");
    int held = open(running.c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const std::string unrelated = box.Host('C', ".Dovrel.ini.old");
    box.WriteFile(unrelated, "mine");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    for (const std::string& path : stale) EXPECT_FALSE(box.Exists(path)) << path;
    EXPECT_TRUE(box.Exists(running));
    EXPECT_TRUE(box.Exists(unrelated));
    CloseDovrelForTest();
    close(held);
}

// Started in a folder that no drive of the map holds.
TEST(SettingsStore, AStartUpFolderUnderNoDriveKeepsTheProfileThere) {
    Sandbox box("C");
    const std::string outside = box.Root() + "/outside";
    std::filesystem::create_directories(outside);
    std::filesystem::current_path(outside);
    ASSERT_EQ(StartDovrelForTest(box), 0);
    Command(IDM_NAMESVIEW);
    CloseDovrelForTest();
    EXPECT_TRUE(box.Exists(outside + "/Dovrel.ini"));
    EXPECT_FALSE(box.Exists(box.Host('C', "Dovrel.ini")));
}

} // namespace
