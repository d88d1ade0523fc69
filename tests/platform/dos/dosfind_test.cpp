/*
 * Checks directory searches and wildcard matching. The search tests lay out files in a Sandbox,
 * run DosFindFirst and then DosFindNext until ERROR_NO_MORE_FILES, and compare what came back with
 * the names, attributes, sizes and stamps expected. FindAll does this loop for most of them and
 * Collect unpacks its buffers; tests about batches, handles or the identity level make the calls
 * themselves. The count passed to a call is both the number of entries wanted and the number
 * delivered, so it must be set again before the next call. The pattern tests at the end call
 * Os2PatternMatches directly and need no disk.
 */
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/dosfind.h"
#include "tests/support/sandbox.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace {

// One entry copied out of a search buffer, so that it outlives the next call that fills the same
// buffer.
struct Found {
    std::string name;
    ULONG attributes;
    ULONGLONG size;
    FDATE date;
    FTIME time;
};

// Walks one buffer of packed entries.
void Collect(const void* buffer, ULONG count, std::vector<Found>* out) {
    const char* at = static_cast<const char*>(buffer);
    for (ULONG i = 0; i < count; ++i) {
        auto* entry = reinterpret_cast<const FILEFINDBUF3*>(at);
        ASSERT_EQ(entry->cchName, strlen(entry->achName));
        out->push_back({entry->achName, entry->attrFile, entry->cbFile, entry->fdateLastWrite, entry->ftimeLastWrite});
        // Offsets count from the start of the current entry, and 0 marks the last one. A 0 too
        // early would make the loop read the same entry again, so that check ends the walk at
        // once.
        if (i + 1 < count)
            ASSERT_NE(entry->oNextEntryOffset, 0u);
        else
            EXPECT_EQ(entry->oNextEntryOffset, 0u);
        at += entry->oNextEntryOffset;
    }
}

// Every entry of a search, fetched in batches of batch.
std::vector<Found> FindAll(const std::string& searchPath, ULONG mask, ULONG batch = 100) {
    // FILEFINDBUF3 has room for the longest name, so the buffer holds a full batch and the count,
    // not the space, sets the limit.
    std::vector<char> buffer(batch * sizeof(FILEFINDBUF3));
    HDIR dir = HDIR_CREATE;
    ULONG count = batch;
    std::vector<Found> found;
    APIRET rc = DosFindFirst(searchPath.c_str(), &dir, mask, buffer.data(), buffer.size(), &count, FIL_STANDARD);
    while (rc == NO_ERROR) {
        Collect(buffer.data(), count, &found);
        // The last call left the number of delivered entries here; without the reset a short batch
        // would also shrink the following ones.
        count = batch;
        rc = DosFindNext(dir, buffer.data(), buffer.size(), &count);
    }
    // Running out of entries is the one proper end, for a search without a single match as well;
    // other errors fail the test.
    EXPECT_EQ(rc, static_cast<APIRET>(ERROR_NO_MORE_FILES));
    // A search that never began leaves HDIR_CREATE in place, and then there is no handle to close.
    if (dir != HDIR_CREATE) DosFindClose(dir);
    return found;
}

// The set drops order and repeated names, so tests that care about either must look at the vector.
std::set<std::string> Names(const std::vector<Found>& found) {
    std::set<std::string> names;
    for (const Found& f : found) names.insert(f.name);
    return names;
}

// Tries to set an attribute on a file made for the purpose and removes it again, so that the probe
// does not turn up in a listing. Without such attributes SetDosAttrib cannot mark a file as hidden
// or system.
bool UserXattrs(const std::string& folder) {
    std::string probe = folder + "/.xattr-probe";
    close(open(probe.c_str(), O_CREAT | O_WRONLY, 0644));
    bool ok = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    unlink(probe.c_str());
    return ok;
}

// Stores the attribute bits as hexadecimal text with its terminating zero: "0x22" takes five bytes
// and means archived (0x20) and hidden (0x02).
void SetDosAttrib(const std::string& path, const char* hex) {
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", hex, strlen(hex) + 1, 0), 0);
}

// A search mask and the exact set of names it must give, no more and no fewer.
struct MaskCase {
    ULONG mask;
    std::set<std::string> names;
};

