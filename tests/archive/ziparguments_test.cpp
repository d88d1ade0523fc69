// Names as the archiver and the unarchiver get them: listed names read back
// as stored, patterns that match their own member alone in the host's
// unzip and "zip -d", names below a drive's root, and extensions.
#include "archive/ZipArguments.h"
#include "tests/support/sandbox.h"
#include "tests/support/zipfiles.h"

#include <gtest/gtest.h>

namespace {

// Names that are patterns, options, shell syntax, control characters and
// bytes of other scripts, beside the plain names they could be taken for.
const std::vector<std::string> HostileNames = {
    "a b",     "a\"b",           "a[1].txt",     "a1.txt",
    "a?.txt",  "ab.txt",         "-x",           "*",
    "x",       "back\\slash",    "backslash",    "nl\nname",
    "nlname",  "$(touch PWNED)", ";touch PWNED", "\xc3\xbc\xe2\x82\xac",
    "dir/a*b", "dir/aXb",        "C:\\X",        "C:/X",
    "C:x",
};

// Different for each index, so that a wrong match is recognised by its data: "a[1].txt" holds
// "member 2", while "a1.txt", which the same text matches as a pattern, holds "member 3".
std::string DataOf(size_t i) { return "member " + std::to_string(i); }

} // namespace

// A caret and a character from "@" to "_" stand for that character less 0x40: "^J" is 0x4a - 0x40
// = 0x0a, a newline. A caret before a small letter or at the end stays as it is. The result for
// "^@" is one null character, which is why the table holds std::string.
TEST(ZipArguments, ListedNamesReadBackAsTheArchiveStoresThem) {
    const std::pair<const char*, std::string> cases[] = {
        {"nl^Jname", "nl\nname"},
        {"esc^[[31mx", "esc\x1b[31mx"},
        {"tab^Ix", "tab\tx"},
        {"a^bc", "a^bc"},
        {"caret^", "caret^"},
        {"^", "^"},
        {"^@", std::string(1, '\0')},
        {"ü€", "ü€"},
        {"a^_b", "a\x1f"
                 "b"},
    };
    for (const auto& [listed, stored] : cases) EXPECT_EQ(StoredMemberName(listed), stored) << listed;
}

TEST(ZipArguments, PatternsMatchTheirOwnMemberAloneInUnzipAndZipDelete) {
    Sandbox box("C");
    std::vector<ZipMember> members;
    for (size_t i = 0; i < HostileNames.size(); ++i) members.push_back({HostileNames[i], DataOf(i)});
    std::string zip = box.Root() + "/all.zip";
    ASSERT_TRUE(WriteZipFile(zip, members));
    for (size_t i = 0; i < HostileNames.size(); ++i) {
        const std::string& name = HostileNames[i];
        std::string pattern = MemberPattern(name);
        // "-p" writes just the data of what matched, one after the other, so a pattern that also
        // caught a second member would give a longer output.
        ProgramResult extracted = RunHostProgram({"unzip", "-p", zip, pattern}, box.Root());
        EXPECT_EQ(extracted.status, 0) << name;
        EXPECT_EQ(extracted.output, DataOf(i)) << name;

        // Written anew each time, because "zip -d" changes the archive it works on.
        std::string copy = box.Root() + "/copy.zip";
        ASSERT_TRUE(WriteZipFile(copy, members));
        ProgramResult deleted = RunHostProgram({"zip", "-d", copy, pattern}, box.Root());
        EXPECT_EQ(deleted.status, 0) << name << ": " << deleted.output;
        // All the other names in their stored order: one deleted too many fails as surely as the
        // right one left behind.
        std::vector<std::string> left = HostileNames;
        left.erase(left.begin() + long(i));
        EXPECT_EQ(ArchiveNames(copy), left) << name;
    }
}

// The "./" in front keeps a name such as "-x" from being read as an option. The root itself, or an
// empty path, becomes ".", and a closing backslash is dropped.
TEST(ZipArguments, PathsFromTheRootBecomeNamesBelowIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"\\SRC\\A B.TXT", "./SRC/A B.TXT"}, {"\\", "."}, {"", "."}, {"\\-x", "./-x"}, {"\\C:\\X", "./C:/X"},
        {"\\SRC\\AB\\", "./SRC/AB"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(DriveRelativeName(path), name) << path;
}

// A bare "D:" would mean the current directory of that drive, so the root is spelled out as
// "D:\.".
TEST(ZipArguments, ADriveRootTargetIsTheRootItself) {
    const std::pair<const char*, const char*> cases[] = {
        {"D:", "D:\\."},
        {"D:\\", "D:\\."},
        {"D:\\OUT", "D:\\OUT"},
        {"D:\\OUT\\SUB", "D:\\OUT\\SUB"},
    };
    for (const auto& [folder, target] : cases) EXPECT_EQ(ExtractionTarget(folder), target) << folder;
}

// The dot must follow the last slash and must not begin the name. The letters keep their case.
TEST(ZipArguments, AnExtensionComesFromTheFileNameNotFromAFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"README", ""},       {"dir.v2/README", ""},  {"a.tar.gz", "gz"}, {".profile", ""},
        {"dir/.profile", ""}, {"DIR.X/Y.Zip", "Zip"}, {"x.", ""},
    };
    for (const auto& [name, extension] : cases) EXPECT_EQ(NameExtension(name), extension) << name;
}
