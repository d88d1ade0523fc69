// Reading the unarchiver's two listings: the host's unzip on archives made
// for the test, and texts in the listing's shape for the edge cases.
#include "archive/ListingText.h"
#include "tests/support/sandbox.h"
#include "tests/support/zipfiles.h"

#include <gtest/gtest.h>

namespace {

// Feeds the readers of the unarchiver's two listings with the host's unzip output and with texts
// put together here, and checks the members, totals and comments they find. The built texts join
// Header, Rule, entries and TotalsRule in the order unzip prints them. ReadFirstListing or, for an
// archive without members, ReadEmptyArchive has to fill the FirstListing before ReadSecondListing
// is given the same object, because the second pass adds comments to members already there.
const std::string Header = " Length   Method    Size  Cmpr    Date    Time   CRC-32   Name\n";
// The name column begins at offset 58 here and in Header: 8+2+6+2+7+1+4+1+10+1+5+1+8+2. Changing a
// width in one means changing it in the other and in Entry.
const std::string Rule = "--------  ------  ------- ---- ---------- ----- --------  ----\n";
const std::string TotalsRule = "--------          -------  ---                            -------\n";

// One member line. With a length of up to eight digits the name begins at 58, 8 for the length and
// 50 for the fixed part; each further digit moves it one to the right.
std::string Entry(const std::string& name, const std::string& length = "3") {
    // The test of the size is needed because the subtraction is unsigned: for ten digits, 8 - 10
    // would wrap to a huge count.
    std::string line = std::string(length.size() < 8 ? 8 - length.size() : 0, ' ') + length +
                       "  Stored        3   0% 2021-01-01 12:00 f007732d  ";
    return line + name + "\n";
}

// A listing in a buffer of its own (the reader writes into it).
struct Text {
    // Adds a terminating zero that size() leaves out, so a reader gets the length of the text
    // itself and still finds a zero behind it.
    explicit Text(const std::string& text) : bytes(text.begin(), text.end()) { bytes.push_back('\0'); }
    char* data() { return bytes.data(); }
    size_t size() const { return bytes.size() - 1; }
    std::vector<char> bytes;
};

// Copies the names into strings in listing order, so that the tests compare contents and order
// together.
std::vector<std::string> Names(const FirstListing& listing) {
    std::vector<std::string> names;
    for (const ListedMember& m : listing.members) names.push_back(m.name);
    return names;
}

std::vector<std::string> Comments(const FirstListing& listing) {
    std::vector<std::string> comments;
    for (const ListedMember& m : listing.members) comments.push_back(m.comment);
    return comments;
}

} // namespace

TEST(ListingText, HostListingsGiveMembersHeadsTotalsAndComments) {
    Sandbox box("C");
    std::string zip = box.Root() + "/cm.zip";
    ASSERT_TRUE(WriteZipFile(zip,
                             {{"a.txt", "aaa", false, "first\nsecond"}, {"B.txt", "b", false, "only"}, {"c.txt", "c"}},
                             "Zip comment\nline two"));
    // The quiet listing begins directly with the header, as the first reader needs. The plain one
    // also carries the archive line, the zip comment and the members' comments, which the second
    // reader takes.
    Text first(RunHostProgram({"unzip", "-vq", zip}, box.Root()).output);
    Text second(RunHostProgram({"unzip", "-v", zip}, box.Root()).output);
    FirstListing listing;
    ASSERT_TRUE(ReadFirstListing(first.data(), first.size(), &listing));
    EXPECT_EQ(listing.nameColumn, 58u);
    EXPECT_EQ(listing.headerText, Header.substr(0, 58));
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"a.txt", "B.txt", "c.txt"}));
    // The head ends one short of the name column, at 57 characters: of the two blanks before the
    // name only the first is kept.
    EXPECT_EQ(std::string(listing.members[0].head), "       3  Stored        3   0% 2021-01-01 12:00 f007732d ");
    // The members hold 3 + 1 + 1 = 5 bytes, and being stored they take the same 5 in the archive,
    // hence 0%.
    EXPECT_EQ(listing.statusText, " 3 Files with 5 Bytes Compressed to 5 Bytes (0%)");
    std::string zipComment;
    ReadSecondListing(second.data(), second.size(), &listing, &zipComment);
    EXPECT_EQ(zipComment, "Zip comment\nline two\n");
    // A comment of several lines shows its last line.
    EXPECT_EQ(Comments(listing), (std::vector<std::string>{"second", "only", ""}));
}

// Each text breaks one condition: a complete first line of at least four characters, then a rule
// as the second line. "ab" fails although a good rule follows, and a good header fails when an
// error message follows it.
TEST(ListingText, TextsThatAreNoListingAreRefused) {
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"four characters", "Name"},
        {"a first line without its end", " Length   Method    Size  Cmpr    Date    Time   CRC-32   Name"},
        {"a first line shorter than four characters", "ab\n" + Rule},
        {"a second line that is no rule", Header + "unzip:  cannot find zipfile directory\n"},
        {"an error report of the unarchiver", "unzip:  cannot find or open x, x.zip or x.ZIP.\n"},
    };
    for (const auto& [what, text] : cases) {
        Text t(text);
        FirstListing listing;
        EXPECT_FALSE(ReadFirstListing(t.data(), t.size(), &listing)) << what;
    }
}