TEST(DosFindFirst, KeepsTheAttributeMaskRules) {
    Sandbox box("C");
    if (!UserXattrs(box.Drive('C'))) GTEST_SKIP() << "the temporary folder refuses user xattrs";
    box.WriteFile(box.Host('C', "DIR/NORMAL.TXT"), "n");
    box.WriteFile(box.Host('C', "DIR/READ.TXT"), "r");
    // Read-only is expressed by the missing write permission, without a stored attribute.
    chmod(box.Host('C', "DIR/READ.TXT").c_str(), 0444);
    box.WriteFile(box.Host('C', "DIR/HIDDEN.TXT"), "h");
    SetDosAttrib(box.Host('C', "DIR/HIDDEN.TXT"), "0x22");
    // Nothing is stored for this file: the leading dot alone must make it hidden.
    box.WriteFile(box.Host('C', "DIR/.dot"), "d");
    box.WriteFile(box.Host('C', "DIR/SYS.TXT"), "s");
    SetDosAttrib(box.Host('C', "DIR/SYS.TXT"), "0x24");
    box.MakeDir(box.Host('C', "DIR/SUBDIR"));
    box.MakeDir(box.Host('C', "DIR/HIDSUB"));
    SetDosAttrib(box.Host('C', "DIR/HIDSUB"), "0x12");

    // These two come with any mask that demands nothing. A read-only file needs no bit of its own,
    // unlike hidden, system and directory entries.
    const std::set<std::string> plain = {"NORMAL.TXT", "READ.TXT"};
    auto with = [](std::set<std::string> base, std::set<std::string> more) {
        base.insert(more.begin(), more.end());
        return base;
    };
    // Plain bits let more entries in, while MUST_HAVE bits shut out those without the attribute.
    // An entry with two special attributes needs both bits: HIDSUB stays out under FILE_DIRECTORY
    // alone. MUST_HAVE_HIDDEN with FILE_HIDDEN and FILE_DIRECTORY drops NORMAL.TXT and SUBDIR but
    // keeps HIDSUB. 0x37 joins read-only, hidden, system, directory and archived (1 + 2 + 4 + 0x10
    // + 0x20), which admits everything here.
    const MaskCase cases[] = {
        {FILE_NORMAL, plain},
        {FILE_READONLY | FILE_ARCHIVED, plain},
        {FILE_HIDDEN, with(plain, {"HIDDEN.TXT", ".dot"})},
        {FILE_SYSTEM, with(plain, {"SYS.TXT"})},
        {FILE_DIRECTORY, with(plain, {".", "..", "SUBDIR"})},
        {FILE_DIRECTORY | FILE_HIDDEN, with(plain, {".", "..", "SUBDIR", "HIDSUB", "HIDDEN.TXT", ".dot"})},
        {MUST_HAVE_DIRECTORY | FILE_DIRECTORY, {".", "..", "SUBDIR"}},
        {MUST_HAVE_DIRECTORY | FILE_DIRECTORY | FILE_HIDDEN, {".", "..", "SUBDIR", "HIDSUB"}},
        {MUST_HAVE_READONLY, {"READ.TXT"}},
        {MUST_HAVE_HIDDEN | FILE_HIDDEN | FILE_DIRECTORY, {"HIDDEN.TXT", ".dot", "HIDSUB"}},
        {FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED, with(plain, {"HIDDEN.TXT", ".dot", "SYS.TXT"})},
        {0x37, with(plain, {".", "..", "SUBDIR", "HIDSUB", "HIDDEN.TXT", ".dot", "SYS.TXT"})},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(Names(FindAll("C:\\DIR\\*.*", c.mask)), c.names) << "mask 0x" << std::hex << c.mask;

    std::vector<Found> all = FindAll("C:\\DIR\\*", 0x37);
    auto attributes = [&all](const std::string& name) {
        for (const Found& f : all)
            if (f.name == name) return f.attributes;
        // A value that no entry has, so a name missing from the listing fails its comparison.
        return 0xffffffffu;
    };
    EXPECT_EQ(attributes("NORMAL.TXT"), static_cast<ULONG>(FILE_ARCHIVED));
    EXPECT_EQ(attributes("READ.TXT"), static_cast<ULONG>(FILE_READONLY | FILE_ARCHIVED));
    EXPECT_EQ(attributes("HIDDEN.TXT"), static_cast<ULONG>(FILE_HIDDEN | FILE_ARCHIVED));
    EXPECT_EQ(attributes(".dot"), static_cast<ULONG>(FILE_HIDDEN | FILE_ARCHIVED));
    EXPECT_EQ(attributes("SYS.TXT"), static_cast<ULONG>(FILE_SYSTEM | FILE_ARCHIVED));
    EXPECT_EQ(attributes("SUBDIR"), static_cast<ULONG>(FILE_DIRECTORY));
    EXPECT_EQ(attributes("HIDSUB"), static_cast<ULONG>(FILE_DIRECTORY | FILE_HIDDEN));
    EXPECT_EQ(attributes(".."), static_cast<ULONG>(FILE_DIRECTORY));
}

TEST(DosFindFirst, GivesDotEntriesInSubdirectoriesOnlyAndFirst) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.WriteFile(box.Host('C', "SUB/B.TXT"), "b");
    // A drive's root gives no "." and "..", even though the mask admits directories.
    EXPECT_EQ(Names(FindAll("C:\\*.*", 0x37)), (std::set<std::string>{"A.TXT", "SUB"}));
    std::vector<Found> sub = FindAll("C:\\SUB\\*.*", 0x37);
    // The order counts here, so the vector is checked directly and not through Names.
    ASSERT_EQ(sub.size(), 3u);
    EXPECT_EQ(sub[0].name, ".");
    EXPECT_EQ(sub[1].name, "..");
    EXPECT_EQ(sub[2].name, "B.TXT");
    // Without the directory bit in the mask they are left out.
    EXPECT_EQ(Names(FindAll("C:\\SUB\\*", FILE_NORMAL)), (std::set<std::string>{"B.TXT"}));
}

