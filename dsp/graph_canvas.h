#pragma once

#include <string>

#include "dsp/graph_style.h"

// A rectangle as Windows has it: right and bottom lie just outside.
struct GraphRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum class GraphTextAlign { kCenter, kRight };

// What the plot painter needs of a drawing surface. Pens are the model's pens
// 0-20; coordinates are client pixels.
class IGraphCanvas {
public:
    virtual ~IGraphCanvas() = default;
    virtual void FillRect(const GraphRect& rc, GraphColor color) = 0;
    virtual void DrawLine(int pen, int x1, int y1, int x2, int y2) = 0;
    // Outline in the pen, filled white.
    virtual void DrawEllipse(int pen, const GraphRect& bounds) = 0;
    virtual void FillEllipse(const GraphRect& bounds, GraphColor color) = 0;
    // One line of black text at the top of rc, aligned horizontally, on an
    // opaque background of the given colour, clipped to rc.
    virtual void DrawText(const std::string& text, const GraphRect& rc, GraphTextAlign align, GraphColor background) = 0;
};
