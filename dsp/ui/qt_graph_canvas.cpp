#include "dsp/ui/qt_graph_canvas.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/ui/qt_font_family.h"
#include "platform/ui/qt_squeezed_text.h"

namespace {

QColor ToQColor(GraphColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

Qt::PenStyle ToQtStyle(GraphPenStyle style)
{
    switch (style) {
    case GraphPenStyle::kDash:
        return Qt::DashLine;
    case GraphPenStyle::kDot:
        return Qt::DotLine;
    case GraphPenStyle::kDashDot:
        return Qt::DashDotLine;
    case GraphPenStyle::kSolid:
        break;
    }
    return Qt::SolidLine;
}

// Cuts a line to the rectangle (Liang-Barsky); false when nothing of it is inside.
bool ClipToRect(double& x1, double& y1, double& x2, double& y2, double left, double top, double right, double bottom)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double nx1 = x1 + t0 * dx;
    const double ny1 = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = nx1;
    y1 = ny1;
    return true;
}

}  // namespace

CQtGraphCanvas::CQtGraphCanvas(QPainter& painter, const GraphPenTable& pens) : m_painter(painter), m_pens(pens)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
}

void CQtGraphCanvas::SelectPen(int pen)
{
    const GraphPen& p = m_pens[static_cast<size_t>(std::clamp(pen, 0, kGraphPenCount - 1))];
    QPen qpen(ToQColor(p.color));
    qpen.setWidth(p.width);
    qpen.setStyle(ToQtStyle(p.style));
    // GDI's wide pens have round ends; thin ones end on their last pixel.
    qpen.setCapStyle(p.width > 1 ? Qt::RoundCap : Qt::FlatCap);
    m_painter.setPen(qpen);
}

void CQtGraphCanvas::FillRect(const GraphRect& rc, GraphColor color)
{
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    m_painter.fillRect(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), ToQColor(color));
}

void CQtGraphCanvas::DrawLine(int pen, int x1, int y1, int x2, int y2)
{
    SelectPen(pen);
    // Curve ends may lie some 2^31 pixels away; the raster engine's fixed-point
    // arithmetic does not take such values, so far ends are cut to just outside
    // the device first. What shows on the device stays the same.
    constexpr int kSafe = 1 << 15;
    const auto far = [](int v) { return v < -kSafe || v > kSafe; };
    if (!far(x1) && !far(y1) && !far(x2) && !far(y2)) {
        m_painter.drawLine(x1, y1, x2, y2);
        return;
    }
    const QRect device = m_painter.viewport().adjusted(-8, -8, 8, 8);
    double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
    if (ClipToRect(fx1, fy1, fx2, fy2, device.left(), device.top(), device.right(), device.bottom()))
        m_painter.drawLine(QLineF(fx1, fy1, fx2, fy2));
}

void CQtGraphCanvas::DrawEllipse(int pen, const GraphRect& bounds)
{
    SelectPen(pen);
    m_painter.setBrush(Qt::white);
    // A pen-drawn QRect covers one pixel more than its size; GDI's right and bottom lie outside.
    m_painter.drawEllipse(QRect(bounds.left, bounds.top, bounds.right - bounds.left - 1, bounds.bottom - bounds.top - 1));
}

void CQtGraphCanvas::FillEllipse(const GraphRect& bounds, GraphColor color)
{
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ToQColor(color));
    m_painter.drawEllipse(QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top));
}

void CQtGraphCanvas::DrawText(const std::string& text, const GraphRect& rc, GraphTextAlign align, GraphColor background)
{
    const QRect box(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    if (!box.isValid())
        return;
    const int flags = Qt::AlignTop | Qt::TextSingleLine |
                      (align == GraphTextAlign::kCenter ? Qt::AlignHCenter : Qt::AlignRight);
    const QString qtext = QString::fromStdString(text);
    m_painter.save();
    m_painter.setClipRect(box);
    // A label wider than its box keeps its sign and digits, squeezed into the box.
    const QRectF target = SqueezeTextInto(m_painter, QRectF(box), qtext);
    const QRect extent = m_painter.fontMetrics().boundingRect(target.toAlignedRect(), flags, qtext);
    m_painter.fillRect(extent, ToQColor(background));
    m_painter.setPen(Qt::black);
    m_painter.drawText(target, flags, qtext);
    m_painter.restore();
}

QFont GraphFont()
{
    // GDI's "Tahoma", 13 pixels of cell height, is about 11 pixels of em height.
    QFont font(InstalledFontFamily("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    return font;
}

void PaintGraphBuffered(QWidget* window, const GraphPenTable& pens,
                        const std::function<void(IGraphCanvas& canvas, const GraphRect& client)>& paint)
{
    const qreal ratio = window->devicePixelRatioF();
    QImage buffer(window->size() * ratio, QImage::Format_RGB32);
    buffer.setDevicePixelRatio(ratio);
    buffer.fill(Qt::white);
    {
        QPainter bufferPainter(&buffer);
        bufferPainter.setFont(GraphFont());
        CQtGraphCanvas canvas(bufferPainter, pens);
        paint(canvas, {0, 0, window->width(), window->height()});
    }
    QPainter painter(window);
    painter.drawImage(0, 0, buffer);
}

bool HandleGraphWindowEvent(QEvent* event, const std::function<void()>& paint,
                            const std::function<void(const QMouseEvent&)>& mouse)
{
    switch (event->type()) {
    case QEvent::Paint:
        paint();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        mouse(*static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::Close:
        event->ignore();
        return true;
    default:
        return false;
    }
}