// The parameter is the number of files in the searched directory, set against a batch size of 100.
class Batches : public testing::TestWithParam<int> {};

TEST_P(Batches, EndAtExactBatchBoundaries) {
    Sandbox box("C");
    const int files = GetParam();
    for (int i = 0; i < files; ++i) box.WriteFile(box.Host('C', "ROOT/F" + std::to_string(i)), "x");
    std::vector<char> buffer(100 * sizeof(FILEFINDBUF3));
    // HDIR_SYSTEM is a fixed handle: later calls name the constant itself, and no new handle is
    // taken from the first call.
    HDIR dir = HDIR_SYSTEM;
    ULONG count = 100;
    ASSERT_EQ(DosFindFirst("C:\\ROOT\\*", &dir, FILE_NORMAL, buffer.data(), buffer.size(), &count, FIL_STANDARD),
              NO_ERROR);
    EXPECT_EQ(count, 100u);
    std::vector<Found> found;
    Collect(buffer.data(), count, &found);
    count = 100;
    APIRET rc = DosFindNext(HDIR_SYSTEM, buffer.data(), buffer.size(), &count);
    // With 100 files the first call delivers everything and still reports success; the end shows
    // only in the next call, with a count of 0. With 101 files the second call brings the one left
    // over and the third reports the end.
    if (files == 100) {
        EXPECT_EQ(rc, static_cast<APIRET>(ERROR_NO_MORE_FILES));
        EXPECT_EQ(count, 0u);
    } else {
        ASSERT_EQ(rc, NO_ERROR);
        EXPECT_EQ(count, 1u);
        Collect(buffer.data(), count, &found);
        count = 100;
        EXPECT_EQ(DosFindNext(HDIR_SYSTEM, buffer.data(), buffer.size(), &count), ERROR_NO_MORE_FILES);
    }
    // The batches add up to the number of files, so this many different names means that none was
    // repeated at the boundary and none lost.
    EXPECT_EQ(Names(found).size(), static_cast<size_t>(files));
    EXPECT_EQ(DosFindClose(HDIR_SYSTEM), NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(DosFindNext, Batches, testing::Values(100, 101));

TEST(DosFindNext, KeepsTheEntryThatDidNotFitForTheNextCall) {
    Sandbox box("C");
    // The ten names are 200 letters each, from "aaa..." to "jjj...", long enough for the buffer to
    // fill up well before the count of 100.
    for (int i = 0; i < 10; ++i) box.WriteFile(box.Host('C', "D/" + std::string(200, 'a' + i)), "x");
    // Room for two long entries only.
    std::vector<char> buffer(2 * sizeof(FILEFINDBUF3));
    HDIR dir = HDIR_CREATE;
    ULONG count = 100;
    std::vector<Found> found;
    APIRET rc = DosFindFirst("C:\\D\\*", &dir, 0, buffer.data(), buffer.size(), &count, FIL_STANDARD);
    while (rc == NO_ERROR) {
        EXPECT_LE(count, 2u);
        Collect(buffer.data(), count, &found);
        count = 100;
        rc = DosFindNext(dir, buffer.data(), buffer.size(), &count);
    }
    EXPECT_EQ(rc, static_cast<APIRET>(ERROR_NO_MORE_FILES));
    // An entry already read from the directory when the space ran out must be kept for the next
    // call, or names would be missing here.
    EXPECT_EQ(Names(found).size(), 10u);
    EXPECT_EQ(DosFindClose(dir), NO_ERROR);
    EXPECT_EQ(DosFindClose(dir), ERROR_INVALID_HANDLE);
}

time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // With -1 mktime works out itself whether daylight saving time applied on that day, so the
    // hour is right in any time zone.
    t.tm_isdst = -1;
    return mktime(&t);
}

// Sets the access time along with the write time, as utime takes both.
void SetWriteTime(const std::string& path, time_t t) {
    struct utimbuf times = {t, t};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(DosFindFirst, PacksLocalTimeStampsAndReadsPre1980As1980) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "NEW.TXT"), "x");
    box.WriteFile(box.Host('C', "OLD.TXT"), "x");
    SetWriteTime(box.Host('C', "NEW.TXT"), LocalTime(1995, 3, 7, 21, 5, 11));
    SetWriteTime(box.Host('C', "OLD.TXT"), LocalTime(1975, 6, 1, 12, 0, 0));
    for (const Found& f : FindAll("C:\\*.TXT", 0)) {
        FDATE date = f.date;
        FTIME time = f.time;
        // The bit fields are copied into plain 16-bit numbers so that the packed layout itself is
        // checked and not just the field names.
        USHORT rawDate, rawTime;
        memcpy(&rawDate, &date, 2);
        memcpy(&rawTime, &time, 2);
        if (f.name == "NEW.TXT") {
            // The year counts from 1980: 1995 gives 15, so the date is 7,680 + 96 + 7 = 7,783. In
            // the time, second 11 becomes 5 units of two seconds, rounded down: 43,008 + 160 + 5 =
            // 43,173.
            EXPECT_EQ(rawDate, (15 << 9) | (3 << 5) | 7);
            EXPECT_EQ(rawTime, (21 << 11) | (5 << 5) | 5);
        } else {
            // 1975 cannot be expressed, so the stamp becomes the earliest date there is, 1 January
            // 1980 at 0:00. Month and day count from 1 and are therefore not zero.
            EXPECT_EQ(rawDate, (0 << 9) | (1 << 5) | 1);
            EXPECT_EQ(rawTime, 0);
        }
    }
}

