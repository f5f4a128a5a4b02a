#include "dsp/graph_layout.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "dsp/frequency_table.h"

namespace {

// One x line per graph frequency, after the axis line 0.
constexpr int kFrequencyLines = static_cast<int>(std::size(GraphFrequencyTable));

// x lines of the decade grid: 20..90, 200..900 and so on.
constexpr int kMinorLines[] = {1,  8,  13, 20, 23, 25, 27, 41,  48,  53,  60,  63,
                               65, 67, 81, 88, 93, 100, 103, 105, 107, 121, 128, 133};

std::string DecimalText(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void SetLine(GraphLine& line, int position, int pen, std::string label = {})
{
    line.position = static_cast<uint16_t>(position);
    line.penKind = pen;
    line.label = std::move(label);
}

// The frequency lines of the EQ graphs: line 0 the axis, line i graph frequency
// i - 1, the decade grid solid and labelled at 50, 100, 500, ... 50K.
void FillEQFrequencyLines(int size, GraphPlotData& layout)
{
    layout.xLineCount = kFrequencyLines + 1;
    SetLine(layout.xLines[0], 16, 0);
    for (int i = 1; i <= kFrequencyLines; ++i) {
        const int x = size == 0 ? static_cast<int>(80 + 5.75 * i) : 106 + 8 * i;
        SetLine(layout.xLines[static_cast<size_t>(i)], x, -1);
    }
    for (int i : kMinorLines)
        layout.xLines[static_cast<size_t>(i)].penKind = 1;
    const struct {
        int line;
        const char* label;
    } kDecades[] = {{17, "50"}, {29, "100"}, {57, "500"}, {69, "1K"}, {97, "5K"}, {109, "10K"}, {137, "50K"}};
    for (const auto& d : kDecades) {
        layout.xLines[static_cast<size_t>(d.line)].penKind = 1;
        layout.xLines[static_cast<size_t>(d.line)].label = d.label;
    }
    layout.firstDataLine = 1;
}

}  // namespace

void FillEQGraphLayout(int size, GraphPlotData& layout)
{
    if (size != 1 && size != 2)
        size = 0;
    FillEQFrequencyLines(size, layout);

    const int bottom = size == 0 ? 348 : 580;
    const int step = GetGraphGridStep(size);
    const int lowestDb = size == 2 ? -24 : -18;
    const int lineCount = size == 2 ? 26 : 18;
    layout.yLineCount = static_cast<uint16_t>(lineCount);
    SetLine(layout.yLines[0], bottom, 0);
    for (int j = 1; j < lineCount; ++j)
        SetLine(layout.yLines[static_cast<size_t>(j)], bottom - step * j, 3, DecimalText(lowestDb + 2 * (j - 1)));
    layout.zeroLine = static_cast<uint16_t>(1 + (0 - lowestDb) / 2);
}

void FillQMFGraphLayout(GraphPlotData& layout)
{
    layout.xLineCount = kFrequencyLines + 1;
    SetLine(layout.xLines[0], 16, 0);
    for (int i = 1; i <= kFrequencyLines; ++i)
        SetLine(layout.xLines[static_cast<size_t>(i)], 61 + 4 * i, -1);
    for (int i : kMinorLines)
        layout.xLines[static_cast<size_t>(i)].penKind = 3;
    const struct {
        int line;
        int pen;
        const char* label;
    } kDecades[] = {{17, 3, "50"}, {57, 3, "500"}, {97, 3, "5k"},  {137, 3, "50k"},
                    {29, 1, "100"}, {69, 1, "1k"}, {109, 1, "10k"}};
    for (const auto& d : kDecades) {
        layout.xLines[static_cast<size_t>(d.line)].penKind = d.pen;
        layout.xLines[static_cast<size_t>(d.line)].label = d.label;
    }
    layout.firstDataLine = 1;

    // 22 pixels per 6 dB, from -66 dB at the bottom line to +6 dB.
    layout.yLineCount = 13;
    for (int j = 0; j < 13; ++j)
        SetLine(layout.yLines[static_cast<size_t>(j)], 290 - 22 * j, j == 0 ? 0 : 3, DecimalText(-66 + 6 * j));
    layout.zeroLine = 11;
}

void FillTwoWayGraphLayout(GraphPlotData& layout)
{
    FillEQFrequencyLines(0, layout);
    // The two-way plot has grid lines at the frequency points only: no axis line
    // down its left edge.
    layout.xLines[0].penKind = -1;
    // 17 pixels per 2 dB from -18 dB at the bottom line to +20 dB: 8.5 pixels
    // per dB, the windows' scale.
    constexpr int kLines = 20;
    layout.yLineCount = kLines;
    for (int j = 1; j <= kLines; ++j)
        SetLine(layout.yLines[static_cast<size_t>(j - 1)], 358 - 17 * j, 3, DecimalText(-18 + 2 * (j - 1)));
    layout.zeroLine = 9;  // j = 10, "0"
}
