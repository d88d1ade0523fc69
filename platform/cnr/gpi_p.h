// Inside the layer: lends a QPainter to the program's drawing calls as an
// HPS (pmgpi.h), for owner drawing. Not for the program.
#pragma once

#include "platform/pmgpi.h"

class QPainter;
class QColor;

// height: the paint device's height, to turn PM's upward y into Qt's.
// fore, back: the colours CLR_DEFAULT stands for in the foreground and
// background. The painter's font is the text font. The handle is valid until
// GpiReturnPainter.
HPS GpiLendPainter(QPainter* painter, int height, const QColor& fore, const QColor& back);
void GpiReturnPainter(HPS hps);