TEST(DosFindFirst, ReportsSizesOfFiveGibibytes) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "BIG.DAT"), "");
    ASSERT_EQ(truncate(box.Host('C', "BIG.DAT").c_str(), 5ll << 30), 0);
    std::vector<Found> found = FindAll("C:\\BIG.DAT", 0);
    ASSERT_EQ(found.size(), 1u);
    // The size needs more than 32 bits; both the search entry and DosQueryPathInfo must carry it
    // whole.
    EXPECT_EQ(found[0].size, 5ull << 30);
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryPathInfo("C:\\BIG.DAT", FIL_STANDARD, &status, sizeof status), NO_ERROR);
    EXPECT_EQ(status.cbFile, 5ull << 30);
}

TEST(DosFindFirst, ReportsALinkToADirectoryAsADirectoryThatCanBeSearched) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "REAL/INSIDE.TXT"), "x");
    ASSERT_EQ(symlink(box.Host('C', "REAL").c_str(), box.Host('C', "LINK").c_str()), 0);
    std::vector<Found> found = FindAll("C:\\LINK", FILE_DIRECTORY);
    ASSERT_EQ(found.size(), 1u);
    // The standard level describes what the link leads to, hence the directory bit, and adds
    // FILE_LINK to show that it is a link.
    EXPECT_EQ(found[0].attributes, static_cast<ULONG>(FILE_DIRECTORY | FILE_LINK));
    EXPECT_EQ(Names(FindAll("C:\\LINK\\*", 0)), (std::set<std::string>{"INSIDE.TXT"}));
    // REAL and LINK: the link passes as a directory under this mask too, and the root adds no dot
    // entries.
    EXPECT_TRUE(FindAll("C:\\*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY).size() == 2);
}

// The walk level: links as they are, with the identity that tells the
// names of one file apart from other files.
TEST(DosFindFirst, IdentityLevelGivesLinksTheirOwnSizeAndNamesOfOneFileOneIdentity) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "D/one"), std::string(1000, '1'));
    box.WriteFile(box.Host('C', "D/other"), std::string(3, '3'));
    // A hard link: "one" and "two" are two names of the same file and must share idFile and
    // idVolume.
    ASSERT_EQ(link(box.Host('C', "D/one").c_str(), box.Host('C', "D/two").c_str()), 0);
    const std::string target = box.Host('C', "D/other");
    ASSERT_EQ(symlink(target.c_str(), box.Host('C', "D/link").c_str()), 0);
    // Leads back to the drive's own folder, so a walk that followed it would go round in circles.
    ASSERT_EQ(symlink(box.Drive('C').c_str(), box.Host('C', "D/dirlink").c_str()), 0);
    std::vector<char> buffer(10 * sizeof(FILEFINDBUFID));
    HDIR dir = HDIR_CREATE;
    ULONG count = 10;
    ASSERT_EQ(DosFindFirst("C:\\D\\*", &dir, FILE_DIRECTORY, buffer.data(), buffer.size(), &count, FIL_IDENTITY),
              NO_ERROR);
    std::map<std::string, FILEFINDBUFID> byName;
    const char* at = buffer.data();
    for (ULONG i = 0; i < count; ++i) {
        auto* e = reinterpret_cast<const FILEFINDBUFID*>(at);
        EXPECT_EQ(e->cchName, strlen(e->achName));
        // Copies a whole FILEFINDBUFID although the packed entry may be shorter, so bytes after
        // the name's terminator can belong to the next entry. The copy stays inside the buffer,
        // which has room for ten full entries while seven are packed.
        byName[e->achName] = *e;
        at += e->oNextEntryOffset;
    }
    DosFindClose(dir);
    ASSERT_EQ(byName.size(), 7u) << "., .., one, two, other, link, dirlink";
    EXPECT_EQ(byName["one"].cbFile, 1000u);
    EXPECT_EQ(byName["one"].cLinks, 2u);
    EXPECT_EQ(byName["one"].idFile, byName["two"].idFile);
    EXPECT_EQ(byName["one"].idVolume, byName["two"].idVolume);
    EXPECT_NE(byName["one"].idFile, byName["other"].idFile);
    EXPECT_EQ(byName["other"].cLinks, 1u);
    // The size of a link at this level is the length of the path it holds, not the 3 bytes of the
    // file it leads to.
    EXPECT_EQ(byName["link"].cbFile, target.size());
    EXPECT_EQ(byName["link"].attrFile & FILE_LINK, ULONG(FILE_LINK));
    EXPECT_NE(byName["link"].idFile, byName["other"].idFile);
    EXPECT_EQ(byName["dirlink"].attrFile & (FILE_LINK | FILE_DIRECTORY), ULONG(FILE_LINK | FILE_DIRECTORY));
    EXPECT_EQ(byName["dirlink"].cbFile, box.Drive('C').size());
    EXPECT_EQ(FindAll("C:\\D\\link", 0)[0].size, 3u) << "the standard level still reports the target";
}

