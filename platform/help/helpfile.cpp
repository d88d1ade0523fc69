// The help library: reading the text format, finding the file, and turning
// panels into the help window's HTML.
#include "platform/drivemap.h"
#include "platform/help/helpfile_p.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

const HelpPanel* HelpLibrary::Find(ULONG id) const {
    for (const HelpPanel& p : panels)
        if (p.id == id) return &p;
    return nullptr;
}

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    // A line of nothing but blanks must return here, since there is no first character to cut
    // from.
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// "N rest": a panel id and the text after it.
bool IdAndText(const std::string& s, ULONG* id, std::string* text) {
    std::string t = Trim(s);
    size_t end = t.find_first_of(" \t");
    std::string num = t.substr(0, end);
    // Nine digits at most, so the largest id is 999999999, which fits 32 bits and cannot overflow
    // in the conversion. A sign or a letter makes the number invalid.
    if (num.empty() || num.find_first_not_of("0123456789") != std::string::npos || num.size() > 9) return false;
    *id = (ULONG)strtoul(num.c_str(), nullptr, 10);
    *text = end == std::string::npos ? "" : Trim(t.substr(end));
    return true;
}

bool Fail(std::string* error, int line, const char* what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// A link waiting to be checked. Its line is kept so that an error found after the whole text is
// read can still point at it.
struct LinkRef {
    ULONG panel;
    int line;
};

} // namespace

// Reads the text line by line, adding blocks to the last panel begun. It builds a local library
// and moves it to *out only at the end, so a failed parse leaves *out as it was.
bool HelpParseLibrary(const std::string& text, HelpLibrary* out, std::string* error) {
    HelpLibrary lib;
    std::set<ULONG> ids;
    std::vector<LinkRef> links;
    // True only while the last block of the current panel is a paragraph that the next plain line
    // may continue.
    bool inParagraph = false;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // The test is on the untrimmed line, so only a '#' in the first column makes a comment. A
        // comment does not end a paragraph: the lines around it are still joined.
        if (!raw.empty() && raw[0] == '#') continue;
        std::string t = Trim(raw);
        // Looked up again for each line, because adding a panel can move the vector's elements.
        HelpPanel* panel = lib.panels.empty() ? nullptr : &lib.panels.back();
        if (t.empty()) {
            inParagraph = false;
            continue;
        }
        if (t[0] == ':') {
            inParagraph = false;
            // ":panel 10 Open a file" splits into the word ":panel" and the rest, which gives id
            // 10 and the title "Open a file".
            std::string word = t.substr(0, t.find_first_of(" \t"));
            std::string rest = t.substr(word.size());
            ULONG id;
            std::string label;
            if (word == ":panel") {
                if (!IdAndText(rest, &id, &label)) return Fail(error, line, "a panel needs a number");
                if (!ids.insert(id).second) return Fail(error, line, "the panel number is used twice");
                lib.panels.push_back(HelpPanel{id, label, {}});
            } else if (word == ":link") {
                if (!panel) return Fail(error, line, "a link outside a panel");
                if (!IdAndText(rest, &id, &label)) return Fail(error, line, "a link needs a panel number");
                // The label may be empty here; HelpPanelHtml then uses the title of the target.
                panel->blocks.push_back(HelpBlock{HelpBlock::Link, label, id});
                links.push_back(LinkRef{id, line});
            } else {
                return Fail(error, line, "unknown directive");
            }
            continue;
        }
        if (!panel) return Fail(error, line, "text before the first panel");
        // The line is already trimmed, so an indented "- " counts too, while a lone "-" is plain
        // text. A plain line after an item starts a new paragraph and does not continue the item.
        if (t.rfind("- ", 0) == 0) {
            panel->blocks.push_back(HelpBlock{HelpBlock::Item, Trim(t.substr(2)), 0});
            inParagraph = false;
        } else if (inParagraph) {
            // inParagraph guarantees that the last block exists and is a paragraph. Lines "Press"
            // and "Enter" become "Press Enter".
            panel->blocks.back().text += " " + t;
        } else {
            panel->blocks.push_back(HelpBlock{HelpBlock::Paragraph, t, 0});
            inParagraph = true;
        }
    }
    // Links are checked only now because a link may name a panel that comes later in the text.
    for (const LinkRef& l : links)
        if (!ids.count(l.panel)) return Fail(error, l.line, "the link names a panel that is not in the library");
    *out = std::move(lib);
    return true;
}

bool HelpLoadLibrary(const std::string& hostPath, HelpLibrary* out, std::string* error) {
    std::ifstream f(hostPath, std::ios::binary);
    if (!f) {
        *error = "cannot open " + hostPath;
        return false;
    }
    std::ostringstream text;
    text << f.rdbuf();
    // The parser's message gives just the line, so the file's path is put in front of it.
    if (!HelpParseLibrary(text.str(), out, error)) {
        *error = hostPath + ", " + *error;
        return false;
    }
    return true;
}

