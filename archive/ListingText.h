// Reading the unarchiver's two listings of a zip file ("unzip -vq" and
// "unzip -v"): the columns, one member a line, the totals, the zip file's
// comment and the members' comments.
//
// The texts are read in place: line ends become NULs, and every text the
// result points to lies in the listing text, which has to live as long as
// the result is used. Lines may end in a line feed alone (as the Unix
// unarchiver writes them) or with a carriage return before it.
//
// A member's name begins two blanks after the seventh column of its line
// (the CRC). That is where the header's last title stands in an ordinary
// line, but a member of more than 99,999,999 bytes, or one stored with a
// ratio below -99%, widens its columns, and its name is still read whole
// from where it begins. Names are kept whole, however long.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ListedMember {
    char* head;    // the columns before the name, as the unarchiver printed them
    char* name;    // as listed: control characters written "^" and a letter
    char* comment; // the last line of its comment, "" when it has none
};

struct FirstListing {
    std::string headerText; // line 1 without its last four characters
    size_t nameColumn = 0;  // where the header's last title begins
    std::vector<ListedMember> members;
    std::string statusText;    // " 3 Files with 900 Bytes Compressed to 360 Bytes (60%)"
    bool emptyArchive = false; // a zip file of no members, which the unarchiver lists as nothing
};

// The first run's text (length bytes, a NUL behind them). false when it is
// no proper zip listing: 4 characters or fewer, a first line without its
// end or shorter than 4 characters, or a second line that is not a rule of
// blanks and hyphens.
bool ReadFirstListing(char* text, size_t length, FirstListing* listing);

// A zip file without members: the unarchiver writes no listing for it, only
// a warning (exit status 1). It is shown as no records with
// " 0 Files with 0 Bytes Compressed to 0 Bytes (0%)".
void ReadEmptyArchive(FirstListing* listing);

// The second run's text: the zip file's comment (the lines between the
// archive's name and the column header, line ends kept; "" when there are
// none) and the members' comments, matched to the members of the first run
// in order, names compared without regard to case. Without a column header
// like the first run's, nothing is read, except for an empty archive, whose
// comment is every line after the archive's name.
void ReadSecondListing(char* text, size_t length, FirstListing* listing, std::string* zipComment);