// The totals rule directly after the first rule must end the reading at once and not be taken for
// a member; the totals line is still read.
TEST(ListingText, AListingWithoutMembersCountsNone) {
    Text t(Header + Rule + TotalsRule + "       0                0   0%                            0 files\n");
    FirstListing listing;
    ASSERT_TRUE(ReadFirstListing(t.data(), t.size(), &listing));
    EXPECT_TRUE(listing.members.empty());
    EXPECT_EQ(listing.statusText, " 0 Files with 0 Bytes Compressed to 0 Bytes (0%)");
}

// The host's unzip lists a zip file whose last member was deleted as
// nothing but a warning; the second run then writes its comment alone.
TEST(ListingText, AnEmptyArchiveHasNoMembersAndKeepsItsComment) {
    Sandbox box("C");
    std::string zip = box.Root() + "/empty.zip";
    ASSERT_TRUE(WriteZipFile(zip, {{"gone.txt", "g"}}, "abcd\nlast line"));
    // Deleting the only member leaves a zip file that holds nothing but its comment.
    ASSERT_EQ(RunHostProgram({"zip", "-d", zip, "gone.txt"}, box.Root()).status, 0);
    ASSERT_EQ(RunHostProgram({"unzip", "-Z1", zip}, box.Root()).status, 1) << "the zip file is empty";
    Text second(RunHostProgram({"unzip", "-v", zip}, box.Root()).output);
    FirstListing listing;
    // Stands in for ReadFirstListing here and must leave the same result as a listing with zero
    // members, status text included.
    ReadEmptyArchive(&listing);
    EXPECT_TRUE(listing.members.empty());
    EXPECT_EQ(listing.statusText, " 0 Files with 0 Bytes Compressed to 0 Bytes (0%)");
    std::string zipComment;
    ReadSecondListing(second.data(), second.size(), &listing, &zipComment);
    // The warning goes to standard error, which the viewer's runs do not read.
    EXPECT_EQ(zipComment.substr(0, 15), "abcd\nlast line\n");
}

TEST(ListingText, LinesEndingInCarriageReturnAndLineFeedReadTheSame) {
    std::string unix = Header + Rule + Entry("a.txt") + TotalsRule + "       3                3   0%  1 file\n";
    std::string dos;
    // Puts a carriage return before each line feed, so the name a.txt is now followed by one,
    // which must not become part of it.
    for (char c : unix) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Text t(dos);
    FirstListing listing;
    ASSERT_TRUE(ReadFirstListing(t.data(), t.size(), &listing));
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(listing.statusText, " 1 Files with 3 Bytes Compressed to 3 Bytes (0%)");
}

TEST(ListingText, NamesAreReadWholeWhereverTheyBegin) {
    std::string longName(300, 'n');
    // The ten-digit length puts big.bin at 60 instead of 58, while the name " lead" begins with a
    // blank of its own at 58. A reader using a fixed column would spoil the first, and one
    // skipping all blanks the second. The short x after 300 characters shows that reading goes on
    // correctly behind a long name.
    Text t(Header + Rule + Entry("big.bin", "1153433600") + Entry(" lead") + Entry(longName) + Entry("x") + TotalsRule +
           "1153433609          1121088 100%                            4 files\n");
    FirstListing listing;
    ASSERT_TRUE(ReadFirstListing(t.data(), t.size(), &listing));
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"big.bin", " lead", longName, "x"}));
    // The total is 1153433600 + 3 × 3 bytes, a value that still fits in 32 unsigned bits.
    EXPECT_EQ(listing.statusText, " 4 Files with 1153433609 Bytes Compressed to 1121088 Bytes (100%)");
}

TEST(ListingText, SecondListingMatchesNamesWithoutRegardToCase) {
    // The totals line is a mere "x", as this test looks at names and comments and not at the
    // status text.
    Text first(Header + Rule + Entry("Read.Me") + Entry("b.txt") + TotalsRule + "x\n");
    Text second("Archive:  x.zip\n" + Header + Rule + Entry("READ.ME") + "about it\n" + Entry("B.TXT") + "last one\n" +
                TotalsRule);
    FirstListing listing;
    ASSERT_TRUE(ReadFirstListing(first.data(), first.size(), &listing));
    // Begins with old text, because the reader has to clear the string when the archive has no
    // comment.
    std::string zipComment = "stale";
    ReadSecondListing(second.data(), second.size(), &listing, &zipComment);
    EXPECT_EQ(zipComment, "");
    EXPECT_EQ(Comments(listing), (std::vector<std::string>{"about it", "last one"}));
}

TEST(ListingText, SecondListingWithoutTheHeaderReadsNoComments) {
    Text first(Header + Rule + Entry("a.txt") + TotalsRule + "x\n");
    // The entry and a comment below it are there, but no header comes before them. Comments count
    // only after the header, and the line "something else" must not end up as the zip comment
    // either.
    Text second("Archive:  x.zip\nsomething else\n" + Entry("a.txt") + "a comment\n");
    FirstListing listing;
    ASSERT_TRUE(ReadFirstListing(first.data(), first.size(), &listing));
    std::string zipComment;
    ReadSecondListing(second.data(), second.size(), &listing, &zipComment);
    EXPECT_EQ(zipComment, "");
    EXPECT_EQ(Comments(listing), (std::vector<std::string>{""}));
}
