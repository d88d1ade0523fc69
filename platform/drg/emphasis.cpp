// Drag emphasis: presentation spaces over windows during a drag, and
// borders drawn on them by inverting what is there. The borders live in a
// layer over the window's widget, so the window's own painting never has
// to know; drawing a border that is there already takes it away, as a
// second inversion restores the first.
#include "platform/pmdrag.h"
#include "platform/win/message_p.h"
#include "platform/win/widget_p.h"

#include <QPainter>
#include <map>
#include <mutex>
#include <vector>

namespace {

// The borders over one window's widget.
class Borders : public QWidget {
public:
    explicit Borders(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    // Adds the border, or takes it away when it is there.
    void Toggle(const QRect& r, int cx, int cy) {
        for (auto it = borders_.begin(); it != borders_.end(); ++it)
            if (it->rect == r && it->cx == cx && it->cy == cy) {
                borders_.erase(it);
                Refresh();
                return;
            }
        borders_.push_back(Border{r, cx, cy});
        Refresh();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        for (const Border& b : borders_) {
            const QRect& r = b.rect;
            p.fillRect(QRect(r.left(), r.top(), r.width(), b.cy), Qt::white);
            p.fillRect(QRect(r.left(), r.bottom() + 1 - b.cy, r.width(), b.cy), Qt::white);
            p.fillRect(QRect(r.left(), r.top() + b.cy, b.cx, r.height() - 2 * b.cy), Qt::white);
            p.fillRect(QRect(r.right() + 1 - b.cx, r.top() + b.cy, b.cx, r.height() - 2 * b.cy), Qt::white);
        }
    }

private:
    struct Border {
        QRect rect;
        int cx, cy;
    };
    void Refresh() {
        setGeometry(parentWidget()->rect());
        setVisible(!borders_.empty());
        raise();
        update();
    }
    std::vector<Border> borders_;
};

std::mutex g_lock;
std::map<HPS, HWND> g_spaces;
HPS g_next = 0x7000;

Borders* BordersOf(QWidget* widget) {
    for (QObject* child : widget->children())
        if (auto* b = dynamic_cast<Borders*>(child)) return b;
    return new Borders(widget);
}

HWND WindowOf(HPS hps) {
    std::lock_guard guard(g_lock);
    auto it = g_spaces.find(hps);
    return it == g_spaces.end() ? 0 : it->second;
}

} // namespace

HPS DrgGetPS(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    if (!w || !w->widget) return 0;
    std::lock_guard guard(g_lock);
    HPS hps = g_next++;
    g_spaces[hps] = hwnd;
    return hps;
}

BOOL DrgReleasePS(HPS hps) {
    std::lock_guard guard(g_lock);
    return g_spaces.erase(hps) ? TRUE : FALSE;
}

BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG, LONG, ULONG flCmd) {
    HWND hwnd = WindowOf(hps);
    if (!hwnd || !prcl || !(flCmd & DB_DESTINVERT) || cx < 0 || cy < 0) return FALSE;
    BOOL done = FALSE;
    CoreRunOnGuiThread([&] {
        CoreWindow* w = CoreFind(hwnd);
        if (!w || !w->widget) return;
        // Window coordinates have y upward; the rectangle's top is exclusive.
        QRect r(prcl->xLeft, w->cy - prcl->yTop, prcl->xRight - prcl->xLeft, prcl->yTop - prcl->yBottom);
        if (r.isEmpty()) return;
        BordersOf(w->widget)->Toggle(r, int(cx), int(cy));
        done = TRUE;
    });
    return done;
}