TEST(DosFindFirst, ReportsMissingDirectoriesAndEmptyResults) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "A.TXT"), "x");
    std::vector<char> buffer(sizeof(FILEFINDBUF3));
    HDIR dir = HDIR_CREATE;
    ULONG count = 1;
    EXPECT_EQ(DosFindFirst("C:\\NONE\\*", &dir, 0, buffer.data(), buffer.size(), &count, FIL_STANDARD),
              ERROR_PATH_NOT_FOUND);
    // A failed first call must not hand out a handle, or the caller would not know whether there
    // is one to close.
    EXPECT_EQ(dir, HDIR_CREATE);
    count = 1;
    // The directory exists but nothing matches, which counts as the end of a search and not as a
    // missing path.
    EXPECT_EQ(DosFindFirst("C:\\*.ZIP", &dir, 0, buffer.data(), buffer.size(), &count, FIL_STANDARD),
              ERROR_NO_MORE_FILES);
    EXPECT_EQ(count, 0u);
    count = 1;
    // 40 bytes cannot take even the entry for A.TXT. That has to be told apart from an empty
    // result, or the caller would believe there are no files.
    EXPECT_EQ(DosFindFirst("C:\\*", &dir, 0, buffer.data(), 40, &count, FIL_STANDARD), ERROR_BUFFER_OVERFLOW);
}

