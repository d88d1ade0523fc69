// File attributes where a Samba share keeps them: every stored form read,
// rewritten without damage, read-only the way a share sees it, and changes
// that happen whole or not at all.
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/dosfind.h"
#include "tests/support/sambavalues.h"
#include "tests/support/sandbox.h"

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// These four bits, 0x27 together, are the ones a caller may set or clear. FILE_DIRECTORY stays out
// because it comes from the kind of entry, so expected values mask with kBits and add the
// directory bit themselves.
const ULONG kBits = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;

// Finds out by trying, since support depends on the file system under the temporary folder. If the
// probe file cannot be created, setxattr fails as well and the answer is false. The probe is
// removed again so that it does not turn up in a listing of the drive.
bool UserXattrs(const std::string& folder) {
    std::string probe = folder + "/.xattr-probe";
    close(open(probe.c_str(), O_CREAT | O_WRONLY, 0644));
    bool ok = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    unlink(probe.c_str());
    return ok;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would run on.
#define REQUIRE_USER_XATTRS(box)                                                                                       \
    if (!UserXattrs((box).Drive('C'))) GTEST_SKIP() << "the temporary folder refuses user xattrs"

std::string Stored(const std::string& path) {
    char value[4096];
    ssize_t n = lgetxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
    return n < 0 ? std::string("<none>") : std::string(value, static_cast<size_t>(n));
}

// Follows links, and creates or replaces the value. The ASSERT leaves only this helper, so the
// calling test goes on after a failure.
void Store(const std::string& path, const std::string& value) {
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0) << path;
}

