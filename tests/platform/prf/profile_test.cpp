/*
 * Checks the profile calls against real files: values go in through one handle, the profile is
 * closed and opened again, and what comes back, or the text of the file itself, is compared with
 * what was written. In the tests on the fixture a sandbox's C: is the current directory, so the
 * bare name Dovrel.ini and IniPath mean the same file. Closing is the step that stores, hence the
 * close before a test reads the file or reopens it; the user profile differs and is stored at each
 * write. Later tests bring in a second handle, thread or process, and a store cut off by SIGKILL.
 */
#include "platform/bseerr.h"
#include "platform/dosdrive.h"
#include "platform/prf/profileformat_p.h"
#include "platform/profile.h"
#include "tests/support/sandbox.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char kApp[] = "Dovrel.exe";

// A sandbox whose C: is the current directory, where a bare profile name lives.
class ProfileTest : public ::testing::Test {
protected:
    // Members are built before the constructor's body runs, so the sandbox exists by now even
    // though it is declared further down.
    ProfileTest() { EXPECT_EQ(chdir(box.Drive('C').c_str()), 0); }
    std::string IniPath() const { return box.Host('C', "Dovrel.ini"); }

    Sandbox box;
};

// Asks for the size first and then fetches exactly that many bytes; a '?' left in the result means
// a byte that was never filled in. A missing key and an empty value both come back as "", so a
// caller that must tell them apart passes found.
std::string QueryBytes(HINI hini, const char* key, BOOL* found = nullptr) {
    ULONG size = 0;
    BOOL present = PrfQueryProfileSize(hini, kApp, key, &size);
    if (found) *found = present;
    std::string bytes(size, '?');
    ULONG got = size;
    if (present) {
        EXPECT_TRUE(PrfQueryProfileData(hini, kApp, key, bytes.data(), &got));
    }
    EXPECT_EQ(got, size);
    return bytes;
}

TEST_F(ProfileTest, ValuesKeepTheirExactBytesAcrossReopening) {
    // The lengths are spelled out because a string made from the bare literal would end at its
    // first NUL. "C:\WORK" is 7 characters and its NUL makes 8.
    const std::string values[] = {
        std::string("C:\\WORK\0", 8),         // a text with its NUL
        std::string("\0", 1),                 // the empty text
        std::string(""),                      // an empty binary value
        std::string("\x37\0\0\0", 4),         // a 4-byte word
        std::string("\x8c\xbc\xdc\0", 4),     // a colour: odd bytes, one NUL at the end
        std::string("a\0b\0", 4),             // NULs inside
        std::string("tab\there\nline\0", 15), // controls
        std::string("caf\xc3\xa9 \"quoted\" = [x] %41 \0", 26),
        std::string("<epm>\0      ", 12), // a viewer slot with filler
    };
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    ASSERT_NE(hini, NULLHANDLE);
    for (size_t i = 0; i < std::size(values); ++i) {
        std::string key = "Key" + std::to_string(i);
        // The empty value at index 2 is passed as a non-null pointer with length 0. That stores an
        // empty value, whereas a null pointer with length 0 deletes the key.
        ASSERT_TRUE(
            PrfWriteProfileData(hini, kApp, key.c_str(), const_cast<char*>(values[i].data()), ULONG(values[i].size())));
    }
    ASSERT_TRUE(PrfCloseProfile(hini));

    hini = PrfOpenProfile(0, "Dovrel.ini");
    for (size_t i = 0; i < std::size(values); ++i) {
        BOOL found = FALSE;
        EXPECT_EQ(QueryBytes(hini, ("Key" + std::to_string(i)).c_str(), &found), values[i]) << i;
        EXPECT_TRUE(found) << i;
    }
    // Starts as TRUE so that the query has to turn it off.
    BOOL found = TRUE;
    EXPECT_EQ(QueryBytes(hini, "Missing", &found), "");
    EXPECT_FALSE(found);
    PrfCloseProfile(hini);
}

