// Directory watches: which file systems are watched, one message per burst
// of changes with the changed names, no second message before the changes
// are taken, the whole-directory and gone flags, and the end of a watch.
#include "platform/bseerr.h"
#include "platform/dirwatch.h"
#include "platform/shell/dirwatch_p.h"
#include "tests/support/controlfixture.h"
#include "tests/support/sandbox.h"
#include "tests/support/wait.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace {

// All watches in these tests use this one message number, so a test that has two watches must tell
// them apart by the handle in mp1.
constexpr ULONG Changed = 0x2010;

// The near misses matter here: "fuseblk" is watched by the kernel while "fuse" and "fuse.sshfs"
// are timed, so a plain test for the prefix "fuse" would fail.
TEST(DirWatchKind, NetworkAndFuseFileSystemsAreTimedAndLocalOnesWatched) {
    struct Case {
        const char* type;
        ULONG kind;
    } cases[] = {{"ext4", DWK_KERNEL},    {"tmpfs", DWK_KERNEL}, {"overlay", DWK_KERNEL},   {"btrfs", DWK_KERNEL},
                 {"fuseblk", DWK_KERNEL}, {"nfs", DWK_TIMER},    {"nfs4", DWK_TIMER},       {"cifs", DWK_TIMER},
                 {"smb3", DWK_TIMER},     {"9p", DWK_TIMER},     {"fuse.sshfs", DWK_TIMER}, {"fuse.rclone", DWK_TIMER},
                 {"fuse", DWK_TIMER},     {"ceph", DWK_TIMER}};
    for (const Case& c : cases) EXPECT_EQ(DirWatchKindOfType(c.type), c.kind) << c.type;
}

TEST(DirWatchKind, TheLongestMountPointLeadingToThePathDecides) {
    // The text has the form of Linux's mountinfo: the fifth field is the mount point, and the file
    // system type follows the lone dash. A space inside a mount point is written as the octal
    // escape \040.
    const std::string mounts = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                               "40 22 0:45 / /mnt/share rw,relatime shared:20 - cifs //server/share rw,vers=3.0\n"
                               "41 40 8:17 / /mnt/share/local rw shared:21 - xfs /dev/sdb1 rw\n"
                               "42 22 0:50 / /home/ann/remote\\040box rw,nosuid - fuse.sshfs ann@box: rw\n"
                               "43 22 0:51 / /mnt/sharex rw - tmpfs tmpfs rw\n";
    // "/mnt/share/local/build" lies under three mount points, "/", "/mnt/share" and
    // "/mnt/share/local", and the longest gives xfs. "/mnt/sharex/a" starts with the letters of
    // "/mnt/share" but is not below it, so a match has to end at a path separator.
    struct Case {
        const char* path;
        ULONG kind;
        const char* type;
    } cases[] = {
        {"/home/ann", DWK_KERNEL, "ext4"},
        {"/mnt/share", DWK_TIMER, "cifs"},
        {"/mnt/share/docs/2024", DWK_TIMER, "cifs"},
        {"/mnt/share/local/build", DWK_KERNEL, "xfs"},
        {"/home/ann/remote box/src", DWK_TIMER, "fuse.sshfs"},
        {"/mnt/sharex/a", DWK_KERNEL, "tmpfs"},
    };
    for (const Case& c : cases) {
        std::string type;
        EXPECT_EQ(DirWatchKindFromMounts(mounts, c.path, &type), c.kind) << c.path;
        EXPECT_EQ(type, c.type) << c.path;
    }
}

TEST(DirWatchKind, AMountPointWithAMalformedEscapeIsTakenAsWritten) {
    // An escape needs three octal digits. "\9ab" and "\8zz" have none, so their backslashes stay
    // part of the name, while "\040" in the last entry still becomes a space.
    const std::string mounts = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                               "40 22 0:45 / /mnt/odd\\9ab rw - nfs server:/a rw\n"
                               "41 22 0:46 / /mnt/odder\\8zz rw - cifs //server/b rw\n"
                               "42 22 0:47 / /mnt/fine\\040one rw - 9p tag rw\n";
    const std::pair<const char*, const char*> cases[] = {
        {"/mnt/odd\\9ab/a", "nfs"},
        {"/mnt/odder\\8zz", "cifs"},
        {"/mnt/fine one/b", "9p"},
        {"/mnt/other", "ext4"},
    };
    for (const auto& [path, type] : cases) {
        std::string found;
        DirWatchKindFromMounts(mounts, path, &found);
        EXPECT_EQ(found, type) << path;
    }
}