namespace {

bool IsFile(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file is accepted; a directory is not.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A folder as the HELP variable gives it: a host folder or an OS/2 path.
std::string HostFolder(const std::string& entry) {
    // The entry must not be empty. An OS/2 path that cannot be resolved gives "", which
    // HelpLocateLibrary skips.
    if (entry[0] == '/') return entry;
    Os2Path p;
    if (ResolveOs2Path(entry.c_str(), &p) != 0) return "";
    return p.host;
}

// The folders of the HELP variable: entries split by ';', a host entry
// (beginning with '/') also by ':' as the host writes its lists.
std::vector<std::string> HelpFolders(const char* help) {
    std::vector<std::string> folders;
    std::istringstream entries(help);
    std::string entry;
    while (std::getline(entries, entry, ';')) {
        entry = Trim(entry);
        if (entry.empty()) continue;
        // An OS/2 entry is not split at ':' because its drive letter is followed by one.
        // "C:\HELP;/usr/a:/usr/b" gives three folders: the host folder of C:\HELP, /usr/a and
        // /usr/b.
        if (entry[0] != '/') {
            folders.push_back(HostFolder(entry));
            continue;
        }
        std::istringstream parts(entry);
        std::string part;
        while (std::getline(parts, part, ':'))
            if (!part.empty()) folders.push_back(part);
    }
    return folders;
}

std::string ExecutableFolder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    // readlink writes no NUL, so the length it returned sets the end of the string.
    std::string exe(buf, (size_t)n);
    return exe.substr(0, exe.rfind('/'));
}

} // namespace

// Finds the library's host path, or "" when there is none. A bare name is looked for in the
// current directory of the default drive, then in the HELP folders in their order, beside the
// program, and last in the shared data folder; the first regular file wins.
std::string HelpLocateLibrary(const char* name) {
    std::string n = name ? name : "";
    if (n.empty()) return "";
    Os2Path here;
    bool resolved = ResolveOs2Path(n.c_str(), &here) == 0;
    // A name with a drive or a folder means exactly that place, so the other folders are not
    // searched for it.
    if (n.find_first_of(":\\/") != std::string::npos) return resolved && IsFile(here.host) ? here.host : "";
    if (resolved && IsFile(here.host)) return here.host;
    if (const char* help = getenv("HELP")) {
        for (const std::string& folder : HelpFolders(help))
            if (!folder.empty() && IsFile(folder + "/" + n)) return folder + "/" + n;
    }
    std::string exe = ExecutableFolder();
    if (exe.empty()) return "";
    // For a program in /usr/bin, the folder beside it comes first; then "/bin" is cut off and
    // /usr/share/dovrel is tried.
    if (IsFile(exe + "/" + n)) return exe + "/" + n;
    // The installed layout: the program in PREFIX/bin, its data in PREFIX/share/dovrel.
    std::string shared = exe.substr(0, exe.rfind('/')) + "/share/dovrel/" + n;
    return IsFile(shared) ? shared : "";
}

namespace {

// Replaces the characters HTML treats as markup, so that titles and texts from the library appear
// as written.
std::string Escape(const std::string& s) {
    std::string r;
    for (char c : s) {
        switch (c) {
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '&': r += "&amp;"; break;
        case '"': r += "&quot;"; break;
        default: r += c;
        }
    }
    return r;
}

} // namespace

// Turns the blocks into HTML in order, gathering neighbouring items or neighbouring links into one
// list. The variable open remembers which kind of list is being written, and Paragraph stands for
// none.
std::string HelpPanelHtml(const HelpLibrary& lib, const HelpPanel& panel, bool showId) {
    std::string html = "<h2>" + Escape(panel.title);
    if (showId) html += " [" + std::to_string(panel.id) + "]";
    html += "</h2>";
    HelpBlock::Kind open = HelpBlock::Paragraph; // a list is open when Item or Link
    auto close = [&] {
        if (open != HelpBlock::Paragraph) html += "</ul>";
        open = HelpBlock::Paragraph;
    };
    for (const HelpBlock& b : panel.blocks) {
        // A change of kind ends the list: two items followed by a link give one list of two
        // entries and another of one.
        if (b.kind != open) close();
        if (b.kind == HelpBlock::Paragraph) {
            html += "<p>" + Escape(b.text) + "</p>";
            continue;
        }
        // After a change of kind open is Paragraph again, so the list tag is written once, before
        // the first entry.
        if (open == HelpBlock::Paragraph) html += "<ul>";
        open = b.kind;
        if (b.kind == HelpBlock::Item) {
            html += "<li>" + Escape(b.text) + "</li>";
        } else {
            const HelpPanel* target = lib.Find(b.panel);
            // The link's own text comes first, then the target's title. The bare number is used
            // only if the target is not in this library, which HelpParseLibrary does not let
            // through.
            std::string label = !b.text.empty() ? b.text : target ? target->title : std::to_string(b.panel);
            html += "<li><a href=\"panel:" + std::to_string(b.panel) + "\">" + Escape(label) + "</a></li>";
        }
    }
    // A panel may end with an item or a link, and its list must still be closed.
    close();
    return html;
}

std::string HelpUsingHelpHtml() {
    return "<h2>Using Help</h2>"
           "<p>Press F1 in a window or dialog to see help on the item you are working with.</p>"
           "<ul><li>Click an underlined link to read a related panel.</li>"
           "<li>Back and Forward return to panels you have read.</li>"
           "<li>Contents lists every panel of the help.</li>"
           "<li>Esc closes the help window.</li></ul>";
}

// Lists the panels in the order the library holds them, with the same "panel:" and number link
// form that HelpPanelHtml writes, so the two must change together.
std::string HelpContentsHtml(const HelpLibrary& lib) {
    std::string html = "<h2>Contents</h2><ul>";
    for (const HelpPanel& p : lib.panels)
        html += "<li><a href=\"panel:" + std::to_string(p.id) + "\">" + Escape(p.title) + "</a></li>";
    return html + "</ul>";
}