TEST_F(ProfileTest, NamesKeepTheirBytes) {
    // Each name holds something an ini file could misread: outer spaces, a comment sign, a group
    // header, an equals sign, a percent sign, nothing at all, a line break or bytes beyond ASCII.
    // Used both as application and as key, the 8 names give 64 pairs.
    const char* names[] = {" spaced ", "#hash", "[group]", "a = b", "50%", "", "line\nbreak", "caf\xc3\xa9"};
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    for (const char* app : names)
        for (const char* key : names) PrfWriteProfileString(hini, app, key, (std::string(app) + key).c_str());
    ASSERT_TRUE(PrfCloseProfile(hini));
    hini = PrfOpenProfile(0, "Dovrel.ini");
    char buffer[64];
    for (const char* app : names)
        for (const char* key : names) {
            // The count includes the NUL, so even the pair of two empty names, whose text is
            // empty, gives 1 and not 0.
            ASSERT_GT(PrfQueryProfileString(hini, app, key, nullptr, buffer, sizeof buffer), 0u) << app << key;
            EXPECT_EQ(std::string(buffer), std::string(app) + key);
        }
    PrfCloseProfile(hini);
}

TEST_F(ProfileTest, TextQueryReportsMissingEmptyAndCutTexts) {
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    PrfWriteProfileString(hini, kApp, "Empty", "");
    PrfWriteProfileString(hini, kApp, "User1Name", "A much longer menu name");
    // Room for 13 characters and a NUL, so that the longer texts below must be cut.
    char buffer[14];
    // The filler shows that a missing key without a default leaves the buffer untouched.
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(PrfQueryProfileString(hini, kApp, "Missing", nullptr, buffer, sizeof buffer), 0u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(PrfQueryProfileString(hini, kApp, "Missing", "-j8", buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "-j8");
    // A key that exists with an empty text wins over the default; the 1 counts its NUL, while 0
    // would mean missing.
    EXPECT_EQ(PrfQueryProfileString(hini, kApp, "Empty", "-j8", buffer, sizeof buffer), 1u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(PrfQueryProfileString(hini, kApp, "User1Name", nullptr, buffer, sizeof buffer), 14u);
    EXPECT_STREQ(buffer, "A much longer");
    PrfWriteProfileString(hini, kApp, "User2Name", "Gr\u00fc\u00dfe an a\u00e4x");
    // The cut never splits a UTF-8 letter. Up to "an a" the text takes 12 bytes, and the two-byte
    // letter after it would need bytes 13 and 14 with no room left for the NUL. It is dropped
    // whole, giving 12 + 1 = 13.
    EXPECT_EQ(PrfQueryProfileString(hini, kApp, "User2Name", nullptr, buffer, sizeof buffer), 13u);
    EXPECT_STREQ(buffer, "Gr\u00fc\u00dfe an a") << "the last letter does not fit whole";
    ULONG size = 0;
    EXPECT_TRUE(PrfQueryProfileSize(hini, kApp, "User1Name", &size));
    // The size is that of the stored text, 23 characters and the NUL, whatever was cut in the
    // query above.
    EXPECT_EQ(size, 24u);
    PrfCloseProfile(hini);
}

TEST_F(ProfileTest, DataQueryCopiesWhatFitsAndSaysWhenCut) {
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    PrfWriteProfileData(hini, kApp, "Word", const_cast<char*>("\1\2\3\4\5\6"), 6);
    ULONG word = 0;
    ULONG size = sizeof word;
    // Six bytes are stored and four fit. The call fails but still copies the first four, which
    // read as 0x04030201 on a little-endian machine.
    EXPECT_FALSE(PrfQueryProfileData(hini, kApp, "Word", &word, &size));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(word, 0x04030201u);
    // The size is both input and output, so it has to be set again before each query.
    size = sizeof word;
    EXPECT_FALSE(PrfQueryProfileData(hini, kApp, "Missing", &word, &size));
    // A cut value and a missing one both return FALSE; the size tells them apart, 4 bytes copied
    // against 0.
    EXPECT_EQ(size, 0u);
    PrfCloseProfile(hini);
}

TEST_F(ProfileTest, DeletesKeysAndApplications) {
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    PrfWriteProfileString(hini, kApp, "ViewerName", "x");
    PrfWriteProfileString(hini, kApp, "Keep", "y");
    PrfWriteProfileString(hini, "tolvd16", "A", "1");
    PrfWriteProfileString(hini, "tolvd16", "B", "2");
    PrfCloseProfile(hini);

    hini = PrfOpenProfile(0, "Dovrel.ini");
    // Null data with a key deletes that key; the next line passes a null key as well, which
    // deletes the whole application. Both work on a reopened profile, so what they remove had
    // already been stored.
    EXPECT_TRUE(PrfWriteProfileData(hini, kApp, "ViewerName", nullptr, 0));
    EXPECT_TRUE(PrfWriteProfileData(hini, "tolvd16", nullptr, nullptr, 0));
    PrfCloseProfile(hini);

    hini = PrfOpenProfile(0, "Dovrel.ini");
    ULONG size;
    EXPECT_FALSE(PrfQueryProfileSize(hini, kApp, "ViewerName", &size));
    EXPECT_TRUE(PrfQueryProfileSize(hini, kApp, "Keep", &size));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "tolvd16", "A", &size));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "tolvd16", "B", &size));
    PrfCloseProfile(hini);
    // Not even an empty group header may remain.
    EXPECT_EQ(box.ReadFile(IniPath()).find("tolvd16"), std::string::npos);
}

