// Inside the window core: the Qt side of windows. Not for the program.
#pragma once

#include "platform/win/window_p.h"

#include <QWidget>

// The widget of a window whose class shows nothing of its own: it fills its
// background from the presentation parameters and hands input to the core.
class CoreGenericWidget : public QWidget {
public:
    explicit CoreGenericWidget(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override;
};

// Makes the generic widget of a new window with a visible parent.
void CoreMakeGenericWidget(CoreWindow* w);
// Drops the window's widget when the window is destroyed.
void CoreForgetWidget(CoreWindow* w);
// The window text changed: top-level widgets show it as their title.
void CoreTextChanged(CoreWindow* w);
// Applies the window's own font and colours to its widget.
void CoreApplyPresParams(CoreWindow* w);
// The frame's top-level widget was resized or moved by the desktop.
void CoreTopLevelGeometryChanged(CoreWindow* w);
// Restacks the widgets of w's parent after a z-order change.
void CoreApplyZOrder(CoreWindow* w);
// Installs the event filter that turns Qt input into messages.
void CoreInstallEventFilter(QWidget* widget);
// A Qt focus change into the widget of window hwnd (0: out of the program).
void CoreFocusFromQt(HWND hwnd);
