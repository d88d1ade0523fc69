// Presentation parameters: fonts ("N.Face") and colours kept per window,
// inherited down the parent chain, and applied to the window's widget.
#include "platform/win/message_p.h"
#include "platform/win/presparam_p.h"
#include "platform/win/widget_p.h"

#include <QFontDatabase>
#include <QPalette>
#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Reads a colour value of three bytes or more, using at most the first four, in the machine's byte
// order. A shorter value is refused and leaves out untouched.
bool ReadLong(const std::vector<BYTE>& v, LONG* out) {
    if (v.size() < 3) return false;
    // Zeroed so that the high byte of a three-byte value is 0.
    ULONG u = 0;
    memcpy(&u, v.data(), std::min<size_t>(4, v.size()));
    if (v.size() == 3) u &= 0xFFFFFF;
    *out = (LONG)u;
    return true;
}

// The value of id that hwnd has or inherits from its parents; from any
// thread.
bool Find(HWND hwnd, ULONG id, bool inherit, std::vector<BYTE>* value) {
    bool found = false;
    for (HWND h = hwnd; h && !found;) {
        HWND up = 0;
        if (!CoreReadWindow(h, [&](const CoreWindow& w) {
                auto it = w.presParams.find(id);
                found = it != w.presParams.end();
                if (found) *value = it->second;
                up = w.parent;
            }))
            break;
        if (!inherit) break;
        h = up;
    }
    return found;
}

// Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xFF8000 gives 255, 128, 0.
QColor FromRgb(LONG rgb) { return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

// The largest font size drawn. 144 points is two inches, a line of some 190
// pixels on a common screen: far more than any pane or bar shows, and well
// inside the sizes whose glyphs the host draws (at sizes in the tens of
// thousands it draws empty boxes).
constexpr int MaxPoints = 144;

// The points and the face of an "N.Face" text: digits up to the dot, a size
// from 1 to MaxPoints; false for any other text. The digits are read one by
// one, so that no stored text can overflow them.
bool ReadFontText(const char* nameSize, int* points, const char** face) {
    int n = 0;
    const char* p = nameSize;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > MaxPoints) return false;
    }
    if (p == nameSize || *p != '.' || n == 0) return false;
    *points = n;
    *face = p + 1;
    return true;
}

// Whether the bytes of a PP_FONTNAMESIZE value are a font text that can be drawn.
bool UsableFont(const BYTE* bytes, ULONG size) {
    std::string text(reinterpret_cast<const char*>(bytes), size);
    int points;
    const char* face;
    return ReadFontText(text.c_str(), &points, &face);
}

} // namespace

QColor CoreColourFromIndex(LONG index) {
    static const QColor table[] = {
        QColor(255, 255, 255), QColor(0, 0, 255),   QColor(255, 0, 0),   QColor(255, 0, 255),
        QColor(0, 255, 0),     QColor(0, 255, 255), QColor(255, 255, 0), QColor(0, 0, 0),
        QColor(128, 128, 128), QColor(0, 0, 128),   QColor(128, 0, 0),   QColor(128, 0, 128),
        QColor(0, 128, 0),     QColor(0, 128, 128), QColor(128, 128, 0), QColor(204, 204, 204)};
    // Made on each call, so the system colours follow the application's current palette, unlike
    // the fixed table.
    QPalette pal;
    switch (index) {
    case CLR_WHITE: return Qt::white;
    case CLR_BLACK: return Qt::black;
    case CLR_DEFAULT: return pal.color(QPalette::WindowText);
    case SYSCLR_WINDOW: return pal.color(QPalette::Base);
    case SYSCLR_WINDOWTEXT: return pal.color(QPalette::Text);
    case SYSCLR_HILITEBACKGROUND: return pal.color(QPalette::Highlight);
    case SYSCLR_HILITEFOREGROUND: return pal.color(QPalette::HighlightedText);
    case SYSCLR_BUTTONMIDDLE: return pal.color(QPalette::Button);
    case SYSCLR_FIELDBACKGROUND: return pal.color(QPalette::Window);
    }
    // The named colours are settled above; of the rest, only 0 to 15 may index the table, so 2
    // gives red. Other numbers fall back to the text colour.
    if (index >= 0 && index < 16) return table[index];
    return pal.color(QPalette::WindowText);
}