TEST_F(ProfileTest, FileIsReadableTextGroupedByApplication) {
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    PrfWriteProfileString(hini, kApp, "DSource", "C:\\WORK");
    ULONG filters = 0x37;
    PrfWriteProfileData(hini, kApp, "Filters", &filters, sizeof filters);
    PrfCloseProfile(hini);
    std::string text = box.ReadFile(IniPath());
    // The line break in front makes the match start at the beginning of a line, so the same words
    // inside a value would not count.
    EXPECT_NE(text.find("\n[Dovrel.exe]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nDSource = \"C:\\WORK\"\n"), std::string::npos) << text;
    // Binary data is written byte by byte in memory order: 0x37 in a 4-byte word is 37 00 00 00 on
    // a little-endian machine.
    EXPECT_NE(text.find("\nFilters = hex:37000000\n"), std::string::npos) << text;
}

TEST_F(ProfileTest, HandlesOnOneFileSeeEachOthersWrites) {
    HINI loading = PrfOpenProfile(0, "Dovrel.ini");
    HINI installer = PrfOpenProfile(0, "Dovrel.ini");
    ASSERT_NE(loading, installer);
    PrfWriteProfileString(installer, kApp, "ViewerType", "txt");
    ASSERT_TRUE(PrfCloseProfile(installer));
    // The installer's close stored its write; the loading handle still works.
    EXPECT_NE(box.ReadFile(IniPath()).find("ViewerType"), std::string::npos);
    char buffer[8];
    EXPECT_EQ(PrfQueryProfileString(loading, kApp, "ViewerType", nullptr, buffer, sizeof buffer), 4u);
    PrfWriteProfileString(loading, kApp, "EdName", "EPM.EXE");
    EXPECT_TRUE(PrfCloseProfile(loading));
    // A handle is gone after its first close, and a second close reports failure.
    EXPECT_FALSE(PrfCloseProfile(loading));
}

TEST_F(ProfileTest, ReaderThreadSeesConsistentValuesWhileAnotherWrites) {
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    // Must come before the thread starts, or its first query could find no value.
    PrfWriteProfileString(hini, kApp, "Value", "0000");
    std::thread reader([hini] {
        char buffer[8];
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(PrfQueryProfileString(hini, kApp, "Value", nullptr, buffer, sizeof buffer), 5u);
            // Counts how many leading characters match the first one. A half-written value such as
            // "0011" would give 2 and not 4.
            ASSERT_EQ(strspn(buffer, buffer[0] == '0' ? "0" : "1"), 4u) << buffer;
        }
    });
    for (int i = 0; i < 2000; ++i) PrfWriteProfileString(hini, kApp, "Value", i % 2 ? "1111" : "0000");
    // The reader uses the handle until its loop ends, so the close has to wait for it.
    reader.join();
    PrfCloseProfile(hini);
}

