#pragma once

#include <functional>

#include "dsp/graph_canvas.h"
#include "dsp/graph_style.h"

class QEvent;
class QFont;
class QMouseEvent;
class QPainter;
class QWidget;

// The plot painter's drawing surface on a QPainter, drawing without
// antialiasing so that pixels land where GDI would put them.
class CQtGraphCanvas : public IGraphCanvas {
public:
    CQtGraphCanvas(QPainter& painter, const GraphPenTable& pens);

    void FillRect(const GraphRect& rc, GraphColor color) override;
    void DrawLine(int pen, int x1, int y1, int x2, int y2) override;
    void DrawEllipse(int pen, const GraphRect& bounds) override;
    void FillEllipse(const GraphRect& bounds, GraphColor color) override;
    void DrawText(const std::string& text, const GraphRect& rc, GraphTextAlign align, GraphColor background) override;

private:
    void SelectPen(int pen);

    QPainter& m_painter;
    const GraphPenTable& m_pens;
};

// The graph windows' font: GDI's "Tahoma" of 13 pixels cell height.
QFont GraphFont();

// Paints the whole client area of a graph window into a buffer with the graph
// font and copies it to the window, as the Windows graphs drew off screen.
void PaintGraphBuffered(QWidget* window, const GraphPenTable& pens,
                        const std::function<void(IGraphCanvas& canvas, const GraphRect& client)>& paint);

// The events a graph window handles itself: paint, the mouse, and a close
// request, which it refuses (a tool window of its owner: only the owner ends it,
// with DestroyWindow). False for every other event.
bool HandleGraphWindowEvent(QEvent* event, const std::function<void()>& paint,
                            const std::function<void(const QMouseEvent&)>& mouse);