bool CoreFontFromName(const char* nameSize, QFont* font) {
    int points;
    const char* faceText;
    if (!nameSize || !ReadFontText(nameSize, &points, &faceText)) return false;
    QString face = QString::fromLocal8Bit(faceText);
    bool bold = face.contains("Bold", Qt::CaseInsensitive);
    bool italic = face.contains("Italic", Qt::CaseInsensitive);
    face.remove("Bold", Qt::CaseInsensitive).remove("Italic", Qt::CaseInsensitive);
    face = face.trimmed();
    QFont f;
    if (face.compare("System VIO", Qt::CaseInsensitive) == 0 ||
        face.compare("System Monospaced", Qt::CaseInsensitive) == 0) {
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The small text-mode sizes ("5.System VIO") were bitmap cells that
        // stay legible; a host font of that many points is not.
        points = std::max(points, 8);
    } else if (face.compare("Helv", Qt::CaseInsensitive) == 0 || face.compare("Helvetica", Qt::CaseInsensitive) == 0 ||
               face.compare("WarpSans", Qt::CaseInsensitive) == 0 ||
               face.compare("System Proportional", Qt::CaseInsensitive) == 0)
        f = QFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    else if (face.compare("Tms Rmn", Qt::CaseInsensitive) == 0 ||
             face.compare("Times New Roman", Qt::CaseInsensitive) == 0)
        f = QFont("serif"), f.setStyleHint(QFont::Serif);
    else
        f = QFont(face);
    f.setPointSize(points);
    f.setBold(bold);
    f.setItalic(italic);
    *font = f;
    return true;
}

bool CoreFontOf(HWND hwnd, QFont* font) {
    std::vector<BYTE> v;
    if (!Find(hwnd, PP_FONTNAMESIZE, true, &v) || v.empty()) return false;
    std::string s(v.begin(), v.end());
    return CoreFontFromName(s.c_str(), font);
}

// The nearest window with a usable value wins, and within one window RGB goes before index. A
// child's index colour therefore beats its parent's RGB colour, which two separate searches
// through Find would not give.
bool CoreColourOf(HWND hwnd, ULONG idRgb, ULONG idIndex, QColor* colour) {
    for (CoreWindow* w = CoreFind(hwnd); w; w = CoreFind(w->parent)) {
        LONG value;
        auto rgb = w->presParams.find(idRgb);
        // A value too short to read counts as absent, and the search goes on.
        if (rgb != w->presParams.end() && ReadLong(rgb->second, &value)) {
            *colour = FromRgb(value);
            return true;
        }
        auto index = w->presParams.find(idIndex);
        if (index != w->presParams.end() && ReadLong(index->second, &value)) {
            *colour = CoreColourFromIndex(value);
            return true;
        }
    }
    return false;
}

void CoreApplyPresParams(CoreWindow* w) {
    if (!w->widget) return;
    QFont f;
    if (CoreFontOf(w->hwnd, &f)) w->widget->setFont(f);
    // Starts from the widget's present palette, so roles without a parameter keep their colour.
    QPalette pal = w->widget->palette();
    QColor c;
    // One PM colour covers several Qt roles, because labels, entry fields and buttons take their
    // text from different ones; the background below is spread the same way.
    if (CoreColourOf(w->hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, &c)) {
        pal.setColor(QPalette::WindowText, c);
        pal.setColor(QPalette::Text, c);
        pal.setColor(QPalette::ButtonText, c);
    }
    if (CoreColourOf(w->hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &c)) {
        pal.setColor(QPalette::Window, c);
        pal.setColor(QPalette::Base, c);
        pal.setColor(QPalette::Button, c);
    }
    if (CoreColourOf(w->hwnd, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX, &c))
        pal.setColor(QPalette::Highlight, c);
    if (CoreColourOf(w->hwnd, PP_HILITEFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLORINDEX, &c))
        pal.setColor(QPalette::HighlightedText, c);
    w->widget->setPalette(pal);
    w->widget->update();
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
    CoreQueue* q = CoreQueueOf(hwnd);
    if (!q || (cbParam && !pbParam)) return FALSE;
    // A font that cannot be drawn is not kept: the window keeps the font it
    // has, and a stored value of that kind is not stored back.
    if (id == PP_FONTNAMESIZE && !UsableFont((const BYTE*)pbParam, cbParam)) return FALSE;
    BOOL set = FALSE;
    // On the window's own thread, looked up again there: the window may be
    // gone by then.
    auto apply = [&] {
        CoreWindow* w = CoreFind(hwnd);
        if (!w) return;
        set = TRUE;
        const BYTE* b = (const BYTE*)pbParam;
        w->presParams[id].assign(b, b + cbParam);
        CoreApplyPresParams(w);
        // Children that inherit the value restyle too.
        for (HWND c : w->children)
            if (CoreWindow* cw = CoreFind(c)) CoreApplyPresParams(cw);
        WinSendMsg(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), nullptr);
    };
    CoreRunOnQueue(q, apply);
    return set;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG fs) {
    bool inherit = !(fs & QPF_NOINHERIT);
    for (ULONG id : {id1, id2}) {
        if (!id) continue;
        std::vector<BYTE> v;
        if (!Find(hwnd, id, inherit, &v)) continue;
        ULONG n = std::min<ULONG>(cbBuf, (ULONG)v.size());
        if (n && pbBuf) memcpy(pbBuf, v.data(), n);
        if (pulId) *pulId = id;
        return n;
    }
    return 0;
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
    CoreWindow* w = CoreFind(hwnd);
    // Only the window's own value can be removed; one that is merely inherited gives FALSE.
    if (!w || !w->presParams.erase(id)) return FALSE;
    CoreApplyPresParams(w);
    return TRUE;
}
