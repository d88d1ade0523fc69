// Parameter texts as argument vectors: the splitting rules, the quoting
// helper that the splitting undoes exactly, drive paths and wildcards.
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/dostemp.h"
#include "platform/proc/arguments_p.h"
#include "platform/progargs.h"
#include "tests/support/longpath.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Splitting alone: drive paths and wildcards are left as they are.
std::vector<std::string> Texts(PCSZ text) {
    std::vector<std::string> texts;
    for (const ProgramArgument& a : SplitParameterText(text)) texts.push_back(a.text);
    return texts;
}

// Joins the host forms of all arguments into one list, since an expanded wildcard gives several
// for a single argument.
std::vector<std::string> Hosts(PCSZ text) {
    std::vector<ProgramArgument> arguments;
    EXPECT_EQ(ParseParameterText(text, &arguments), NO_ERROR) << text;
    std::vector<std::string> hosts;
    for (const ProgramArgument& a : arguments) hosts.insert(hosts.end(), a.host.begin(), a.host.end());
    return hosts;
}

// Names no shell or runtime may take apart: each must come back whole.
const std::string kHostileNames[] = {
    "A B.TXT",
    "say \"hi\".txt",
    "\"",
    "back\\slash",
    "trailing\\",
    "two trailing\\\\",
    "\\\"",
    "-rf",
    "$(touch PWNED)",
    ";touch PWNED",
    "`touch PWNED`",
    "*",
    "?.txt",
    "%PATH%",
    "new\nline",
    "tab\there",
    "\xff\xfe not UTF-8 \xc3",
    "",
    "  ",
    "'single'",
};

TEST(PlatformQuoteArgument, EveryNameComesBackWholeAndByteExact) {
    for (const std::string& name : kHostileNames) {
        // The name stands between two plain arguments, so a quotation mark or backslash that got
        // away would swallow or split a neighbour and change the count from 3.
        std::string text = "/R " + PlatformQuoteArgument(name.c_str()) + " after";
        std::vector<ProgramArgument> split = SplitParameterText(text.c_str());
        ASSERT_EQ(split.size(), 3u) << text;
        EXPECT_EQ(split[1].text, name) << text;
        EXPECT_TRUE(split[1].quoted) << "a quoted argument is never expanded: " << text;
        EXPECT_EQ(split[2].text, "after") << text;
    }
}

TEST(PlatformQuoteArgument, PlainPathIsOnlyPutInQuotationMarks) {
    EXPECT_EQ(PlatformQuoteArgument("C:\\DOCS\\A B.TXT"), "\"C:\\DOCS\\A B.TXT\"");
    // The backslash at the end is doubled, as a single one would turn the closing quotation mark
    // into part of the text. Backslashes elsewhere, as in the path above, stay single.
    EXPECT_EQ(PlatformQuoteArgument("PROJECT\\"), "\"PROJECT\\\\\"");
}

TEST(SplitParameterText, FollowsTheRuntimeRules) {
    struct Case {
        const char* text;
        std::vector<std::string> arguments;
    } cases[] = {
        {nullptr, {}},
        {"   ", {}},
        {"/R \"C:\\DOCS\\A B.TXT\"", {"/R", "C:\\DOCS\\A B.TXT"}},
        {"  a\tb  ", {"a", "b"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"C:\\DIR\\ x", {"C:\\DIR\\", "x"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"'browse on' \"C:\\X\"", {"'browse", "on'", "C:\\X"}},
        {"line\nfeed", {"line\nfeed"}},
        {"\"open", {"open"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Texts(c.text), c.arguments) << (c.text ? c.text : "(null)");
}

TEST(ParseParameterText, DrivePathsBecomeHostPaths) {
    Sandbox box("CD");
    box.MakeDir(box.Host('C', "DOCS"));
    // A path is translated when it has a mapped drive letter, in either case, followed by a colon
    // and a backslash. An unmapped drive, C:relative and \rooted pass through as plain text.
    struct Case {
        const char* text;
        std::vector<std::string> hosts;
    } cases[] = {
        {"/R \"C:\\DOCS\\A B.TXT\"", {"/R", box.Host('C', "DOCS/A B.TXT")}},
        {"-d \"D:\\.\"", {"-d", box.Drive('D')}},
        {"c:\\docs", {box.Host('C', "docs")}},
        {"C:\\", {box.Drive('C')}},
        {"Z:\\NOT\\MAPPED", {"Z:\\NOT\\MAPPED"}},
        {"C:relative \\rooted", {"C:relative", "\\rooted"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Hosts(c.text), c.hosts) << c.text;
}

TEST(ParseParameterText, UnquotedWildcardsExpandAndQuotedOnesStay) {
    Sandbox box("C");
    box.MakeDir(box.Host('C', "SRC"));
    // B is created before A, so the expected order cannot simply be that of creation.
    for (const char* name : {"B.TXT", "A.TXT", "C.DOC", ".HIDDEN.TXT"})
        box.WriteFile(box.Host('C', std::string("SRC/") + name), "x");
    std::string src = box.Host('C', "SRC/");
    // Unlike in a Unix shell, * also matches a name that begins with a dot. The result is sorted
    // by bytes, and the dot comes before the letters.
    EXPECT_EQ(Hosts("C:\\SRC\\*.TXT"), (std::vector<std::string>{src + ".HIDDEN.TXT", src + "A.TXT", src + "B.TXT"}));
    EXPECT_EQ(Hosts("C:\\SRC\\?.DOC"), (std::vector<std::string>{src + "C.DOC"}));
    // Quotation marks stop the expansion but not the translation of the drive.
    EXPECT_EQ(Hosts("\"C:\\SRC\\*.TXT\""), (std::vector<std::string>{src + "*.TXT"}));
    // A pattern without a match stays as one translated argument and is not dropped.
    EXPECT_EQ(Hosts("C:\\SRC\\*.ZIP"), (std::vector<std::string>{src + "*.ZIP"}));
}

TEST(ParseParameterText, RefusesADrivePathTooLongToTranslate) {
    Sandbox box("C");
    std::string text = "C:\\" + LongNames(4093, 'x');
    std::vector<ProgramArgument> arguments;
    EXPECT_EQ(ParseParameterText(text.c_str(), &arguments), ERROR_FILENAME_EXCED_RANGE);
}

} // namespace

TEST(ParseParameterText, APrivateTemporaryFileIsAFileArgumentAsItIs) {
    Sandbox box("C");
    char name[4096];
    HFILE file = 0;
    ASSERT_EQ(DosCreateTempFile(".txt", &file, name, sizeof name), NO_ERROR);
    // The name is all that is needed from here on, so the handle can go.
    DosClose(file);
    std::string text = "'browse on' " + PlatformQuoteArgument(name) + " " + box.Root() + "/other.txt";
    std::vector<ProgramArgument> arguments;
    ASSERT_EQ(ParseParameterText(text.c_str(), &arguments), NO_ERROR);
    // 'browse on' splits at its space into two arguments, which puts the temporary file at index 2
    // and the other path at index 3.
    ASSERT_EQ(arguments.size(), 4u);
    // Treated like a drive path although the name is already a host path, and so passed on
    // unchanged.
    EXPECT_TRUE(arguments[2].drivePath);
    EXPECT_EQ(arguments[2].host, (std::vector<std::string>{name}));
    EXPECT_FALSE(arguments[3].drivePath) << "a host path of no temporary file is text";
}
