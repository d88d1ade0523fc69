// Inside drag and drop: Qt's drag events over this copy's windows as DM_*
// messages to the window under the pointer. Not for the program.
#pragma once

class QEvent;
class QWidget;

// The window core's drag handler (qtevents_p.h).
bool DrgHandleDragEvent(QWidget* widget, QEvent* event);
