// ButtonBar: the bar window, its buttons and their placement.
#include "panels/ButtonBar.h"

#include "platform/pmbutton.h"
#include "platform/pmstatic.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

constexpr ULONG ChildStyle = WS_CLIPSIBLINGS | WS_PARENTCLIP;
constexpr char TextButtonFont[] = "9.Tms Rmn Bold";
constexpr ULONG BarBackground = 0xC8C8C8; // RGB 200,200,200
// Button i of an icon bar shows the pointer resource this far above the
// bar's id, plus i: the toolbar's buttons show IDP_TOOLBAR_FIRST onward.
constexpr ULONG IconOffset = IDP_TOOLBAR_FIRST - ID_TOOLBAR;

// (size + 2) * cells, 0 when the size is 0.
LONG Taken(ULONG size, ULONG cells) { return size ? LONG((size + 2) * cells) : 0; }

// Gives only the bar's thickness: the height of a wide bar, the width of a tall one. A square grid
// counts as tall, the same test PlaceBar makes.
BarExtent ExtentOf(LONG across, LONG down) { return across > down ? BarExtent{down, 0} : BarExtent{0, across}; }

} // namespace

// Breaks the bar into two lines when its n buttons, each with a gap of 2, do not fit the client
// area. Eleven buttons 32 wide need 374; in a client width of 300 a horizontal bar gets 2 rows and
// 6 columns. There are never more than two lines, even if those do not fit either.
void BarGrid(bool vertical, LONG n, LONG w, LONG h, LONG clientWidth, LONG clientHeight, SHORT* rows, SHORT* columns) {
    bool two = vertical ? (h + 2) * n > clientHeight : (w + 2) * n > clientWidth;
    // Rounded up, so that an odd last button still has a cell.
    SHORT along = SHORT(two ? (n + 1) / 2 : n);
    SHORT across = SHORT(two ? 2 : 1);
    *rows = vertical ? along : across;
    *columns = vertical ? across : along;
}

// The spec is kept by pointer and read again at each placement, so it must outlive the bar.
ButtonBar::ButtonBar(HWND parent, ULONG barId, ButtonBarSpec* barSpec)
    : rows_(barSpec->rows), columns_(barSpec->columns), count_(barSpec->count), barSpec_(barSpec) {
    bar_ = WinCreateWindow(parent, WC_STATIC, nullptr, ChildStyle | SS_TEXT, 0, 0, 45, 45, parent, HWND_BOTTOM, barId,
                           nullptr, nullptr);
    BTNCDATA data{10, 0, 0, 0};
    bool icons = barSpec->buttonStyle & BS_ICON;
    buttons_ = new HWND[count_];
    for (USHORT i = 0; i < count_; ++i) {
        PCSZ text = " ";
        if (icons)
            data.hImage = WinLoadPointer(HWND_DESKTOP, 0, barId + IconOffset + i);
        else
            text = barSpec->labels + i * barSpec->labelStride;
        // The bar is the parent, so the buttons move and clip with it, but the owner is the bar's
        // own parent, which therefore receives their command messages. Ids run from barId + 1.
        buttons_[i] = WinCreateWindow(bar_, WC_BUTTON, text, barSpec->buttonStyle | ChildStyle, 0, 0, 32, 32, parent,
                                      HWND_BOTTOM, barId + i + 1, &data, nullptr);
        if (!icons) WinSetPresParam(buttons_[i], PP_FONTNAMESIZE, sizeof TextButtonFont, (PVOID)TextButtonFont);
    }
    ULONG background = BarBackground;
    WinSetPresParam(bar_, PP_BACKGROUNDCOLOR, sizeof background, &background);
}

ButtonBar::~ButtonBar() {
    // Buttons go before the bar: destroying the bar first would destroy its children too and leave
    // these handles stale.
    for (USHORT i = 0; i < count_; ++i) WinDestroyWindow(buttons_[i]);
    delete[] buttons_;
    WinDestroyWindow(bar_);
}

// Records the new grid without moving a window; PlaceBar must follow for it to show.
BarExtent ButtonBar::SetRowsColumns(USHORT rows, USHORT columns) {
    rows_ = rows;
    columns_ = columns;
    // Room left for the other bar, 0 when its button size is 0. PlaceBar uses these stored values,
    // so a change in the other bar's grid needs a new call here.
    otherOffsetX_ = Taken(barSpec_->otherButtonWidth, barSpec_->otherColumns);
    otherOffsetY_ = Taken(barSpec_->otherButtonHeight, barSpec_->otherRows);
    extent = ExtentOf(Taken(barSpec_->buttonWidth, columns), Taken(barSpec_->buttonHeight, rows));
    return extent;
}

BarExtent ButtonBar::PlaceBar(LONG clientWidth, LONG clientHeight) {
    LONG across = Taken(barSpec_->buttonWidth, columns_);
    LONG down = Taken(barSpec_->buttonHeight, rows_);
    LONG x, y, cx, cy;
    if (across > down) {
        // The window origin is at the bottom left, so the top edge is reached by subtracting:
        // client height 400, a bar 34 high and 34 for the other bar give y = 332.
        x = 0, y = clientHeight - down - otherOffsetY_, cx = clientWidth, cy = down;
    } else {
        x = clientWidth - across - otherOffsetX_, y = 0, cx = across, cy = clientHeight;
    }
    WinSetWindowPos(bar_, HWND_BOTTOM, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    PlaceButtons(cx, cy);
    extent = ExtentOf(across, down);
    return extent;
}

// Column by column: in a bar taller than wide the first column stands at
// the right and fills from the top down; otherwise at the left, bottom up.
void ButtonBar::PlaceButtons(LONG barWidth, LONG barHeight) {
    LONG w = barSpec_->buttonWidth, h = barSpec_->buttonHeight;
    bool tall = barHeight > barWidth;
    // Keeps the division below valid when the grid has no rows.
    USHORT perColumn = rows_ ? rows_ : 1;
    for (USHORT i = 0; i < count_; ++i) {
        LONG column = i / perColumn, cell = i % perColumn;
        // In a tall bar 68 wide with buttons 32 wide, column 0 stands at x = 34 and column 1 at x
        // = 0.
        LONG x = tall ? barWidth - (w + 2) * (column + 1) : 2 + (w + 2) * column;
        LONG y = tall ? barHeight - (h + 2) * (cell + 1) : 1 + (h + 2) * cell;
        WinSetWindowPos(buttons_[i], HWND_BOTTOM, x, y, w, h, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    }
}
