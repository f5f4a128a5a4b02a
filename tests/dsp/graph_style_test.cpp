/*
 * Checks the colours, grid steps and pens that the graph is drawn with. The tests meet in the pen
 * table, where pen 5 + k must have the colour GetBandColor gives for curve k.
 */
#include <gtest/gtest.h>

#include "dsp/graph_style.h"

TEST(GraphStyle, BandColoursAreBgrAndBlackOutsideTheSixteen)
{
    // COLORREF 0x00BBGGRR: curve 0 is red, curve 4 blue, curve 3 green.
    const struct {
        int k;
        GraphColor color;
    } cases[] = {{0, 0x0000FF},  {1, 0x00A5FF},  {2, 0x008080},  {3, 0x00FF00}, {4, 0xFF0000}, {5, 0x500000},
                 {6, 0x800080},  {7, 0x908070},  {8, 0x008000},  {9, 0xA09E5F}, {10, 0x2A2AA5}, {11, 0x008000},
                 {12, 0x008000}, {13, 0x008000}, {14, 0xFFFF00}, {15, 0xFF00FF}, {-1, 0},        {16, 0},
                 {1000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetBandColor(c.k), c.color) << "k = " << c.k;
}

// Sizes 1 and 2 have steps of their own; others, including negative ones and 255, fall back to the
// 19 of size 0.
TEST(GraphStyle, GridStepPerSize)
{
    const struct {
        int size;
        int step;
    } cases[] = {{0, 19}, {1, 32}, {2, 22}, {3, 19}, {-1, 19}, {255, 19}};
    for (const auto& c : cases)
        EXPECT_EQ(GetGraphGridStep(c.size), c.step) << "size = " << c.size;
}

TEST(GraphStyle, PenTable)
{
    const GraphPenTable pens = MakeGraphPens();
    const GraphPenStyle gridStyles[5] = {GraphPenStyle::kSolid, GraphPenStyle::kSolid, GraphPenStyle::kDash,
                                         GraphPenStyle::kDot, GraphPenStyle::kDashDot};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pens[i].style, gridStyles[i]) << "pen " << i;
        // Pen 0 alone is two pixels wide; it draws the left and bottom axis lines in the EQ
        // layout.
        EXPECT_EQ(pens[i].width, i == 0 ? 2 : 1) << "pen " << i;
        EXPECT_EQ(pens[i].color, 0u) << "pen " << i;
    }
    // Curve pens follow the five grid pens, so the table index is the curve number plus 5.
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(pens[5 + k].style, GraphPenStyle::kSolid);
        EXPECT_EQ(pens[5 + k].width, 1);
        EXPECT_EQ(pens[5 + k].color, GetBandColor(k)) << "curve " << k;
    }
}