TEST_F(ProfileTest, DamagedFileIsSetAsideAndDefaultsAreUsed) {
    const std::string garbage = "this is not\n[a profile\nKey = hex:zz\n";
    box.WriteFile(IniPath(), garbage);
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    ASSERT_NE(hini, NULLHANDLE);
    ULONG size;
    // The last line of the garbage looks like a key, yet nothing of a damaged file is taken over.
    EXPECT_FALSE(PrfQueryProfileSize(hini, kApp, "Key", &size));
    EXPECT_EQ(box.ReadFile(IniPath() + ".damaged"), garbage);
    PrfWriteProfileString(hini, kApp, "DSource", "C:\\");
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(box.ReadFile(IniPath() + ".damaged"), garbage);

    // A second damaged file does not replace the first one set aside.
    box.WriteFile(IniPath(), "again\n");
    hini = PrfOpenProfile(0, "Dovrel.ini");
    PrfCloseProfile(hini);
    EXPECT_EQ(box.ReadFile(IniPath() + ".damaged"), garbage);
    EXPECT_EQ(box.ReadFile(IniPath() + ".damaged-2"), "again\n");
}

TEST(ProfileName, BareNameIsInTheCurrentDirectoryOfTheDefaultDrive) {
    Sandbox box("CD");
    box.MakeDir(box.Host('D', "APPS"));
    // Drives are numbered from A as 1, so 4 is D.
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("D:\\APPS"), NO_ERROR);
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    PrfWriteProfileString(hini, kApp, "DSource", "D:\\");
    ASSERT_TRUE(PrfCloseProfile(hini));
    EXPECT_TRUE(box.Exists(box.Host('D', "APPS/Dovrel.ini")));

    // A name with its own drive and folder ignores the default drive, which is still D: here.
    hini = PrfOpenProfile(0, "C:\\Other.ini");
    PrfWriteProfileString(hini, kApp, "DSource", "D:\\");
    ASSERT_TRUE(PrfCloseProfile(hini));
    EXPECT_TRUE(box.Exists(box.Host('C', "Other.ini")));
}

TEST_F(ProfileTest, ReadOnlyFileIsNotChanged) {
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    PrfWriteProfileString(hini, kApp, "DSource", "C:\\OLD");
    ASSERT_TRUE(PrfCloseProfile(hini));
    ASSERT_EQ(chmod(IniPath().c_str(), 0444), 0);
    std::string before = box.ReadFile(IniPath());
    hini = PrfOpenProfile(0, "Dovrel.ini");
    PrfWriteProfileString(hini, kApp, "DSource", "C:\\NEW");
    // The write above changes nothing on disk, so the failure first shows at the close, and
    // PrfQueryStoreError then gives the reason.
    EXPECT_FALSE(PrfCloseProfile(hini));
    EXPECT_EQ(PrfQueryStoreError(), ULONG(ERROR_ACCESS_DENIED));
    EXPECT_EQ(box.ReadFile(IniPath()), before);
    ASSERT_EQ(chmod(IniPath().c_str(), 0644), 0);
    hini = PrfOpenProfile(0, "Dovrel.ini");
    PrfWriteProfileString(hini, kApp, "DSource", "C:\\NEW");
    EXPECT_TRUE(PrfCloseProfile(hini));
    // A store that succeeds clears the error left by the failed one.
    EXPECT_EQ(PrfQueryStoreError(), 0u);
}

TEST_F(ProfileTest, MissingFolderFailsTheOpen) {
    // A missing file is no error, as the other tests start without one; a missing folder is.
    EXPECT_EQ(PrfOpenProfile(0, "nowhere/Dovrel.ini"), NULLHANDLE);
    EXPECT_EQ(PrfQueryStoreError(), ULONG(ERROR_PATH_NOT_FOUND));
}

