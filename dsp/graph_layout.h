#pragma once

#include <cstdint>

#include "dsp/graph_plot_data.h"

// The layouts of the EQ graphs (137 frequencies over a dB grid; size 0 "x1",
// 1 "x1.5", 2 "Ex"; any other size is laid out as 0) and of the band-split
// graphs. Each fills the lines, counts, first data line and zero line.
void FillEQGraphLayout(int size, GraphPlotData& layout);
void FillQMFGraphLayout(GraphPlotData& layout);
// The axis template of the two-way view windows: the size-0 EQ frequency lines
// without the axis line 0, and 20 lines of 2 dB, 17 pixels apart, labelled -18
// to 20.
void FillTwoWayGraphLayout(GraphPlotData& layout);
