/*
 * Supplies the fixed looks of a graph: curve colours, grid spacing and the pen table built from
 * them.
 */
#include "dsp/graph_style.h"

GraphColor GetBandColor(int k)
{
    static constexpr GraphColor kColors[16] = {
        0x0000FF, 0x00A5FF, 0x008080, 0x00FF00, 0xFF0000, 0x500000, 0x800080, 0x908070,
        0x008000, 0xA09E5F, 0x2A2AA5, 0x008000, 0x008000, 0x008000, 0xFFFF00, 0xFF00FF,
    };
    if (k < 0 || k >= 16)
        return 0;
    return kColors[k];
}

int GetGraphGridStep(int size)
{
    // Curve pixels must use the same step as the grid to line up with it: at 19, 6 dB is 57
    // pixels.
    switch (size) {
    case 1:
        return 32;
    case 2:
        return 22;
    default:
        return 19;
    }
}

GraphPenTable MakeGraphPens()
{
    GraphPenTable pens{};
    pens[0] = {GraphPenStyle::kSolid, 2, 0};
    pens[1] = {GraphPenStyle::kSolid, 1, 0};
    pens[2] = {GraphPenStyle::kDash, 1, 0};
    pens[3] = {GraphPenStyle::kDot, 1, 0};
    pens[4] = {GraphPenStyle::kDashDot, 1, 0};
    // k = 15 fills pen 20, the table's last entry.
    for (int k = 0; k < 16; ++k)
        pens[kGraphFirstCurvePen + k] = {GraphPenStyle::kSolid, 1, GetBandColor(k)};
    return pens;
}
