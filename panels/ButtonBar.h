// ButtonBar: a static bar window holding a grid of push buttons whose size,
// orientation and count come from a ButtonBarSpec. The toolbar (icon
// buttons) and the drive bar (text buttons) are both ButtonBars.
//
// The bar never places itself: the main window layout sets its rows and
// columns (SetRowsColumns) and places it (PlaceBar) inside the client.
// Coordinates are the platform's (origin lower left, y up); two pixels
// separate neighbouring buttons.
#pragma once

#include "platform/os2def.h"

struct ButtonBarSpec {
    USHORT buttonWidth; // pixels; 0 while the toolbar is hidden
    USHORT buttonHeight;
    ULONG buttonStyle; // push-button style bits of every button
    USHORT rows;
    USHORT columns;
    USHORT count;
    ULONG otherButtonWidth;  // the drive bar's copy of the toolbar's values
    ULONG otherButtonHeight; //   (0 while the toolbar is hidden); 0 for the toolbar
    USHORT otherRows;
    USHORT otherColumns;
    const char* labels; // text buttons: one label every labelStride bytes
    USHORT labelStride;
};

// What a bar takes from the client: a height (horizontal bar) or a width
// (vertical bar); the other is 0.
struct BarExtent {
    LONG height;
    LONG width;
};

class ButtonBar {
public:
    // Creates the bar window (id barId, child and owned of parent) and its
    // barSpec->count buttons, ids barId + 1 upward. Icon buttons (BS_ICON in the
    // style) show pointer resource barId + 50 + i; text buttons their label
    // in "9.Tms Rmn Bold".
    ButtonBar(HWND parent, ULONG barId, ButtonBarSpec* barSpec);
    // Destroys every button, then the bar window.
    ~ButtonBar();

    HWND BarWindow() const { return bar_; }
    HWND Button(USHORT index) const { return index < count_ ? buttons_[index] : 0; }
    USHORT Count() const { return count_; }
    USHORT Rows() const { return rows_; }
    USHORT Columns() const { return columns_; }

    // Stores the grid, takes the other bar's offsets from the ButtonBarSpec and
    // answers the extent computed with the ButtonBarSpec's button size.
    BarExtent SetRowsColumns(USHORT rows, USHORT columns);
    // Places the bar along the top (horizontal) or the right edge (vertical)
    // of a client of the given size, after the other bar's offsets, and the
    // buttons inside it; answers the extent.
    BarExtent PlaceBar(LONG clientWidth, LONG clientHeight);

    BarExtent extent{0, 0};

private:
    void PlaceButtons(LONG barWidth, LONG barHeight);

    HWND bar_ = 0;
    HWND* buttons_ = nullptr;
    USHORT rows_ = 0, columns_ = 0, count_ = 0;
    LONG otherOffsetX_ = 0, otherOffsetY_ = 0;
    // The sizes always come from the ButtonBarSpec: the layout sets them to 0 while
    // the toolbar is hidden.
    ButtonBarSpec* barSpec_ = nullptr;
};

// The grid of a bar of n buttons w x h in a client W x H: a horizontal bar
// gets 2 rows of ceiling(n / 2) when n * (w + 2) > W, else 1 row of n; a
// vertical bar likewise 2 columns when n * (h + 2) > H.
void BarGrid(bool vertical, LONG n, LONG w, LONG h, LONG clientWidth, LONG clientHeight, SHORT* rows, SHORT* columns);
