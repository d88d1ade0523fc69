/*
 * Cuts both listings into lines without copying them, so the members hold pointers into the two
 * text buffers. ReadFirstListing has to run before ReadSecondListing, which finds the column
 * header by the stored headerText and pairs its lines with the stored members in order, adding
 * their comments. For an archive without members ReadEmptyArchive takes the place of the first
 * reading, and its flag changes how the second one finds the zip comment.
 */
#include "archive/ListingText.h"

#include <cstring>

namespace {

// Columns of an entry line before the name: length, method, size, ratio,
// date, time and CRC.
constexpr int ColumnsBeforeName = 7;
// The totals' values are shown at most this long.
constexpr size_t TotalsValueSize = 11;
// Shared by members without a head or comment, so these pointers are never null; nothing may be
// written through them.
char emptyText[] = "";

// One line of a text: [start, end) without its line end; next is where the
// following line starts. complete: it had a line end.
struct Line {
    char* start;
    char* end;
    char* next;
    bool complete;
};

// "a\r\nb" gives "a" (complete), then "b" (not complete), then false.
bool NextLine(char* at, char* limit, Line* line) {
    if (at >= limit) return false;
    char* lf = static_cast<char*>(memchr(at, '\n', size_t(limit - at)));
    line->start = at;
    line->complete = lf != nullptr;
    line->end = lf ? lf : limit;
    line->next = lf ? lf + 1 : limit;
    // The test against the line's start keeps an empty first line from reading the byte before the
    // text.
    if (line->end > at && line->end[-1] == '\r') --line->end;
    return true;
}

size_t Length(const Line& line) { return size_t(line.end - line.start); }

// Where the name of an entry line begins; the name column when the line
// does not have the columns of an entry.
size_t NameStart(const Line& line, size_t nameColumn) {
    const char* p = line.start;
    const char* end = line.end;
    for (int column = 0; column < ColumnsBeforeName; ++column) {
        while (p < end && *p == ' ') ++p;
        // Fewer than seven columns, as in a comment line: the header's column is used, cut to the
        // line's length so that callers can subtract the result safely from it.
        if (p == end) return nameColumn <= Length(line) ? nameColumn : Length(line);
        while (p < end && *p != ' ') ++p;
    }
    // Exactly two blanks are skipped, so a name that itself begins with a blank keeps it. If the
    // CRC ends at offset 58, the name starts at 60, whatever nameColumn says.
    if (end - p >= 2 && p[0] == ' ' && p[1] == ' ') return size_t(p + 2 - line.start);
    return nameColumn <= Length(line) ? nameColumn : Length(line);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool IsRule(const Line& line) {
    // An empty line passes as a rule too.
    for (const char* p = line.start; p < line.end; ++p)
        if (*p != ' ' && *p != '-') return false;
    return true;
}

// The member's head and name, NUL-ended in place: the name at the line's
// end, the head on the last of the two blanks before the name.
ListedMember MemberOf(const Line& line, size_t nameColumn) {
    size_t start = NameStart(line, nameColumn);
    ListedMember member{emptyText, line.start + start, emptyText};
    *line.end = '\0';
    // At start 0 there is no blank to overwrite and no head, so head stays the shared empty text.
    if (start > 0) {
        line.start[start - 1] = '\0';
        member.head = line.start;
    }
    return member;
}

// Moves p past the token, so that repeated calls walk along the columns; at the end of the line it
// gives an empty string.
std::string Token(const char*& p, const char* end) {
    while (p < end && *p == ' ') ++p;
    const char* begin = p;
    while (p < end && *p != ' ') ++p;
    return std::string(begin, p);
}

std::string Cut(std::string value) {
    if (value.size() > TotalsValueSize) value.resize(TotalsValueSize);
    return value;
}

std::string StatusText(size_t count, const Line* totals) {
    std::string length, compressed, ratio;
    // Without a totals line the three values stay empty and only the count is shown.
    if (totals) {
        const char* p = totals->start;
        length = Token(p, totals->end);
        compressed = Token(p, totals->end);
        while (p < totals->end && *p == ' ') ++p;
        // The ratio is taken up to its percent sign, which the status text adds again: "900 360
        // 60% 3 files" gives 900, 360 and 60.
        const char* percent = static_cast<const char*>(memchr(p, '%', size_t(totals->end - p)));
        ratio.assign(p, percent ? percent : totals->end);
    }
    return " " + std::to_string(count) + " Files with " + Cut(length) + " Bytes Compressed to " + Cut(compressed) +
           " Bytes (" + Cut(ratio) + "%)";
}

} // namespace

bool ReadFirstListing(char* text, size_t length, FirstListing* listing) {
    char* limit = text + length;
    Line header, rule;
    if (length <= 4 || !NextLine(text, limit, &header) || !header.complete || Length(header) < 4) return false;
    if (!NextLine(header.next, limit, &rule) || !IsRule(rule)) return false;
    // The last four characters are the name title, so a header of 62 characters puts the column at
    // 58.
    listing->nameColumn = Length(header) - 4;
    listing->headerText.assign(header.start, listing->nameColumn);
    listing->members.clear();
    Line line;
    char* at = rule.next;
    bool totalsRule = false;
    // An unfinished last line is not taken as a member.
    while (NextLine(at, limit, &line) && line.complete) {
        at = line.next;
        // The second character is tested because an entry line may start with blanks, and so may
        // the rule above the totals.
        if (Length(line) > 1 && line.start[1] == '-') {
            totalsRule = true;
            break;
        }
        listing->members.push_back(MemberOf(line, listing->nameColumn));
    }
    Line totals;
    bool haveTotals = totalsRule && NextLine(at, limit, &totals);
    listing->statusText = StatusText(listing->members.size(), haveTotals ? &totals : nullptr);
    return true;
}

void ReadEmptyArchive(FirstListing* listing) {
    *listing = FirstListing();
    listing->emptyArchive = true;
    listing->statusText = " 0 Files with 0 Bytes Compressed to 0 Bytes (0%)";
}

void ReadSecondListing(char* text, size_t length, FirstListing* listing, std::string* zipComment) {
    zipComment->clear();
    char* limit = text + length;
    Line line;
    if (!NextLine(text, limit, &line)) return;
    char* commentStart = line.next;
    if (listing->emptyArchive) {
        zipComment->assign(commentStart, limit);
        return;
    }
    const std::string& headerText = listing->headerText;
    bool found = false;
    for (char* at = commentStart; NextLine(at, limit, &line); at = line.next) {
        // The length is tested first: below 4 the subtraction would wrap, and the comparison needs
        // headerText.size() characters in the line.
        if (Length(line) >= 4 && Length(line) - 4 == headerText.size() &&
            SameIgnoringCase(line.start, headerText.data(), headerText.size())) {
            found = true;
            break;
        }
    }
    if (!found) return;
    zipComment->assign(commentStart, line.start);
    if (!NextLine(line.next, limit, &line)) return; // the rule
    std::vector<ListedMember>& members = listing->members;
    size_t current = 0, previous = 0;
    for (char* at = line.next; NextLine(at, limit, &line); at = line.next) {
        // All members are matched: the line after the last one is either the closing rule or its
        // comment, and reading stops there.
        if (current == members.size()) {
            if (!members.empty() && !IsRule(line)) {
                *line.end = '\0';
                members.back().comment = line.start;
            }
            return;
        }
        size_t start = NameStart(line, listing->nameColumn);
        const char* name = members[current].name;
        size_t nameLength = strlen(name);
        // Lengths are compared first, so the name need not be NUL-ended in this text.
        if (Length(line) - start == nameLength && SameIgnoringCase(line.start + start, name, nameLength)) {
            previous = current++;
        } else if (!members.empty()) {
            *line.end = '\0';
            // A line that is not the next member's name belongs to the member matched last, and a
            // later one replaces it. With members a and b, the lines "a", "x", "y", "b" leave "y"
            // as the comment of a.
            members[previous].comment = line.start;
        }
    }
}
