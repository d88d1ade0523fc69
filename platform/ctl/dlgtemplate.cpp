// Dialog templates: reading DLGTEMPLATE statements of the resource script
// and building the dialog frame with its controls in pixels.
#include "platform/ctl/dlgtemplate_p.h"
#include "platform/pmbutton.h"
#include "platform/pmdlg.h"
#include "platform/pmframe.h"
#include "platform/pmstatic.h"
#include "platform/res/resource_p.h"
#include "platform/win/presparam_p.h"
#include "platform/win/window_p.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Maps the unquoted class spellings of the script to the class strings of the window system. The
// map is built on the first call and shared afterwards. ClassOf looks only here for names, so a
// class missing from the table has to be written as a quoted name or a number.
const std::map<std::string, PCSZ>& ClassNames() {
    static const std::map<std::string, PCSZ> names = {
        {"WC_FRAME", WC_FRAME},         {"WC_COMBOBOX", WC_COMBOBOX}, {"WC_BUTTON", WC_BUTTON},
        {"WC_MENU", WC_MENU},           {"WC_STATIC", WC_STATIC},     {"WC_ENTRYFIELD", WC_ENTRYFIELD},
        {"WC_LISTBOX", WC_LISTBOX},     {"WC_MLE", WC_MLE},           {"WC_SPINBUTTON", WC_SPINBUTTON},
        {"WC_CONTAINER", WC_CONTAINER}, {"WC_NOTEBOOK", WC_NOTEBOOK},
    };
    return names;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool Value(const ResourceArg& a, LONG* v) {
    bool ok = false;
    *v = ResourceValue(a, &ok);
    return ok;
}

// Reads statement arguments by position with one sticky flag: a failed read clears ok and nothing
// sets it again. Callers can therefore read a whole run of arguments and test ok once at the end.
// The node is borrowed and must outlive the reader.
struct Reader {
    const ResourceNode* node;
    bool ok = true;

    size_t Count() const { return node->args.size(); }
    LONG Num(size_t i) {
        LONG v = 0;
        if (i >= Count() || !Value(node->args[i], &v)) ok = false;
        return v;
    }
    // The fallback stands in only for an absent argument; one that is present but unreadable still
    // clears ok.
    LONG NumOr(size_t i, LONG fallback) { return i < Count() ? Num(i) : fallback; }
    // A text: quoted, or a resource number written as "#n".
    std::string Text(size_t i) {
        if (i >= Count()) {
            ok = false;
            return "";
        }
        if (node->args[i].isString) return node->args[i].text;
        // A number such as 12 becomes "#12".
        return "#" + std::to_string(Num(i));
    }
};

// Packs every argument after the id into one byte buffer: a string as its bytes plus a closing
// zero, a number as four bytes. The result is built locally and appended only on success, so a bad
// statement leaves the list as it was.
bool ReadPresParam(const ResourceNode& n, std::vector<DlgPresParam>* out) {
    Reader r{&n};
    DlgPresParam p;
    p.id = (ULONG)r.Num(0);
    for (size_t i = 1; i < n.args.size(); ++i) {
        if (n.args[i].isString) {
            const std::string& s = n.args[i].text;
            p.value.insert(p.value.end(), s.begin(), s.end());
            p.value.push_back(0);
        } else {
            ULONG v = (ULONG)r.Num(i);
            // Low byte first, whatever the host order: 0x12345678 is stored as 78 56 34 12.
            for (int b = 0; b < 4; ++b) p.value.push_back((BYTE)(v >> (8 * b)));
        }
    }
    // An id with no value after it is refused too.
    if (!r.ok || n.args.size() < 2) return false;
    out->push_back(std::move(p));
    return true;
}

struct ShortForm {
    const char* keyword;
    PCSZ cls;
    ULONG style;
    bool text; // "text", id, ... rather than id, ...
};

// Keywords are compared whole, so PUSHBUTTON never matches DEFPUSHBUTTON. The style given here is
// a base: ReadItem ORs the statement's own style onto it, so a script can add bits but not take
// any away.
const ShortForm kForms[] = {
    {"DEFPUSHBUTTON", WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, true},
    {"PUSHBUTTON", WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, true},
    {"CHECKBOX", WC_BUTTON, BS_CHECKBOX | WS_TABSTOP | WS_VISIBLE, true},
    {"AUTOCHECKBOX", WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, true},
    {"RADIOBUTTON", WC_BUTTON, BS_RADIOBUTTON | WS_TABSTOP | WS_VISIBLE, true},
    {"AUTORADIOBUTTON", WC_BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE, true},
    {"LTEXT", WC_STATIC, SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP | WS_VISIBLE, true},
    {"CTEXT", WC_STATIC, SS_TEXT | DT_CENTER | DT_TOP | WS_GROUP | WS_VISIBLE, true},
    {"RTEXT", WC_STATIC, SS_TEXT | DT_RIGHT | DT_TOP | WS_GROUP | WS_VISIBLE, true},
    {"GROUPBOX", WC_STATIC, SS_GROUPBOX | WS_GROUP | WS_VISIBLE, true},
    {"ICON", WC_STATIC, SS_ICON | WS_VISIBLE, true},
    {"BITMAP", WC_STATIC, SS_BITMAP | WS_VISIBLE, true},
    {"ENTRYFIELD", WC_ENTRYFIELD, WS_TABSTOP | WS_VISIBLE, true},
    {"MLE", WC_MLE, WS_TABSTOP | WS_VISIBLE, true},
    {"COMBOBOX", WC_COMBOBOX, WS_TABSTOP | WS_VISIBLE, true},
    {"LISTBOX", WC_LISTBOX, WS_TABSTOP | WS_VISIBLE, false},
    {"SPINBUTTON", WC_SPINBUTTON, WS_TABSTOP | WS_VISIBLE, false},
    {"CONTAINER", WC_CONTAINER, WS_TABSTOP | WS_VISIBLE, false},
    {"NOTEBOOK", WC_NOTEBOOK, WS_TABSTOP | WS_VISIBLE, false},
};

// The class argument of CONTROL: a WC_* name, a quoted name or a number.
bool ClassOf(const ResourceArg& a, std::string* cls) {
    // A quoted name is taken as it stands; an unknown class shows up only when DlgBuild tries to
    // create the control.
    if (a.isString) {
        *cls = a.text;
        return true;
    }
    auto it = ClassNames().find(Trim(a.text));
    if (it != ClassNames().end()) {
        *cls = it->second;
        return true;
    }
    LONG n;
    if (!Value(a, &n)) return false;
    *cls = "#" + std::to_string(n);
    return true;
}

// Handles two argument orders. CONTROL has text, id, rectangle, class and optional style; a short
// form has text only if its table entry says so, then id, rectangle and optional style. On failure
// the item may be half filled, and ReadDialog drops it.
bool ReadItem(const ResourceNode& n, DlgItemTemplate* item) {
    Reader r{&n};
    size_t i = 0;
    if (n.keyword == "CONTROL") {
        item->text = r.Text(i++);
        item->id = (ULONG)r.Num(i++);
        item->x = r.Num(i++);
        item->y = r.Num(i++);
        item->cx = r.Num(i++);
        item->cy = r.Num(i++);
        // ClassOf takes the argument itself, not an index through the reader, so the range has to
        // be checked here first.
        if (i >= n.args.size() || !ClassOf(n.args[i++], &item->cls)) return false;
        item->style = (ULONG)r.NumOr(i, 0);
    } else {
        const ShortForm* form = nullptr;
        for (const ShortForm& f : kForms)
            if (n.keyword == f.keyword) form = &f;
        // An unknown keyword fails the whole dialog instead of being skipped.
        if (!form) return false;
        item->cls = form->cls;
        if (form->text) item->text = r.Text(i++);
        item->id = (ULONG)r.Num(i++);
        item->x = r.Num(i++);
        item->y = r.Num(i++);
        item->cx = r.Num(i++);
        item->cy = r.Num(i++);
        item->style = form->style | (ULONG)r.NumOr(i, 0);
    }
    for (const ResourceNode& c : n.children) {
        if (c.keyword != "PRESPARAMS" || !ReadPresParam(c, &item->presParams)) return false;
    }
    // Missing or unreadable numbers above have only cleared the flag; this is where they make the
    // item fail.
    return r.ok;
}

// On failure badLine receives the line of the statement at fault and t may already be partly
// filled, so callers must not use it. Items keep the script's order, which DlgBuild relies on when
// it creates them.
bool ReadDialog(const ResourceNode& d, DlgTemplate* t, int* badLine) {
    Reader r{&d};
    t->title = r.Text(0);
    t->id = (ULONG)r.Num(1);
    t->x = r.Num(2);
    t->y = r.Num(3);
    t->cx = r.Num(4);
    t->cy = r.Num(5);
    t->style = (ULONG)r.NumOr(6, 0);
    t->frameFlags = (ULONG)r.NumOr(7, 0);
    // Tested before the children are read, so that a fault in the DIALOG arguments is reported
    // with that statement's own line.
    if (!r.ok) {
        *badLine = d.line;
        return false;
    }
    for (const ResourceNode& c : d.children) {
        bool ok;
        if (c.keyword == "PRESPARAMS") {
            ok = ReadPresParam(c, &t->presParams);
        } else {
            DlgItemTemplate item;
            ok = ReadItem(c, &item);
            if (ok) t->items.push_back(std::move(item));
        }
        if (!ok) {
            *badLine = c.line;
            return false;
        }
    }
    return true;
}

void ApplyPresParams(HWND hwnd, const std::vector<DlgPresParam>& params) {
    for (const DlgPresParam& p : params) WinSetPresParam(hwnd, p.id, (ULONG)p.value.size(), (PVOID)p.value.data());
}

// The top-level window of a window (itself when it is top-level).
HWND TopLevelOf(HWND hwnd) {
    while (hwnd) {
        HWND parent = WinQueryWindow(hwnd, QW_PARENT);
        // Stops at the last window whose parent is the desktop or no window at all. A null start
        // skips the loop and gives 0.
        if (parent == HWND_DESKTOP || !WinIsWindow(0, parent)) return hwnd;
        hwnd = parent;
    }
    return 0;
}

// Dialog units of the dialog's font in pixels.
struct Units {
    LONG cxChar = 8, cyChar = 16;
    // Four units make one average character width, and adding 2 rounds to the nearest pixel for
    // values from zero up: 5 units at width 6 give (30 + 2) / 4 = 8. Y does the same with eighths
    // of the character height.
    LONG X(LONG du) const { return (du * cxChar + 2) / 4; }
    LONG Y(LONG du) const { return (du * cyChar + 4) / 8; }
};

// Depends on the presentation parameters being on the dialog already, since they may set its font.
// Both sizes are kept at 1 or more so that no measure collapses to zero.
Units UnitsOf(HWND dlg) {
    QFont font = QApplication::font();
    CoreFontOf(dlg, &font);
    QFontMetrics fm(font);
    Units u;
    u.cxChar = std::max(1, fm.averageCharWidth());
    u.cyChar = std::max(1, fm.height());
    return u;
}

void Place(HWND dlg, const DlgTemplate& t, HWND parent, HWND owner, const Units& u) {
    LONG x = u.X(t.x), y = u.Y(t.y), cx = u.X(t.cx), cy = u.Y(t.cy);
    if (parent == HWND_DESKTOP) {
        // For a desktop dialog the template position counts from the owner's top-level window.
        // Without an owner it counts from the screen origin.
        if (HWND top = TopLevelOf(owner)) {
            SWP swp;
            if (WinQueryWindowPos(top, &swp)) {
                x += swp.x;
                y += swp.y;
            }
        }
        LONG screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        LONG screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        // With a screen 1024 wide and a dialog 300 wide, x = 900 is pulled back to 724. The lower
        // bound is applied last, so a dialog wider than the screen starts at 0 and not at a
        // negative position.
        x = std::max<LONG>(0, std::min(x, screenX - cx));
        y = std::max<LONG>(0, std::min(y, screenY - cy));
    }
    WinSetWindowPos(dlg, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

} // namespace

bool DlgReadTemplate(ULONG idDlg, DlgTemplate* out) {
    const ResourceNode* node = ResourceFind("DLGTEMPLATE", idDlg);
    if (!node) return false;
    const ResourceNode* dialog = nullptr;
    for (const ResourceNode& c : node->children)
        if (c.keyword == "DIALOG") dialog = &c;
    // Reported when the template holds no DIALOG statement at all.
    int badLine = node->line;
    if (!dialog || !ReadDialog(*dialog, out, &badLine)) {
        fprintf(stderr, "dialog template %u: cannot read the statement at line %d\n", idDlg, badLine);
        return false;
    }
    return true;
}

HWND DlgBuild(const DlgTemplate& t, HWND hwndParent, HWND hwndOwner) {
    FRAMECDATA fcd{sizeof(FRAMECDATA), t.frameFlags, 0, (USHORT)t.id};
    // Created hidden and with no size, because the pixel size depends on the font, which is known
    // only once the frame exists and has its presentation parameters. WS_VISIBLE is dropped even
    // if the template asks for it; showing the dialog is left to the caller.
    HWND dlg = WinCreateWindow(hwndParent, WC_FRAME, t.title.c_str(), t.style & ~WS_VISIBLE, 0, 0, 0, 0, hwndOwner,
                               HWND_TOP, t.id, &fcd, nullptr);
    if (!dlg) return 0;
    WinSetWindowText(dlg, t.title.c_str());
    CoreWindow* w = CoreFind(dlg);
    if (hwndParent == HWND_DESKTOP && w && w->widget) {
        // A dialog window for the desktop: no minimize or maximize buttons.
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (t.frameFlags & FCF_SYSMENU) flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
        // setWindowFlags replaces the whole set, so the flags are put together in full first.
        w->widget->setWindowFlags(flags);
    }
    ApplyPresParams(dlg, t.presParams);
    Units u = UnitsOf(dlg);
    Place(dlg, t, hwndParent, hwndOwner, u);
    for (const DlgItemTemplate& item : t.items) {
        // Each control goes to the bottom of the stacking order, below those made before it, so
        // the template order becomes the order from top to bottom.
        HWND c = WinCreateWindow(dlg, item.cls.c_str(), item.text.c_str(), item.style, u.X(item.x), u.Y(item.y),
                                 u.X(item.cx), u.Y(item.cy), dlg, HWND_BOTTOM, item.id, nullptr, nullptr);
        if (!c) {
            fprintf(stderr, "dialog template %u: cannot make control %u of class %s\n", t.id, item.id,
                    item.cls.c_str());
            // Takes the controls already made down with the frame, so a failure leaves no partial
            // dialog behind.
            WinDestroyWindow(dlg);
            return 0;
        }
        ApplyPresParams(c, item.presParams);
    }
    return dlg;
}
