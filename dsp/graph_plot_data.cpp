/*
 * Empties the plot model, takes over a caller's grid layout and locates the zero line that curve
 * and marker heights are measured from.
 */
#include "dsp/graph_plot_data.h"

#include <algorithm>

GraphPlotData::GraphPlotData()
{
    Reset();
}

// Lines, counts and the selected marker are left as they are.
void GraphPlotData::Reset()
{
    pens = MakeGraphPens();
    for (auto& curve : curves)
        curve.fill(kGraphNoValue);
    markers.fill(GraphMarker{});
}

void GraphPlotData::CopyLayout(const GraphPlotData& layout)
{
    // The clamp keeps both copies inside the arrays; entries past the new count keep their old
    // contents.
    xLineCount = std::min<uint16_t>(layout.xLineCount, kGraphMaxLines);
    yLineCount = std::min<uint16_t>(layout.yLineCount, kGraphMaxLines);
    std::copy_n(layout.xLines.begin(), xLineCount, xLines.begin());
    std::copy_n(layout.yLines.begin(), yLineCount, yLines.begin());
    firstDataLine = layout.firstDataLine;
    zeroLine = layout.zeroLine;
    selectedMarker = kGraphNoSelection;
}

void GraphPlotData::ClearCurve(int k)
{
    if (k >= 0 && k < kGraphCurveCount)
        curves[static_cast<size_t>(k)].fill(kGraphNoValue);
}

bool GraphPlotData::ZeroPosition(int64_t& zero) const
{
    // With no y lines this fails for every zeroLine, and zero stays unwritten.
    if (zeroLine >= yLineCount)
        return false;
    zero = yLines[zeroLine].position;
    return true;
}