mode_t Mode(const std::string& path) {
    struct stat st;
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Uses EXPECT because ASSERT needs a function that returns void. The record starts zeroed.
FILESTATUS3 Query(const std::string& os2Path) {
    FILESTATUS3 status = {};
    EXPECT_EQ(DosQueryPathInfo(os2Path.c_str(), FIL_STANDARD, &status, sizeof status), NO_ERROR) << os2Path;
    return status;
}

// Reads the whole record first and changes only attrFile, so the dates go back as they were read
// and the call asks for nothing but an attribute change.
APIRET SetBits(const std::string& os2Path, ULONG attributes) {
    FILESTATUS3 status = Query(os2Path);
    status.attrFile = attributes;
    return DosSetPathInfo(os2Path.c_str(), FIL_STANDARD, &status, sizeof status, 0);
}

// The attributes a listing of C:\ gives each name.
std::map<std::string, ULONG> Listed() {
    std::map<std::string, ULONG> found;
    std::vector<FILEFINDBUF3> buffer(64);
    HDIR dir = HDIR_CREATE;
    ULONG count = 64;
    // Hidden, system and directory entries are listed only when the search asks for them; without
    // these flags many of the stored values would be missing from the result.
    APIRET rc = DosFindFirst("C:\\*", &dir, FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY, buffer.data(),
                             buffer.size() * sizeof(FILEFINDBUF3), &count, FIL_STANDARD);
    while (rc == NO_ERROR) {
        const char* at = reinterpret_cast<const char*>(buffer.data());
        // Entries are chained by byte offsets, not by the size of the structure, so the walk steps
        // by oNextEntryOffset. The loop ends by count and does not look for a last offset.
        for (ULONG i = 0; i < count; ++i) {
            auto* entry = reinterpret_cast<const FILEFINDBUF3*>(at);
            found[entry->achName] = entry->attrFile;
            at += entry->oNextEntryOffset;
        }
        // The count goes both ways: the call returned the number of entries found, and the next
        // call needs the room in the buffer again.
        count = 64;
        rc = DosFindNext(dir, buffer.data(), buffer.size() * sizeof(FILEFINDBUF3), &count);
    }
    DosFindClose(dir);
    return found;
}

// A name such as "v5^H" stands for the value "v5" after a bit was toggled; the part before '^'
// names the value it started from.
bool IsToggle(const SambaValue& v) { return v.name.find('^') != std::string::npos; }
bool ForDirectory(const SambaValue& v) { return v.name.find("directory") != std::string::npos; }

// Runs a step of the test as the user nobody and answers its return code.
APIRET AsNobody(const std::function<APIRET()>& step) {
    int pipeFds[2];
    // 0xFFFF means that no answer came from the child, and 0xFFFE that the child could not become
    // nobody. Neither can be mistaken for the codes the tests expect.
    if (pipe(pipeFds) != 0) return 0xFFFF;
    pid_t child = fork();
    // The identity is given up in a child because a process that has dropped root cannot take it
    // back. Failed expectations inside the step are counted in the child only; the parent sees
    // just the return code.
    if (child == 0) {
        close(pipeFds[0]);
        APIRET rc = 0xFFFE;
        // The groups must go before the user: after setuid the process no longer has the right to
        // change them.
        if (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0) rc = step();
        ssize_t ignored = write(pipeFds[1], &rc, sizeof rc);
        (void)ignored;
        // _exit skips the exit handlers and stream buffers the child inherited from the test
        // process.
        _exit(0);
    }
    // The parent's copy of the write end has to be closed before reading; otherwise a child that
    // dies without an answer would leave the read waiting forever.
    close(pipeFds[1]);
    APIRET rc = 0xFFFF;
    if (read(pipeFds[0], &rc, sizeof rc) != sizeof rc) rc = 0xFFFF;
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    return rc;
}

// Gives each value an entry of its own, F0, F1 and so on, so that one listing at the end can be
// compared with the same expectations as the single queries.
TEST(DosAttributes, ReadsEveryFormAsSambaDoesInQueriesAndListings) {
    Sandbox box("C");
    REQUIRE_USER_XATTRS(box);
    std::map<std::string, ULONG> expected;
    int n = 0;
    for (const SambaValue& v : SambaValues()) {
        if (IsToggle(v)) continue;
        std::string name = "F" + std::to_string(n++);
        std::string host = box.Host('C', name);
        // The directory bit is expected from the kind of entry made here, whatever the stored word
        // says about it. A file whose word is 0x22 is expected as 0x22 & 0x27 = 0x22.
        ULONG kind = ForDirectory(v) ? FILE_DIRECTORY : 0;
        if (kind)
            box.MakeDir(host);
        else
            box.WriteFile(host, "x");
        Store(host, v.bytes);
        // A value Samba refuses counts as none: a file is then archived.
        expected[name] = kind | (v.version >= 0 ? v.attrib & kBits : FILE_ARCHIVED);
        EXPECT_EQ(Query("C:\\" + name).attrFile, expected[name]) << v.name;
    }
    std::map<std::string, ULONG> listed = Listed();
    for (const auto& [name, attributes] : expected) EXPECT_EQ(listed[name], attributes) << name;
}

// Stores the value from before the toggle, flips the same bit through DosSetPathInfo, and compares
// the result byte for byte with what Samba's packer wrote for the toggled word.
TEST(DosAttributes, RewritesEachVersionAsSambasPackerWritesIt) {
    Sandbox box("C");
    REQUIRE_USER_XATTRS(box);
    for (const SambaValue& v : SambaValues()) {
        if (!IsToggle(v)) continue;
        const SambaValue& base = SambaValueNamed(v.name.substr(0, v.name.find('^')));
        std::string host = box.Host('C', "F");
        if (ForDirectory(v))
            box.MakeDir(host);
        else
            box.WriteFile(host, "x");
        // The mode has to agree with the value's read-only bit. A file without the owner's write
        // bit reads as read-only even if its value says otherwise, and the toggle would then start
        // from the wrong state.
        chmod(host.c_str(), (base.attrib & FILE_READONLY) ? 0555 : 0755);
        Store(host, base.bytes);
        ULONG before = Query("C:\\F").attrFile;
        // The exclusive or leaves just the bits that differ. For "v5^H" the words are 0x22 and
        // 0x20, so toggled is 0x02 and a file that read 0x22 is set to 0x20. A directory's 0x10
        // passes through unchanged.
        ULONG toggled = (v.attrib ^ base.attrib) & kBits;
        ASSERT_EQ(SetBits("C:\\F", before ^ toggled), NO_ERROR) << v.name;
        EXPECT_EQ(Hex(Stored(host)), Hex(v.bytes)) << v.name;
        EXPECT_EQ(Query("C:\\F").attrFile, before ^ toggled) << v.name;
        // The next round may need F as the other kind of entry. One of the two calls removes it
        // and the other fails without effect.
        rmdir(host.c_str());
        unlink(host.c_str());
    }
}

// Collects one line of text for each rewritten or new value and hands them all to Samba's reader
// in a single call, which answers with one verdict a line.
TEST(DosAttributes, RewrittenAndNewValuesReadBackInSambasOwnReader) {
    Sandbox box("C");
    REQUIRE_USER_XATTRS(box);
    if (SambaPython().empty()) GTEST_SKIP() << "python3-samba is not installed: Samba's reader is missing";
    std::string lines;
    std::vector<std::string> what;
    for (const SambaValue& v : SambaValues()) {
        if (IsToggle(v) || v.version < 0) continue;
        // Each bit starts again from a fresh file with the original value, so the rewrites do not
        // build on each other.
        for (ULONG bit : {FILE_ARCHIVED, FILE_HIDDEN, FILE_READONLY}) {
            std::string host = box.Host('C', "F");
            box.WriteFile(host, "x");
            chmod(host.c_str(), 0644);
            Store(host, v.bytes);
            ULONG wanted = Query("C:\\F").attrFile ^ bit;
            ASSERT_EQ(SetBits("C:\\F", wanted), NO_ERROR) << v.name;
            // Bits outside kBits must survive from the old word, while the four settable ones come
            // from the request. A word of 0x22 with FILE_HIDDEN toggled gives 0x20.
            uint32_t word = (v.attrib & ~kBits) | (wanted & kBits);
            char attrib[16];
            snprintf(attrib, sizeof attrib, "0x%x", word);
            lines += Hex(v.bytes) + " " + Hex(Stored(host)) + " " + attrib + "\n";
            what.push_back(v.name + " toggling " + std::to_string(bit));
            unlink(host.c_str());
        }
    }
    // A file and a directory without a value get Samba's default form, with
    // the birth time the host keeps as the creation time.
    box.WriteFile(box.Host('C', "NEW.TXT"), "x");
    box.MakeDir(box.Host('C', "NEWDIR"));
    // The last member is the whole word expected in the new value: 0x20 + 0x02 = 0x22 for the
    // file, and 0x10 + 0x01 = 0x11 for the directory, whose own bit is stored although the caller
    // does not pass it.
    for (const auto& [name, attributes, word] :
         {std::tuple{"NEW.TXT", FILE_ARCHIVED | FILE_HIDDEN, 0x22}, std::tuple{"NEWDIR", FILE_READONLY, 0x11}}) {
        ASSERT_EQ(SetBits(std::string("C:\\") + name, attributes), NO_ERROR);
        struct statx stx;
        ASSERT_EQ(statx(AT_FDCWD, box.Host('C', name).c_str(), 0, STATX_BTIME | STATX_MTIME, &stx), 0);
        // statx reports in stx_mask whether the file system gave a birth time. Where it did not,
        // the last write time is expected instead.
        struct statx_timestamp born = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime;
        // Samba counts 100-nanosecond steps from 1601, and 11644473600 is the number of seconds
        // from then to 1970.
        uint64_t created = (born.tv_sec + 11644473600ull) * 10000000u + born.tv_nsec / 100;
        char line[128];
        snprintf(line, sizeof line, "new %s 0x%x %llu\n", Hex(Stored(box.Host('C', name))).c_str(), word,
                 static_cast<unsigned long long>(created));
        lines += line;
        what.push_back(name);
    }
    std::string verdicts = SambaCheckValues(lines);
    std::string expected;
    // The verdicts must match in number too, so a line the reader skipped fails the test as well.
    for (size_t i = 0; i < what.size(); ++i) expected += "ok\n";
    EXPECT_EQ(verdicts, expected) << lines;
}

// One combination of the two places that can make a file read-only, with the outcome for both the
// query and DosDelete.
struct ReadOnlyCase {
    const char* what;
    const char* value; // a name from the Samba values, or "" for none
    mode_t mode;
    bool readOnly;
};

TEST(DosAttributes, ReadOnlyIsTheValuesBitOrTheOwnersWriteBitAndClearingClearsBoth) {
    Sandbox box("C");
    REQUIRE_USER_XATTRS(box);
    const ReadOnlyCase cases[] = {
        {"in the value only", "v5-readonly", 0644, true}, {"in the mode only", "v5^H", 0444, true},
        {"in both", "v5-readonly", 0444, true},           {"in neither", "v5^H", 0644, false},
        {"in the mode, no value", "", 0444, true},
    };
    for (const ReadOnlyCase& c : cases) {
        std::string host = box.Host('C', "F.TXT");
        box.WriteFile(host, "x");
        chmod(host.c_str(), c.mode);
        if (*c.value) Store(host, SambaValueNamed(c.value).bytes);
        ULONG read = Query("C:\\F.TXT").attrFile;
        EXPECT_EQ((read & FILE_READONLY) != 0, c.readOnly) << c.what;
        // The deletion is also the cleanup: a file that is not read-only is gone here, and the
        // next case begins with a new one.
        EXPECT_EQ(DosDelete("C:\\F.TXT"), c.readOnly ? ERROR_ACCESS_DENIED : NO_ERROR) << c.what;
        if (!c.readOnly) continue;

        // Clearing has to reach both places. If the value's bit or the missing write permission
        // stayed, the file would still read as read-only.
        ASSERT_EQ(SetBits("C:\\F.TXT", read & ~FILE_READONLY), NO_ERROR) << c.what;
        EXPECT_EQ(Query("C:\\F.TXT").attrFile, read & ~FILE_READONLY) << c.what;
        EXPECT_NE(Mode(host) & S_IWUSR, 0u) << c.what;
        // Byte 12 is the low byte of the little-endian word: 2 + 2 + 4 + 4 bytes come before it.
        // This also holds for the case without a value, because a new one is written in version 5.
        std::string stored = Stored(host);
        EXPECT_EQ(stored[12] & FILE_READONLY, 0) << c.what; // the word of version 5
        ASSERT_EQ(SetBits("C:\\F.TXT", read), NO_ERROR) << c.what;
        EXPECT_EQ(Mode(host) & S_IWUSR, 0u) << c.what;
        EXPECT_EQ(Stored(host)[12] & FILE_READONLY, FILE_READONLY) << c.what;
        // Now only the value says read-only, so this last clearing has to work although the
        // permission already allows writing.
        chmod(host.c_str(), 0644);
        ASSERT_EQ(SetBits("C:\\F.TXT", 0), NO_ERROR);
        EXPECT_EQ(DosDelete("C:\\F.TXT"), NO_ERROR) << c.what;
    }
}

TEST(DosAttributes, ADirectorysReadOnlyLivesInTheValueAndLeavesItsWriteBit) {
    Sandbox box("C");
    REQUIRE_USER_XATTRS(box);
    std::string host = box.Host('C', "DIR");
    box.MakeDir(host);
    chmod(host.c_str(), 0755);
    ASSERT_EQ(SetBits("C:\\DIR", FILE_READONLY), NO_ERROR);
    EXPECT_EQ(Query("C:\\DIR").attrFile, static_cast<ULONG>(FILE_DIRECTORY | FILE_READONLY));
    EXPECT_EQ(Mode(host), 0755u);
    // 32 hex digits are the first 16 bytes. The word 0x11, directory and read-only, appears as
    // 11000000. What follows holds the creation time, which differs from run to run, and is left
    // out.
    EXPECT_EQ(Hex(Stored(host)).substr(0, 32), "00000500050000001100000011000000");
    EXPECT_EQ(DosDeleteDir("C:\\DIR"), ERROR_ACCESS_DENIED);
    ASSERT_EQ(SetBits("C:\\DIR", 0), NO_ERROR);
    EXPECT_EQ(Mode(host), 0755u);

    // A directory the owner may not write to is not read-only for that.
    std::string closed = box.Host('C', "CLOSED");
    box.MakeDir(closed);
    chmod(closed.c_str(), 0555);
    EXPECT_EQ(Query("C:\\CLOSED").attrFile, static_cast<ULONG>(FILE_DIRECTORY));
    ASSERT_EQ(SetBits("C:\\CLOSED", FILE_HIDDEN), NO_ERROR);
    EXPECT_EQ(Mode(closed), 0555u);
    // Removing a directory needs write permission on its parent, not on the directory itself, so
    // mode 0555 does not stand in the way.
    EXPECT_EQ(DosDeleteDir("C:\\CLOSED"), NO_ERROR);
    EXPECT_EQ(DosDeleteDir("C:\\DIR"), NO_ERROR);
}

// Even a word equal to the default has to be stored, since a share sees only the value. Zero
// matters most: without a value the file would read back as archived, not as having no attributes.
TEST(DosAttributes, EveryWordSetIsWrittenForAShareToSee) {
    Sandbox box("C");
    REQUIRE_USER_XATTRS(box);
    struct {
        ULONG set;
        const char* stored; // the start of the new value: version 5, the flags, the word
    } cases[] = {
        {FILE_ARCHIVED, "00000500050000001100000020000000"},
        {FILE_READONLY | FILE_ARCHIVED, "00000500050000001100000021000000"},
        {0, "00000500050000001100000000000000"},
    };
    for (const auto& c : cases) {
        std::string host = box.Host('C', "F.TXT");
        box.WriteFile(host, "x");
        chmod(host.c_str(), 0644);
        // The same file serves all rounds, so the last round's value must go for a new one to be
        // made. In the first round there is nothing to remove and the call simply fails.
        removexattr(host.c_str(), "user.DOSATTRIB");
        ASSERT_EQ(SetBits("C:\\F.TXT", c.set), NO_ERROR) << c.set;
        EXPECT_EQ(Hex(Stored(host)).substr(0, 32), c.stored) << c.set;
        // The 16 bytes compared above and the 8-byte creation time make 24.
        EXPECT_EQ(Stored(host).size(), 24u) << c.set;
        EXPECT_EQ(Query("C:\\F.TXT").attrFile, c.set) << c.set;
    }
}

TEST(DosAttributes, LeavesAValueOfUnknownFormAloneAndChangesNothingElse) {
    Sandbox box("C");
    REQUIRE_USER_XATTRS(box);
    std::string host = box.Host('C', "F.TXT");
    box.WriteFile(host, "x");
    Store(host, "strange");
    struct stat before;
    ASSERT_EQ(stat(host.c_str(), &before), 0);
    FILESTATUS3 status = Query("C:\\F.TXT");
    EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_ARCHIVED));
    status.attrFile = FILE_HIDDEN;
    // Day, month and years since 1980: 25 December 1996. The date is sent along with the refused
    // attribute to show that the call does not apply one half of the request.
    status.fdateLastWrite = FDATE{25, 12, 16};
    EXPECT_EQ(DosSetPathInfo("C:\\F.TXT", FIL_STANDARD, &status, sizeof status, 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Stored(host), "strange");
    struct stat after;
    ASSERT_EQ(stat(host.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    // The nanoseconds count as well: a file date has steps of two seconds, so writing back even
    // the old date would show here.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // Read-only needs no value: the permission alone carries it.
    EXPECT_EQ(SetBits("C:\\F.TXT", FILE_READONLY | FILE_ARCHIVED), NO_ERROR);
    EXPECT_EQ(Stored(host), "strange");
    EXPECT_EQ(Mode(host) & S_IWUSR, 0u);
}

TEST(DosAttributes, AFailingCallOnALinkChangesNeitherLinkNorTarget) {
    Sandbox box("C");
    std::string target = box.Host('C', "F.TXT"), link = box.Host('C', "LINK");
    box.WriteFile(target, "x");
    ASSERT_EQ(symlink("F.TXT", link.c_str()), 0);
    // Both get a known time in the past, 9 September 2001, so that any touch of either one shows.
    // The first utimensat follows the link and the second sets the link itself.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), old, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, link.c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
    std::string targetValue = Stored(target);

    FILESTATUS3 status = Query("C:\\LINK");
    EXPECT_EQ(status.attrFile, static_cast<ULONG>(FILE_LINK));
    status.fdateLastWrite = FDATE{25, 12, 16};
    status.ftimeLastWrite = FTIME{0, 30, 12};
    status.attrFile = FILE_HIDDEN;
    // The new date alone would be acceptable; FILE_HIDDEN is what a link cannot hold. The refusal
    // must therefore come without the date having been applied to either file.
    EXPECT_EQ(DosSetPathInfo("C:\\LINK", FIL_STANDARD, &status, sizeof status, 0), ERROR_EAS_NOT_SUPPORTED);
    for (const std::string& path : {target, link}) {
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, 1000000000) << path;
    }
    EXPECT_EQ(Stored(target), targetValue);
    EXPECT_EQ(Query("C:\\F.TXT").attrFile, static_cast<ULONG>(FILE_ARCHIVED));

    // A call the link can take sets the link's own time, never its target's.
    status.attrFile = FILE_LINK;
    EXPECT_EQ(DosSetPathInfo("C:\\LINK", FIL_STANDARD, &status, sizeof status, 0), NO_ERROR);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000);
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_NE(st.st_mtime, 1000000000);
}