TEST(DosFindFirst, CreatedHandlesAreSeparateAndAHandleCanBeReused) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "A/ONE"), "1");
    box.WriteFile(box.Host('C', "B/TWO"), "2");
    // Each buffer takes a single entry, so the searches advance one name at a time and stay open
    // side by side.
    FILEFINDBUF3 a, b;
    HDIR first = HDIR_CREATE, second = HDIR_CREATE;
    ULONG count = 1;
    ASSERT_EQ(DosFindFirst("C:\\A\\*", &first, 0, &a, sizeof a, &count, FIL_STANDARD), NO_ERROR);
    count = 1;
    ASSERT_EQ(DosFindFirst("C:\\B\\*", &second, 0, &b, sizeof b, &count, FIL_STANDARD), NO_ERROR);
    EXPECT_NE(first, second);
    EXPECT_STREQ(a.achName, "ONE");
    EXPECT_STREQ(b.achName, "TWO");
    // Given again, a handle starts a new search.
    count = 1;
    ASSERT_EQ(DosFindFirst("C:\\B\\*", &first, 0, &a, sizeof a, &count, FIL_STANDARD), NO_ERROR);
    EXPECT_STREQ(a.achName, "TWO");
    count = 1;
    // B holds just TWO, already delivered; if anything of the old search in A were left, it would
    // show up here.
    EXPECT_EQ(DosFindNext(first, &a, sizeof a, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(first), NO_ERROR);
    EXPECT_EQ(DosFindClose(second), NO_ERROR);
    count = 1;
    EXPECT_EQ(DosFindNext(second, &b, sizeof b, &count), ERROR_INVALID_HANDLE);
}

// A caller that stops at ERROR_NO_MORE_FILES without closing keeps a handle,
// but no open directory.
TEST(DosFindNext, AFinishedSearchHoldsNoDescriptor) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "D/F"), "x");
    // fcntl with F_GETFD fails on a descriptor that is not open, so the sum is the number of open
    // ones below 1,024.
    auto openDescriptors = [] {
        int n = 0;
        for (int fd = 0; fd < 1024; ++fd) n += fcntl(fd, F_GETFD) != -1;
        return n;
    };
    int before = openDescriptors();
    FILEFINDBUF3 entry;
    // The handles are left unclosed on purpose. If a finished search kept its directory open, the
    // count afterwards would be 50 higher.
    for (int i = 0; i < 50; ++i) {
        HDIR dir = HDIR_CREATE;
        ULONG count = 1;
        ASSERT_EQ(DosFindFirst("C:\\D\\*", &dir, 0, &entry, sizeof entry, &count, FIL_STANDARD), NO_ERROR);
        count = 1;
        ASSERT_EQ(DosFindNext(dir, &entry, sizeof entry, &count), ERROR_NO_MORE_FILES);
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST(DosFindFirst, SkipsHostNamesThatAreNoOs2Names) {
    Sandbox box("C");
    // The host file's name contains one backslash. In an OS/2 path that separates directories, so
    // no caller could open the name if the search gave it out.
    box.WriteFile(box.Host('C', "A\\B"), "x");
    box.WriteFile(box.Host('C', "C.TXT"), "x");
    EXPECT_EQ(Names(FindAll("C:\\*", 0)), (std::set<std::string>{"C.TXT"}));
}

TEST(DosFindFirst, SearchesFromSeveralThreadsAtOnceStaySeparate) {
    Sandbox box("C");
    for (int i = 0; i < 300; ++i) box.WriteFile(box.Host('C', "D/F" + std::to_string(i)), std::to_string(i));
    std::set<std::string> expected = Names(FindAll("C:\\D\\*", 0));
    ASSERT_EQ(expected.size(), 300u);
    // Sized before the threads start, and thread t writes element t alone, so the results need no
    // lock.
    std::vector<std::set<std::string>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&seen, t] {
            // Batches of 37 split 300 names into eight full ones and one of 4, so a round takes
            // many calls in which the threads can get in each other's way.
            for (int round = 0; round < 5; ++round) seen[t] = Names(FindAll("C:\\D\\*", 0, 37));
        });
    for (std::thread& thread : threads) thread.join();
    for (const auto& names : seen) EXPECT_EQ(names, expected);
}

