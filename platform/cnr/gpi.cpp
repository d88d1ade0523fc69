// The drawing calls of owner drawing over a lent QPainter: colour indices,
// the background mix, text at a point or in a rectangle, filled rectangles.
#include "platform/cnr/gpi_p.h"
#include "platform/win/presparam_p.h"
#include "platform/win/window_p.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Drawing state behind one presentation space handle. GpiLendPainter enters it in gSpaces, the
// calls below find it through With, and GpiReturnPainter removes it. The painter is borrowed and
// must stay alive until then; height turns PM's upward y into Qt's downward one.
struct Space {
    QPainter* painter;
    int height;
    QColor fore, back; // what CLR_DEFAULT means
    LONG color = CLR_DEFAULT;
    LONG backColor = CLR_DEFAULT;
    LONG backMix = BM_LEAVEALONE;
    POINTL position{0, 0};
};

// Guards gSpaces and gNext. With holds it while its callback draws, so a callback must not call
// another of these functions: the mutex is not recursive.
std::mutex gMutex;
std::map<HPS, Space> gSpaces;
// Counts up for each loan, so a returned handle is not handed straight to the next painter.
HPS gNext = 0x48500000;

// The caller must hold gMutex, also for as long as it uses the pointer.
Space* Find(HPS hps) {
    auto it = gSpaces.find(hps);
    return it == gSpaces.end() ? nullptr : &it->second;
}

// CLR_DEFAULT depends on the role, while CLR_BACKGROUND gives the back colour even for text.
QColor Colour(const Space& s, LONG index, bool foreground) {
    if (index == CLR_DEFAULT) return foreground ? s.fore : s.back;
    if (index == CLR_BACKGROUND) return s.back;
    return CoreColourFromIndex(index);
}

QString Text(LONG count, PCSZ text) {
    // The count is in bytes of the local encoding, not characters; a negative one takes the whole
    // string.
    if (!text) return QString();
    // A count never reaches past the text's NUL.
    size_t n = count < 0 ? std::strlen(text) : strnlen(text, size_t(count));
    return QString::fromLocal8Bit(text, qsizetype(n));
}

// A PM rectangle (y up, upper right exclusive) in Qt's coordinates.
QRect QtRect(const Space& s, const RECTL& r) {
    // In a space 100 high, yBottom 10 and yTop 30 give a top of 70 and a height of 20.
    return QRect(int(r.xLeft), s.height - int(r.yTop), int(r.xRight - r.xLeft), int(r.yTop - r.yBottom));
}

// Runs f on the space under the lock. An unknown or returned handle gives FALSE and f is not run.
template <typename F>
BOOL With(HPS hps, F f) {
    std::lock_guard lock(gMutex);
    Space* s = Find(hps);
    if (!s) return FALSE;
    f(*s);
    return TRUE;
}

} // namespace

HPS GpiLendPainter(QPainter* painter, int height, const QColor& fore, const QColor& back) {
    std::lock_guard lock(gMutex);
    HPS hps = ++gNext;
    gSpaces.emplace(hps, Space{painter, height, fore, back});
    return hps;
}

// Waits for a drawing call in progress, since that call holds the lock.
void GpiReturnPainter(HPS hps) {
    std::lock_guard lock(gMutex);
    gSpaces.erase(hps);
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
    return With(hps, [&](Space& s) { s.color = lColor; });
}

// An unknown handle gives CLR_DEFAULT, the same as a space whose colour was never set.
LONG GpiQueryColor(HPS hps) {
    LONG c = CLR_DEFAULT;
    With(hps, [&](Space& s) { c = s.color; });
    return c;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor) {
    return With(hps, [&](Space& s) { s.backColor = lColor; });
}

LONG GpiQueryBackColor(HPS hps) {
    LONG c = CLR_DEFAULT;
    With(hps, [&](Space& s) { c = s.backColor; });
    return c;
}

BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
    // Any mode other than BM_OVERPAINT is stored, and later reported, as BM_LEAVEALONE.
    return With(hps, [&](Space& s) { s.backMix = lMixMode == BM_OVERPAINT ? BM_OVERPAINT : BM_LEAVEALONE; });
}

LONG GpiQueryBackMix(HPS hps) {
    LONG m = BM_DEFAULT;
    With(hps, [&](Space& s) { m = s.backMix; });
    return m;
}

BOOL GpiMove(HPS hps, const POINTL* pptl) {
    if (!pptl) return FALSE;
    return With(hps, [&](Space& s) { s.position = *pptl; });
}

LONG GpiCharStringAt(HPS hps, const POINTL* pptl, LONG lCount, PCSZ pchString) {
    if (!pptl) return GPI_ERROR;
    return With(hps, [&](Space& s) {
        const QString text = Text(lCount, pchString);
        const QFontMetrics fm(s.painter->font());
        // The point is the left end of the text's baseline, so the background starts one ascent
        // above it.
        const QPoint base(int(pptl->x), s.height - int(pptl->y));
        const int width = fm.horizontalAdvance(text);
        if (s.backMix == BM_OVERPAINT)
            s.painter->fillRect(QRect(base.x(), base.y() - fm.ascent(), width, fm.height()),
                                Colour(s, s.backColor, false));
        s.painter->setPen(Colour(s, s.color, true));
        s.painter->drawText(base, text);
        // Leaves the position at the end of the text, on the same baseline.
        s.position = POINTL{pptl->x + width, pptl->y};
    });
}

LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, const RECTL* prcl, LONG clrFore, LONG clrBack, ULONG flCmd) {
    if (!prcl || !lpchText) return 0;
    const QString text = Text(cchText, lpchText);
    BOOL ok = With(hps, [&](Space& s) {
        const QRect rect = QtRect(s, *prcl);
        // DT_RIGHT wins over DT_CENTER and DT_BOTTOM over DT_VCENTER; without flags the text goes
        // top left.
        Qt::Alignment align = (flCmd & DT_RIGHT)    ? Qt::AlignRight
                              : (flCmd & DT_CENTER) ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
        align |= (flCmd & DT_BOTTOM) ? Qt::AlignBottom : (flCmd & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
        // The space's own colours replace the two arguments.
        if (flCmd & DT_TEXTATTRS) {
            clrFore = s.color;
            clrBack = s.backColor;
        }
        s.painter->save();
        // Intersecting keeps the clip already set on the lent painter; restore() then brings it
        // back along with the pen.
        s.painter->setClipRect(rect, Qt::IntersectClip);
        const QColor back = Colour(s, clrBack, false);
        if (flCmd & DT_ERASERECT) s.painter->fillRect(rect, back);
        const QRect bounds = s.painter->boundingRect(rect, int(align), text);
        // DT_ERASERECT fills the whole rectangle, overpainting only the part the text covers.
        if (s.backMix == BM_OVERPAINT) s.painter->fillRect(bounds & rect, back);
        s.painter->setPen(Colour(s, clrFore, true));
        s.painter->drawText(rect, int(align), text);
        s.painter->restore();
    });
    // Counts UTF-16 units after decoding, not bytes. An empty text gives 0, just as a failure
    // does.
    return ok ? LONG(text.size()) : 0;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    if (!prcl) return FALSE;
    // CLR_DEFAULT means the back colour here, as this is a fill.
    return With(hps, [&](Space& s) { s.painter->fillRect(QtRect(s, *prcl), Colour(s, lColor, false)); });
}
