#pragma once

#include "dsp/graph_canvas.h"
#include "dsp/graph_style.h"

class QPainter;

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