class DirWatch : public ControlFixture {
protected:
    DirWatch() : box("C") {}
    void SetUp() override {
        ControlFixture::SetUp();
        ASSERT_EQ(WinStartDirWatch(owner, Changed, "C:\\", &watch), 0u);
        // The tests count messages from here, so whatever the set-up recorded must not be among
        // them.
        rec.Clear();
    }
    // Counts what the recorder holds since its last Clear, not since the last call. Messages of
    // other watches with the same number are left out by their handle.
    size_t Messages() {
        size_t n = 0;
        for (const RecordedMsg& m : rec.Only(Changed)) n += LONGFROMMP(m.mp1) == watch;
        return n;
    }
    // Runs the owner's messages for a while; answers the watch's messages.
    size_t MessagesAfter(int milliseconds) {
        // The whole time is used up even when a message comes early, because callers use this to
        // show that no further message follows.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Messages();
    }
    // Returns as soon as one message is recorded. A message left over from an earlier step would
    // satisfy it at once, so callers clear the recorder first where that matters.
    bool MessageCame() {
        return WaitUntil([this] { return Messages() > 0; },
                         [this] {
                             Pump();
                             std::this_thread::sleep_for(std::chrono::milliseconds(2));
                         });
    }
    // Takes the gathered changes, which also lets the watch send its next message. The set drops
    // order and duplicates, so tests compare only which names were reported.
    std::set<std::string> Take(ULONG* flags = nullptr) {
        char names[4096];
        ULONG count = 0, fl = 0;
        EXPECT_EQ(WinQueryDirWatchChanges(watch, names, sizeof names, &count, &fl), 0u);
        if (flags) *flags = fl;
        std::set<std::string> taken;
        const char* p = names;
        // The names lie one after another, each with its terminating zero: after "a.txt" at offset
        // 0 the next name starts at offset 6. The count ends the walk.
        for (ULONG i = 0; i < count; ++i, p += strlen(p) + 1) taken.insert(p);
        return taken;
    }
    Sandbox box;
    HDIRWATCH watch = 0;
};

TEST_F(DirWatch, TheSandboxsDriveIsWatchedByTheKernel) {
    ULONG kind = 0;
    char type[32] = "?";
    ASSERT_EQ(WinQueryDirWatchKind("C:\\", &kind, type, sizeof type), 0u);
    EXPECT_EQ(kind, ULONG(DWK_KERNEL));
    // A missing directory on a known drive and an unknown drive give different errors.
    EXPECT_EQ(WinQueryDirWatchKind("C:\\MISSING", &kind, type, sizeof type), ULONG(ERROR_PATH_NOT_FOUND));
    HDIRWATCH none = 0;
    EXPECT_EQ(WinStartDirWatch(owner, Changed, "Q:\\", &none), ULONG(ERROR_INVALID_DRIVE));
}

TEST_F(DirWatch, ABurstOfChangesGivesOneMessageWithEveryName) {
    box.WriteFile(box.Host('C', "old.txt"), "1");
    // The change to old.txt needs time to reach the watch. Then the order counts: Take empties the
    // watch, Pump brings in a message already posted, and Clear drops it, so the burst below
    // starts from nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Take();
    Pump();
    rec.Clear();
    box.WriteFile(box.Host('C', "a.txt"), "a");
    box.WriteFile(box.Host('C', "b.txt"), "b");
    std::filesystem::rename(box.Host('C', "old.txt"), box.Host('C', "new.txt"));
    std::filesystem::remove(box.Host('C', "a.txt"));
    ASSERT_TRUE(MessageCame());
    EXPECT_EQ(MessagesAfter(150), 1u);
    ULONG flags = 99;
    // A rename reports both its names, and a.txt is reported although it no longer exists when the
    // names are taken.
    EXPECT_EQ(Take(&flags), (std::set<std::string>{"a.txt", "b.txt", "new.txt", "old.txt"}));
    EXPECT_EQ(flags, 0u);
    // The recorder was not cleared, so the count stays at the burst's one message. A 2 would mean
    // that the take had left something behind.
    EXPECT_EQ(MessagesAfter(200), 1u) << "nothing new, no message";
}

