/*
 * Turns a plot model into canvas calls and finds the marker under a point. Curve and marker values
 * are pixels above the zero line, so drawing or hitting them first needs ZeroPosition; when that
 * fails, only frame, grid and labels appear. Both window kinds share the frame, the grid and the
 * walk over curve segments, and differ in how they clip and in how they treat points without a
 * value. Coordinates stay in 64 bits until clipping or a nearness check has bounded them. The
 * model is only read here.
 */
#include "dsp/graph_painter.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Line pens come from the layout, and -1 means not drawn. Other values outside the pen table are
// dropped the same way, so the grid passes on pens 0-20 only.
bool IsPen(int32_t pen)
{
    return pen >= 0 && pen < kGraphPenCount;
}

// Marker shapes far outside any window are not drawn; this also keeps their
// corners inside int.
bool IsNearClient(const GraphRect& client, int64_t x, int64_t y)
{
    // The slack exceeds the largest marker radius, 5, so a marker whose centre is just outside the
    // client still shows the part that reaches in.
    constexpr int64_t kSlack = 16;
    return x >= client.left - kSlack && x <= client.right + kSlack && y >= client.top - kSlack &&
           y <= client.bottom + kSlack;
}

// Right and bottom are exclusive, so a symmetric shape needs after = before + 1: x = 100 with 3
// and 4 gives 97 to 104, which is 7 pixels centred on 100. The narrowing relies on callers having
// checked the centre with IsNearClient.
GraphRect Around(int64_t x, int64_t y, int before, int after)
{
    return {static_cast<int>(x - before), static_cast<int>(y - before), static_cast<int>(x + after),
            static_cast<int>(y + after)};
}

// A segment that starts right of the plot, or lies wholly at or below its
// bottom or at or above its top, is not drawn.
bool IsSegmentSkipped(const GraphRect& plot, int64_t x1, int64_t y1, int64_t y2)
{
    // y grows downward. A segment that passes has at least one end strictly above the bottom,
    // which ClipGraphSegment needs for its divisions. Only the start is tested against the right
    // edge, and x is not cut there.
    return x1 > plot.right || (y1 >= plot.bottom && y2 >= plot.bottom) || (y1 <= plot.top && y2 <= plot.top);
}

// Calls draw(k, x1, y1, x2, y2, value1, value2) for every segment of every
// curve whose point 0 has a value: point j lies on x line firstDataLine + j,
// and a segment needs the next line too.
template <class Draw>
void ForEachCurveSegment(const GraphPlotData& plot, int64_t zero, Draw&& draw)
{
    for (int k = 0; k < kGraphCurveCount; ++k) {
        const auto& curve = plot.curves[static_cast<size_t>(k)];
        // Point 0 decides for the whole curve: without a value there, later points are not drawn
        // even if they have one.
        if (curve[0] == kGraphNoValue)
            continue;
        for (int j = 0; j < kGraphMaxPoints - 1; ++j) {
            const int line = plot.firstDataLine + j;
            if (line + 1 >= plot.xLineCount)
                break;
            const int32_t v1 = curve[static_cast<size_t>(j)];
            const int32_t v2 = curve[static_cast<size_t>(j) + 1];
            // The subtraction is in 64 bits because kGraphNoValue is INT32_MIN; such a point lands
            // 2^31 pixels below the zero line instead of overflowing.
            draw(k, plot.xLines[static_cast<size_t>(line)].position, zero - v1,
                 plot.xLines[static_cast<size_t>(line) + 1].position, zero - v2, v1, v2);
        }
    }
}

}  // namespace

bool ClipGraphSegment(const GraphRect& plot, int64_t x1, int64_t y1, int64_t x2, int64_t y2, GraphSegment& out)
{
    if (IsSegmentSkipped(plot, x1, y1, y2))
        return false;
    // At most one end lies below the bottom now; move it onto the bottom edge.
    if (y1 > plot.bottom) {
        // The divisor is positive, as y2 lies above the bottom here. x1 must be computed before y1
        // is overwritten, or the interpolation would leave it where it was.
        x1 = x2 + (x1 - x2) * (plot.bottom - y2) / (y1 - y2);
        y1 = plot.bottom;
    } else if (y2 > plot.bottom) {
        // With bottom 348, the segment (100, 300) to (110, 400) ends at x = 100 + 10 * 48 / 100 =
        // 104, rounded toward x1 by the integer division.
        x2 = x1 + (x2 - x1) * (plot.bottom - y1) / (y2 - y1);
        y2 = plot.bottom;
    }
    out = {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)};
    return true;
}

int HitTestGraphMarker(const GraphPlotData& plot, int x, int y)
{
    int64_t zero = 0;
    // Marker heights have no screen position without a zero line, so nothing can be hit.
    if (!plot.ZeroPosition(zero))
        return -1;
    for (int i = 0; i < kGraphMaxMarkers; ++i) {
        const GraphMarker& m = plot.markers[static_cast<size_t>(i)];
        if (!m.IsSet())
            continue;
        // The hit area is a square, not a circle: for a marker at x = 100, clicks from 95 to 105
        // count. Where markers overlap, the lowest index wins.
        if (std::llabs(int64_t{x} - m.x) <= kGraphMarkerHitRadius &&
            std::llabs(int64_t{y} - (zero - m.y)) <= kGraphMarkerHitRadius)
            return i;
    }
    return -1;
}

void PaintGraphFrame(const GraphRect& client, const GraphRect& plotRect, GraphColor background, IGraphCanvas& canvas)
{
    canvas.FillRect(client, kGraphFrameColor);
    if (background != 0)
        canvas.FillRect(plotRect, background);
}

