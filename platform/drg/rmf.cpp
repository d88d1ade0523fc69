// DrgVerifyRMF: an item's rendering mechanisms and formats, read as PM
// writes them: "<mech,fmt>" pairs and "(mech,...)x(fmt,...)" cross
// products, separated by commas, with blanks around the names ignored.
#include "platform/drg/strhandle_p.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string Trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> Names(const std::string& list) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        names.push_back(Trimmed(list.substr(start, comma - start)));
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

// The text between open at pos and its close; false when it does not close.
bool Enclosed(const std::string& s, size_t& pos, char close, std::string* inside) {
    size_t end = s.find(close, pos + 1);
    if (end == std::string::npos) return false;
    *inside = s.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    return true;
}

void SkipBlanksAndCommas(const std::string& s, size_t& pos) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == ',')) ++pos;
}

// Every pair the text names; reading stops at the first malformed part.
Pairs Parse(const std::string& s) {
    Pairs pairs;
    size_t pos = 0;
    for (SkipBlanksAndCommas(s, pos); pos < s.size(); SkipBlanksAndCommas(s, pos)) {
        std::string first, second;
        if (s[pos] == '<') {
            if (!Enclosed(s, pos, '>', &first)) break;
            std::vector<std::string> names = Names(first);
            if (names.size() != 2) break;
            pairs.emplace_back(names[0], names[1]);
        } else if (s[pos] == '(') {
            if (!Enclosed(s, pos, ')', &first)) break;
            while (pos < s.size() && s[pos] == ' ') ++pos;
            if (pos >= s.size() || tolower((unsigned char)s[pos]) != 'x') break;
            ++pos;
            while (pos < s.size() && s[pos] == ' ') ++pos;
            if (pos >= s.size() || s[pos] != '(' || !Enclosed(s, pos, ')', &second)) break;
            for (const std::string& m : Names(first))
                for (const std::string& f : Names(second)) pairs.emplace_back(m, f);
        } else {
            break;
        }
    }
    return pairs;
}

} // namespace

BOOL DrgVerifyRMF(PDRAGITEM pditem, PCSZ pszMech, PCSZ pszFmt) {
    if (!pditem) return FALSE;
    for (const auto& [mech, fmt] : Parse(DrgText(pditem->hstrRMF)))
        if ((!pszMech || mech == pszMech) && (!pszFmt || fmt == pszFmt)) return TRUE;
    return FALSE;
}
