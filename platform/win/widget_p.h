// Inside the window core: the Qt side of windows, one widget for each
// window with a visible parent. Not for the program.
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

// The Qt parent for a new child of window w (the frame's inside for frames).
QWidget* CoreParentWidget(CoreWindow* w);
void CoreAttachWidget(CoreWindow* w, QWidget* widget);
CoreWindow* CoreWindowOfWidget(const QWidget* widget);
// Places w's widget from its PM position (y up).
void CorePlaceWidget(CoreWindow* w);

// Makes the generic widget of a new window with a visible parent.
void CoreMakeGenericWidget(CoreWindow* w);
// Drops the window's widget when the window is destroyed.
void CoreForgetWidget(CoreWindow* w);
// The window text changed: top-level widgets show it as their title.
void CoreTextChanged(CoreWindow* w);
// The frame's top-level widget was resized or moved by the desktop.
void CoreTopLevelGeometryChanged(CoreWindow* w);
// Restacks the widgets of w's parent after a z-order change.
void CoreApplyZOrder(CoreWindow* w);
