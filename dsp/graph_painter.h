#pragma once

#include <array>
#include <cstdint>

#include "dsp/graph_canvas.h"
#include "dsp/graph_plot_data.h"

constexpr GraphColor kGraphFrameColor = 0xF0F0F0;
constexpr GraphColor kGraphSelectionColor = 0x0000FF;
// How far from a marker's centre a click still picks it.
constexpr int kGraphMarkerHitRadius = 5;

struct GraphSegment {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

// Decides whether a curve segment is drawn and where. Skipped: a start right of
// the plot, both ends at or below the bottom, both at or above the top. An end
// below the bottom is moved along the segment onto it (integer interpolation);
// the top is not cut. Ends are in 64 bits: a "no value" point lies 2^31 below.
bool ClipGraphSegment(const GraphRect& plot, int64_t x1, int64_t y1, int64_t x2, int64_t y2, GraphSegment& out);

// Index of the first set marker within kGraphMarkerHitRadius of (x, y) on both
// axes, or -1.
int HitTestGraphMarker(const GraphPlotData& plot, int x, int y);

// The client area in the frame colour, the plot rectangle in the background
// (unless it is 0).
void PaintGraphFrame(const GraphRect& client, const GraphRect& plotRect, GraphColor background, IGraphCanvas& canvas);
// The grid lines with their labels: x labels below the plot, y labels left of it.
void PaintGraphLines(const GraphPlotData& plot, const GraphRect& plotRect, IGraphCanvas& canvas);

// Draws frame, plot background, markers, grid lines with labels, curves and the
// selected marker's highlight, in that order.
void PaintGraph(const GraphPlotData& plot, const GraphRect& client, const GraphRect& plotRect, GraphColor background,
                IGraphCanvas& canvas);

// The two-way windows' clipping: skipped as ClipGraphSegment skips; an end below
// the bottom is moved straight up onto it, at its own x; the top is not cut.
bool ClipTwoWaySegment(const GraphRect& plot, int64_t x1, int64_t y1, int64_t x2, int64_t y2, GraphSegment& out);

// A two-way window: frame, grid lines with labels (with phaseLabels also each y
// label as tens of degrees right of the plot, "<label>0°"), then the curves whose
// visibility entry is set, clipped by ClipTwoWaySegment. No markers. A point
// without a value breaks its curve.
void PaintTwoWayGraph(const GraphPlotData& plot, const std::array<int, kGraphCurveCount>& visible,
                      const GraphRect& client, const GraphRect& plotRect, GraphColor background, bool phaseLabels,
                      IGraphCanvas& canvas);