TEST(DosAttributes, APartThatFailsPutsBackWhatWasAlreadyChanged) {
    Sandbox box("C");
    REQUIRE_USER_XATTRS(box);
    // Only root can change its groups and user in AsNobody, or give a file to another owner below.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a step as the user nobody";
    // The user nobody has to be able to pass through the sandbox folder to reach the drive.
    chmod(box.Root().c_str(), 0755);
    chmod(box.Drive('C').c_str(), 0777);
    // Another user's file that anyone may write: its value can change, its
    // permission only by its owner.
    std::string host = box.Host('C', "SHARED.TXT");
    box.WriteFile(host, "x");
    chmod(host.c_str(), 0666);
    Store(host, SambaValueNamed("v5").bytes);
    // Mode 0666 lets nobody write the value, but only the owner may change the mode. FILE_READONLY
    // needs that change, so the call fails and the value must hold its old bytes, without
    // FILE_HIDDEN having been altered.
    EXPECT_EQ(AsNobody([] { return SetBits("C:\\SHARED.TXT", FILE_HIDDEN | FILE_READONLY); }), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Hex(Stored(host)), Hex(SambaValueNamed("v5").bytes));
    EXPECT_EQ(Mode(host), 0666u);
    // Going from 0x22 to 0x20 needs no change of mode, so the same user succeeds with this one.
    EXPECT_EQ(AsNobody([] { return SetBits("C:\\SHARED.TXT", FILE_ARCHIVED); }), NO_ERROR);
    EXPECT_EQ(Hex(Stored(host)), Hex(SambaValueNamed("v5^H").bytes));

    // The owner of a read-only file may still change its other bits.
    std::string own = box.Host('C', "OWN.TXT");
    box.WriteFile(own, "x");
    ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
    // Setting a user attribute needs write permission on the file, which mode 0444 denies even its
    // owner. The call must succeed all the same and leave the mode as it found it.
    chmod(own.c_str(), 0444);
    EXPECT_EQ(AsNobody([] { return SetBits("C:\\OWN.TXT", FILE_READONLY | FILE_HIDDEN); }), NO_ERROR);
    EXPECT_EQ(Mode(own), 0444u);
    EXPECT_EQ(Query("C:\\OWN.TXT").attrFile, static_cast<ULONG>(FILE_READONLY | FILE_HIDDEN));
}

TEST(DosAttributes, GivesLinksNoAttributeOfTheirOwn) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "F.TXT"), "x");
    ASSERT_EQ(symlink("F.TXT", box.Host('C', "LINK").c_str()), 0);
    ULONG reported = Query("C:\\LINK").attrFile;
    EXPECT_EQ(reported, static_cast<ULONG>(FILE_LINK));
    // A program that reads the record, changes a date and writes it back passes FILE_LINK along,
    // so the reported value has to be accepted.
    EXPECT_EQ(SetBits("C:\\LINK", reported), NO_ERROR);
    EXPECT_EQ(SetBits("C:\\LINK", FILE_HIDDEN), ERROR_EAS_NOT_SUPPORTED);
    EXPECT_EQ(Query("C:\\F.TXT").attrFile, static_cast<ULONG>(FILE_ARCHIVED));
}

} // namespace