TEST_F(DirWatch, ChangesBeforeTheTakeAreGatheredIntoTheSameMessage) {
    box.WriteFile(box.Host('C', "one"), "1");
    ASSERT_TRUE(MessageCame());
    box.WriteFile(box.Host('C', "two"), "2");
    EXPECT_EQ(MessagesAfter(300), 1u) << "no second message before the changes are taken";
    EXPECT_EQ(Take(), (std::set<std::string>{"one", "two"}));
    box.WriteFile(box.Host('C', "three"), "3");
    // Drops the message for "one". Nothing has pumped since "three" was written, so its message is
    // still to be recorded.
    rec.Clear();
    ASSERT_TRUE(MessageCame()) << "after the take, the next change has its message";
    EXPECT_EQ(Take(), (std::set<std::string>{"three"}));
}

TEST_F(DirWatch, NamesThatDoNotFitAskForTheWholeDirectory) {
    for (int i = 0; i < 5; ++i) box.WriteFile(box.Host('C', "file" + std::to_string(i)), "x");
    ASSERT_TRUE(MessageCame());
    // Each name takes 6 bytes with its zero, 30 for all five, so 8 bytes cannot hold them. The
    // count starts at 9 to show that the call sets it to 0.
    char names[8];
    ULONG count = 9, flags = 0;
    ASSERT_EQ(WinQueryDirWatchChanges(watch, names, sizeof names, &count, &flags), 0u);
    EXPECT_EQ(flags, ULONG(DWC_ALL));
    EXPECT_EQ(count, 0u);
}

TEST_F(DirWatch, TheDirectoryItselfGoneIsSaid) {
    box.MakeDir(box.Host('C', "SUB"));
    HDIRWATCH sub = 0;
    ASSERT_EQ(WinStartDirWatch(owner, Changed, "C:\\SUB", &sub), 0u);
    // Removing SUB is also a change in C:\, whose watch posts to the same owner under the same
    // number. The wait below therefore looks for the handle of the watch on SUB.
    std::filesystem::remove(box.Host('C', "SUB"));
    bool seen = WaitUntil(
        [&] {
            for (const RecordedMsg& m : rec.Only(Changed))
                if (LONGFROMMP(m.mp1) == sub) return true;
            return false;
        },
        [this] {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    ASSERT_TRUE(seen);
    char names[256];
    ULONG count = 0, flags = 0;
    ASSERT_EQ(WinQueryDirWatchChanges(sub, names, sizeof names, &count, &flags), 0u);
    // Only this bit is tested, so other flags may be set beside it.
    EXPECT_TRUE(flags & DWC_GONE);
}

TEST_F(DirWatch, AStoppedWatchSendsNothingAndItsHandleIsUnknown) {
    EXPECT_TRUE(WinStopDirWatch(watch));
    box.WriteFile(box.Host('C', "late.txt"), "x");
    // An absence can only be shown by waiting, so this pumps for the full 300 ms.
    EXPECT_EQ(MessagesAfter(300), 0u);
    char names[16];
    ULONG count = 0, flags = 0;
    EXPECT_EQ(WinQueryDirWatchChanges(watch, names, sizeof names, &count, &flags), ULONG(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(WinStopDirWatch(watch));
}

TEST_F(DirWatch, TwoWatchesOfOneDirectoryAreIndependent) {
    // Both watches name the same directory and the same owner, so whatever they share underneath
    // must survive the end of one of them.
    HDIRWATCH second = 0;
    ASSERT_EQ(WinStartDirWatch(owner, Changed, "C:\\", &second), 0u);
    WinStopDirWatch(second);
    box.WriteFile(box.Host('C', "still.txt"), "x");
    ASSERT_TRUE(MessageCame()) << "stopping the other watch leaves this one watching";
    EXPECT_EQ(Take(), (std::set<std::string>{"still.txt"}));
}

} // namespace