void PaintGraphLines(const GraphPlotData& plot, const GraphRect& plotRect, IGraphCanvas& canvas)
{
    for (int i = 0; i < plot.xLineCount; ++i) {
        const GraphLine& line = plot.xLines[static_cast<size_t>(i)];
        // The label does not depend on the pen, so a line that is not drawn can still be labelled.
        if (!line.label.empty())
            canvas.DrawText(line.label, {line.position - 50, plotRect.bottom, line.position + 50, plotRect.bottom + 20},
                            GraphTextAlign::kCenter, kGraphFrameColor);
        if (IsPen(line.penKind))
            canvas.DrawLine(line.penKind, line.position, plotRect.bottom, line.position, plotRect.top);
    }
    for (int j = 0; j < plot.yLineCount; ++j) {
        const GraphLine& line = plot.yLines[static_cast<size_t>(j)];
        if (!line.label.empty())
            canvas.DrawText(line.label, {0, line.position - 7, 15, line.position + 20}, GraphTextAlign::kRight,
                            kGraphFrameColor);
        if (IsPen(line.penKind))
            canvas.DrawLine(line.penKind, plotRect.left, line.position, plotRect.right, line.position);
    }
}

void PaintGraph(const GraphPlotData& plot, const GraphRect& client, const GraphRect& plotRect, GraphColor background,
                IGraphCanvas& canvas)
{
    // The order of the steps is the stacking order: grid and curves run over the marker outlines,
    // and the selection dot goes on last to stay visible.
    PaintGraphFrame(client, plotRect, background, canvas);

    int64_t zero = 0;
    const bool hasZero = plot.ZeroPosition(zero);

    if (hasZero) {
        for (int i = 0; i < kGraphMaxMarkers; ++i) {
            const GraphMarker& m = plot.markers[static_cast<size_t>(i)];
            // Computed before the IsSet test, which the 64-bit type allows even when m.y is
            // kGraphNoValue.
            const int64_t cy = zero - m.y;
            if (!m.IsSet() || !IsNearClient(client, m.x, cy))
                continue;
            const int radius = i == plot.selectedMarker ? 5 : 3;
            canvas.DrawEllipse(kGraphFirstCurvePen, Around(m.x, cy, radius, radius + 1));
        }
    }

    PaintGraphLines(plot, plotRect, canvas);

    if (!hasZero)
        return;

    // Points without a value are not filtered out here. A segment from a real point to a missing
    // one is clipped to a nearly vertical drop to the bottom edge, and one between two missing
    // points is skipped.
    ForEachCurveSegment(plot, zero, [&](int k, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int, int) {
        GraphSegment seg;
        if (ClipGraphSegment(plotRect, x1, y1, x2, y2, seg))
            canvas.DrawLine(kGraphFirstCurvePen + k, seg.x1, seg.y1, seg.x2, seg.y2);
    });

    // This bound also covers "none", since kGraphNoSelection (0x8000) is far above the last marker
    // index.
    if (plot.selectedMarker < kGraphMaxMarkers) {
        const GraphMarker& m = plot.markers[plot.selectedMarker];
        const int64_t cy = zero - m.y;
        if (m.IsSet() && IsNearClient(client, m.x, cy))
            canvas.FillEllipse(Around(m.x, cy, 3, 5), kGraphSelectionColor);
    }
}

bool ClipTwoWaySegment(const GraphRect& plot, int64_t x1, int64_t y1, int64_t x2, int64_t y2, GraphSegment& out)
{
    if (IsSegmentSkipped(plot, x1, y1, y2))
        return false;
    // Only y is clamped, so the slope changes: with bottom 348, (100, 300) to (110, 400) becomes
    // (100, 300) to (110, 348), where ClipGraphSegment would end it at x = 104.
    out = {static_cast<int>(x1), static_cast<int>(std::min<int64_t>(y1, plot.bottom)), static_cast<int>(x2),
           static_cast<int>(std::min<int64_t>(y2, plot.bottom))};
    return true;
}

void PaintTwoWayGraph(const GraphPlotData& plot, const std::array<int, kGraphCurveCount>& visible,
                      const GraphRect& client, const GraphRect& plotRect, GraphColor background, bool phaseLabels,
                      IGraphCanvas& canvas)
{
    PaintGraphFrame(client, plotRect, background, canvas);
    PaintGraphLines(plot, plotRect, canvas);
    if (phaseLabels) {
        // Tens of degrees: the label -18 reads -180 degrees on the right.
        for (int j = 0; j < plot.yLineCount; ++j) {
            const GraphLine& line = plot.yLines[static_cast<size_t>(j)];
            if (!line.label.empty())
                canvas.DrawText(line.label + "0\u00B0",
                                {plotRect.right - 1, line.position - 7, plotRect.right + 25, line.position + 20},
                                GraphTextAlign::kRight, kGraphFrameColor);
        }
    }
    int64_t zero = 0;
    if (!plot.ZeroPosition(zero))
        return;
    // One missing point removes the segments on both sides of it: a gap at point 5 drops 4-5 and
    // 5-6, and drawing resumes at 6.
    ForEachCurveSegment(plot, zero, [&](int k, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t v1, int32_t v2) {
        // A point without a value (a response that is not defined there) breaks the curve.
        if (!visible[static_cast<size_t>(k)] || v1 == kGraphNoValue || v2 == kGraphNoValue)
            return;
        GraphSegment seg;
        if (ClipTwoWaySegment(plotRect, x1, y1, x2, y2, seg))
            canvas.DrawLine(kGraphFirstCurvePen + k, seg.x1, seg.y1, seg.x2, seg.y2);
    });
}
