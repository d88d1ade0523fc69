// The toolbar's icons: the buttons whose usual images are light grey in the
// common theme, and read as disabled, show images in colour.
#include "platform/pmwin.h"
#include "platform/win/pointer_p.h"
#include "resources/dvIDs.h"
#include "tests/support/sandbox.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

extern const char dvResourceScript[];

namespace {

// The mean saturation of the opaque pixels of an icon at toolbar size.
double Saturation(const QIcon& icon) {
    const QImage image = icon.pixmap(24).toImage().convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int pixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = QColor::fromRgba(image.pixel(x, y));
            if (colour.alpha() < 128) continue;
            sum += colour.hsvSaturationF();
            ++pixels;
        }
    return pixels ? sum / pixels : 0;
}

TEST(ToolbarIcons, CopyAttributesUnmarkAndCompressAreInColour) {
    Sandbox box("C");
    HAB hab = WinInitialize(0);
    ASSERT_EQ(PlatformLoadResources(dvResourceScript), 0u);
    const struct {
        const char* button;
        ULONG pointer;
    } buttons[] = {{"Copy", IDP_TOOLBAR_FIRST + 2},
                   {"Attributes", IDP_TOOLBAR_FIRST + 5},
                   {"UnMark", IDP_TOOLBAR_FIRST + 7},
                   {"Compress", IDP_TOOLBAR_FIRST + 8}};
    for (const auto& b : buttons) {
        const QIcon icon = CoreIconOf(WinLoadPointer(HWND_DESKTOP, 0, b.pointer));
        ASSERT_FALSE(icon.isNull()) << b.button;
        EXPECT_GT(Saturation(icon), 0.2) << b.button << " (" << icon.name().toStdString() << ") is nearly grey";
    }
    WinTerminate(hab);
}

} // namespace
