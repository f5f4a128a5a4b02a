#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// Boxes sized for a Windows font's narrow digits are too narrow for the wider
// faces found here. Rather than lose the ends of a number, a text wider than its
// box is squeezed into it: the painter is scaled horizontally and the rectangle
// to draw the text into is returned, in the painter's new coordinates. A text
// that fits gets the box itself and an unchanged painter. The caller saves and
// restores the painter around the drawing.
QRectF SqueezeTextInto(QPainter& painter, const QRectF& box, const QString& text);
