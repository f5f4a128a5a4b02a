#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dsp/graph_style.h"

constexpr int kGraphMaxLines = 500;
constexpr int kGraphCurveCount = 16;
constexpr int kGraphMaxPoints = 500;
constexpr int kGraphMaxMarkers = 500;
// "No value" of a curve point or a marker coordinate.
constexpr int32_t kGraphNoValue = INT32_MIN;
// Selected-marker value meaning "none".
constexpr uint16_t kGraphNoSelection = 0x8000;

// One grid line: x of a vertical line or y of a horizontal one (client pixels),
// the pen it is drawn with (-1: not drawn) and the label drawn at it.
struct GraphLine {
    uint16_t position = 0;
    int32_t penKind = -1;
    std::string label;
};

struct GraphMarker {
    int32_t x = kGraphNoValue;
    int32_t y = kGraphNoValue;  // pixels above the zero line
    bool IsSet() const { return x != kGraphNoValue && y != kGraphNoValue; }
};

// The plot model of a graph window. Owners write curves, markers and the
// selected marker straight into it and then ask the window to redraw. A layout
// built by a caller has the same shape; only its lines, counts, first data line
// and zero line are taken from it.
struct GraphPlotData {
    GraphPenTable pens = MakeGraphPens();
    uint16_t xLineCount = 0;
    uint16_t yLineCount = 0;
    std::array<GraphLine, kGraphMaxLines> xLines;
    std::array<GraphLine, kGraphMaxLines> yLines;
    uint16_t firstDataLine = 0;        // x line at which point 0 of every curve lies
    uint16_t selectedMarker = kGraphNoSelection;
    uint16_t zeroLine = 0;             // y line of value 0
    // Pixels above the zero line; kGraphNoValue = no value.
    std::array<std::array<int32_t, kGraphMaxPoints>, kGraphCurveCount> curves;
    std::array<GraphMarker, kGraphMaxMarkers> markers;

    GraphPlotData();

    // Every curve point and marker to "no value", pens to their defaults.
    void Reset();
    // Takes the line counts (at most kGraphMaxLines each), the lines, the first
    // data line and the zero line of the layout; unselects the marker.
    void CopyLayout(const GraphPlotData& layout);
    void ClearCurve(int k);

    // The zero line's y, or false when the zero line is not one of the lines in use.
    bool ZeroPosition(int64_t& zero) const;
};

// Plot background and the margin between client edge and plot rectangle.
struct GraphSettings {
    GraphColor background = 0xFFFFFF;
    int margin = 16;
};
