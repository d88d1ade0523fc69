// TitledPane: frame rectangle, title strip and container of one pane.
#include "panels/TitledPane.h"

#include "platform/pmcnr.h"
#include "platform/pmstatic.h"

#include <cstring>

namespace {

constexpr ULONG ChildStyle = WS_CLIPSIBLINGS | WS_PARENTCLIP;
constexpr LONG TitleHeight = 17;

void MoveSizeShow(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy) {
    WinSetWindowPos(hwnd, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_SHOW);
}

} // namespace

LONG ScaledShare(LONG available, LONG share, LONG referenceAvailable) {
    // Bars as wide as the client at start-up leave no reference width: the
    // pane then has no share to scale.
    if (referenceAvailable == 0) return 0;
    // 64-bit products: a wide client times a wide share must not wrap.
    long long scaled = (long long)available * share;
    long long q = scaled / referenceAvailable;
    if (q * referenceAvailable < scaled) ++q;
    return (LONG)q;
}

TitledPane::TitledPane(HWND parent, ULONG id, LONG x, LONG y, LONG widthShare, LONG heightShare, LONG referenceWidth,
                       LONG referenceHeight, PCSZ title)
    : parent_(parent), rightAligned_(x), topAligned_(y), widthShare_(widthShare), heightShare_(heightShare),
      referenceWidth_(referenceWidth), referenceHeight_(referenceHeight) {
    container_ = WinCreateWindow(parent, WC_CONTAINER, nullptr, ChildStyle | CCS_MULTIPLESEL | CCS_READONLY, 0, 0, 100,
                                 100, parent, HWND_TOP, id + 2, nullptr, nullptr);
    title_ = WinCreateWindow(parent, WC_STATIC, title, ChildStyle | SS_TEXT | DT_VCENTER, 0, 0, 100, 100, parent,
                             HWND_BOTTOM, id + 1, nullptr, nullptr);
    frame_ = WinCreateWindow(parent, WC_STATIC, nullptr, ChildStyle | SS_FGNDFRAME, 0, 0, 100, 100, parent, HWND_BOTTOM,
                             id, nullptr, nullptr);
    SetTitleColours(0x040418, 0x8CBCDC);
    SetTitleFont(titleFont_);
}

TitledPane::~TitledPane() {
    WinDestroyWindow(container_);
    WinDestroyWindow(title_);
    WinDestroyWindow(frame_);
}

void TitledPane::SetPaneProportions(LONG widthShare, LONG heightShare) {
    widthShare_ = widthShare;
    heightShare_ = heightShare;
}

void TitledPane::PlacePane(LONG reservedWidth, LONG reservedHeight) {
    SWP parent{};
    WinQueryWindowPos(parent_, &parent);
    LONG availableWidth = parent.cx - reservedWidth;
    LONG availableHeight = parent.cy - reservedHeight;
    LONG w = ScaledShare(availableWidth, widthShare_, referenceWidth_ - reservedWidth);
    LONG x = rightAligned_ ? availableWidth - w : 0;
    LONG heightShare = ScaledShare(availableHeight, heightShare_, referenceHeight_ - reservedHeight);
    LONG y = topAligned_ ? availableHeight - heightShare : 0;
    LONG h = availableHeight - y;
    MoveSizeShow(frame_, x, y, w, h);
    MoveSizeShow(container_, x + 1, y + 1, w - 2, h - 19);
    // The strip along the top inside the frame, whose top edge is y + h.
    MoveSizeShow(title_, x + 1, y + h - 18, w - 2, TitleHeight);
}

void TitledPane::SetTitleText(PCSZ text) { WinSetWindowText(title_, text); }

void TitledPane::SetTitleFont(PCSZ font) { WinSetPresParam(title_, PP_FONTNAMESIZE, strlen(font) + 1, (PVOID)font); }

void TitledPane::SetTitleColours(ULONG foreground, ULONG background) {
    // PM's RGB records are blue, green, red and a zero byte: the packed
    // value's bytes on this little-endian layout.
    WinSetPresParam(title_, PP_FOREGROUNDCOLOR, sizeof foreground, &foreground);
    WinSetPresParam(title_, PP_BACKGROUNDCOLOR, sizeof background, &background);
}