// A pattern, a name, and whether the pattern must match the whole name.
struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(Os2PatternMatches, FollowsOs2WildcardRulesByCharacters) {
    // A dot or "?" at the end of a pattern may match nothing: "*.*" takes "noext" and "AB?" takes
    // "AB", but "A?C" refuses "AC" because a C must still follow. For "*.*." and "A.B" the first
    // star takes A, the dot matches, and the closing "*." takes B, which has no dot.
    const PatternCase cases[] = {
        {"*", "ANY.TXT", true},
        {"*", "noext", true},
        {"*.*", "noext", true},
        {"*.*", "A.B.C", true},
        {"*.", "noext", true},
        {"*.", "A.TXT", false},
        {"*.TXT", "a.txt", true},
        {"*.TXT", "A.TXT.BAK", false},
        {"*.BAK", "A.TXT.BAK", true},
        {"A?C", "ABC", true},
        {"A?C", "AC", false},
        {"AB?", "AB", true},
        {"A*Z", "ABCZ", true},
        {"A*Z", "ABC", false},
        {"README", "readme", true},
        {"README", "READ", false},
        {"*A*", "BAC", true},
        {"*.zip", "x.ZIP", true},
        // "?" is one character of a UTF-8 name, one byte of another; letters
        // past ASCII match either case.
        {"???.txt", "Gr\u00fc.txt", true},
        {"????.txt", "Gr\u00fc.txt", false},
        {"?.txt", "\U0001d11e.txt", true},
        {"\u00c4PFEL.*", "\u00e4pfel.txt", true},
        {"*\u03a9*", "x\u03c9y", true},
        {"??.txt", "\xfc\xdf.txt", true},
        {"?.txt", "\xfc\xdf.txt", false},
        // "*." at the end takes no dot: an earlier star takes more instead.
        {"*A*.", "A.A", true},
        {"*A*.", "A.B", false},
        {"*.*.", "A.B", true},
        {"A*.", "AB.C", false},
        {"*A?.", "XA.AB", true},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(Os2PatternMatches(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

// Patterns whose stars could each take any place of a long name: trying
// every combination of places takes about half an hour for each of these.
TEST(Os2PatternMatches, ManyStarsAgainstALongNameAnswer) {
    // The umlauts are appended one by one because the string constructor repeats a single byte,
    // and each of these letters is two bytes long.
    const std::string as(100, 'a'), umlauts = [] {
        std::string text;
        for (int i = 0; i < 100; ++i) text += "\u00fc";
        return text;
    }();
    // Names that just miss are the hard ones, since a simple matcher gives up only after trying
    // all places: seven letters among a hundred positions allow some 16 thousand million choices.
    // With "*." at the end, ".b" fails because the last "a" lies before the dot, while a second
    // run of "a" after the dot lets an earlier star take the dot.
    const struct {
        const char* pattern;
        std::string name;
        bool matches;
    } cases[] = {
        {"*a*a*a*a*a*a*a*b", as, false},
        {"*a*a*a*a*a*a*a*a", as, true},
        {"*?*?*?*?*?*?*?*b", as, false},
        {"*a*a*a*a*a*a*a*.", as + ".b", false},
        {"*a*a*a*a*a*a*a*.", as + "." + as, true},
        {"*\u00dc*\u00dc*\u00dc*\u00dc*\u00dc*\u00dc*\u00dc*b", umlauts, false},
    };
    // No time is measured: a matcher that tries all combinations shows itself by a test that does
    // not finish.
    for (const auto& c : cases)
        EXPECT_EQ(Os2PatternMatches(c.pattern, c.name.c_str()), c.matches) << c.pattern << " / " << c.name;
}

} // namespace
