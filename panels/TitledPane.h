// TitledPane: a container with a one-line title strip above it and a thin
// frame around both, placed from a proportional share of its parent.
//
// The pane keeps its width and height as shares of a reference size (the
// client size when the panes were made); PlacePane scales them to the
// parent's current size, rounding widths up, so that two panes side by side
// may share one pixel column at the divider.
#pragma once

#include "platform/os2def.h"

class TitledPane {
public:
    // Creates the frame (id), title (id + 1) and container (id + 2) as
    // children and owned windows of parent. A non-zero x places the pane
    // against the right edge of the available area, a non-zero y against the
    // top; the container is created hidden, the first PlacePane shows it.
    TitledPane(HWND parent, ULONG id, LONG x, LONG y, LONG widthShare, LONG heightShare, LONG referenceWidth,
               LONG referenceHeight, PCSZ title);
    ~TitledPane();

    HWND Container() const { return container_; }
    HWND TitleWindow() const { return title_; }
    HWND FrameWindow() const { return frame_; }

    // Replaces the shares; the reference size stays.
    void SetPaneProportions(LONG widthShare, LONG heightShare);
    // Moves, sizes and shows the three windows inside the parent less the
    // space the bars take (reservedWidth, reservedHeight).
    void PlacePane(LONG reservedWidth, LONG reservedHeight);
    void SetTitleText(PCSZ text);
    // A "N.Face" font text.
    void SetTitleFont(PCSZ font);
    // Packed 0x00RRGGBB colours of the title's text and background.
    void SetTitleColours(ULONG foreground, ULONG background);

private:
    HWND frame_ = 0;
    HWND title_ = 0;
    HWND container_ = 0;
    HWND parent_ = 0;
    LONG rightAligned_ = 0;
    LONG topAligned_ = 0;
    LONG widthShare_ = 0;
    LONG heightShare_ = 0;
    LONG referenceWidth_ = 0;
    LONG referenceHeight_ = 0;
    char titleFont_[13] = "5.System VIO";
};

// ceiling(available * share / referenceAvailable), in integers: the size
// of a pane whose share was measured in referenceAvailable; 0 when
// referenceAvailable is 0.
LONG ScaledShare(LONG available, LONG share, LONG referenceAvailable);