TEST_F(ProfileTest, ChangesOfAnotherProcessAreKeptWhenStoring) {
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    PrfWriteProfileString(hini, kApp, "Mine", "1");
    PrfWriteProfileString(hini, kApp, "Shared", "old");
    PrfWriteProfileString(hini, kApp, "ViewerName", "old layout");
    PrfCloseProfile(hini);

    hini = PrfOpenProfile(0, "Dovrel.ini");
    // This change and the deletion below are still unsaved when the child stores, so the later
    // close has to merge them into a file that has moved on.
    PrfWriteProfileString(hini, kApp, "Mine", "2");
    PrfWriteProfileData(hini, kApp, "ViewerName", nullptr, 0);
    pid_t child = fork();
    if (child == 0) {
        // A second copy of the program storing its own settings meanwhile.
        HINI other = PrfOpenProfile(0, "Dovrel.ini");
        PrfWriteProfileString(other, kApp, "Theirs", "3");
        PrfWriteProfileString(other, kApp, "Shared", "new");
        // _exit ends the child without running the destructors and exit handlers it inherited,
        // which belong to the parent.
        _exit(PrfCloseProfile(other) ? 0 : 1);
    }
    int status = 0;
    // Waiting here fixes the order: the child's store is finished before the parent's begins.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(PrfCloseProfile(hini));

    hini = PrfOpenProfile(0, "Dovrel.ini");
    char buffer[8];
    PrfQueryProfileString(hini, kApp, "Mine", nullptr, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "2");
    PrfQueryProfileString(hini, kApp, "Theirs", nullptr, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "3");
    PrfQueryProfileString(hini, kApp, "Shared", nullptr, buffer, sizeof buffer);
    // The parent read "old" but did not change this key after reopening, so its store must not put
    // the old value back over the child's.
    EXPECT_STREQ(buffer, "new");
    EXPECT_EQ(PrfQueryProfileString(hini, kApp, "ViewerName", nullptr, buffer, sizeof buffer), 0u);
    PrfCloseProfile(hini);
}

// The settings of one version: every key holds the version's number.
void StoreVersion(int version) {
    // A hundred values of over 200 bytes make a file of more than 20,000 bytes, which gives the
    // kill below a real chance to land in the middle of a store.
    HINI hini = PrfOpenProfile(0, "Dovrel.ini");
    std::string value = std::to_string(version) + std::string(200, '.');
    for (int k = 0; k < 100; ++k) PrfWriteProfileString(hini, kApp, ("Key" + std::to_string(k)).c_str(), value.c_str());
    PrfCloseProfile(hini);
}

TEST_F(ProfileTest, KilledWhileStoringLeavesOneWholeVersion) {
    // Guarantees a whole file even if the child is killed before its first store completes.
    StoreVersion(0);
    // The fixed seed repeats the same delays on each run, though where in a store the kill lands
    // still depends on scheduling.
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        if (child == 0) {
            // Runs until the kill, so the child never gets on to the checks below.
            for (int version = 1;; ++version) StoreVersion(version);
        }
        usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        kill(child, SIGKILL);
        // Once this returns the child is gone and can no longer change the file being read.
        waitpid(child, nullptr, 0);

        platform::ProfileData data;
        // Parses the bytes directly and not through PrfOpenProfile, which would set a damaged file
        // aside and carry on with an empty profile.
        ASSERT_TRUE(platform::ParseProfile(box.ReadFile(IniPath()), data)) << round;
        ASSERT_EQ(data[kApp].size(), 100u);
        // Which version survived does not matter, as long as all 100 keys carry the same one.
        std::string first = data[kApp]["Key0"];
        for (const auto& [key, value] : data[kApp]) ASSERT_EQ(value, first) << key;
    }
    // The children open the file again for each version, so a damaged state left by an earlier
    // round would have shown up here too.
    EXPECT_FALSE(box.Exists(IniPath() + ".damaged"));
}

TEST(UserProfile, LivesInTheConfigFolderAndIsWrittenAtOnce) {
    Sandbox box;
    // This handle needs no open. The file is read below without a close, which proves that each
    // write was stored at once, and the close at the end is refused.
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Dovrel", "Position", "x"));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "tolvd16", "Any", "y"));
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "tolvd16", nullptr, nullptr, 0));
    std::string text = box.ReadFile(box.Root() + "/home/.config/dovrel/user.ini");
    EXPECT_NE(text.find("Position = \"x\""), std::string::npos) << text;
    EXPECT_EQ(text.find("tolvd16"), std::string::npos) << text;
    EXPECT_FALSE(PrfCloseProfile(HINI_USERPROFILE));
}

} // namespace
