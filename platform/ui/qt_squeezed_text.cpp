#include "platform/ui/qt_squeezed_text.h"

#include <QFontMetricsF>
#include <QPainter>

QRectF SqueezeTextInto(QPainter& painter, const QRectF& box, const QString& text)
{
    const qreal width = QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(text);
    if (width <= box.width() || box.width() <= 0)
        return box;
    painter.translate(box.left(), 0);
    painter.scale(box.width() / width, 1.0);
    return QRectF(0, box.top(), width, box.height());
}
