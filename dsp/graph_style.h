#pragma once

#include <array>
#include <cstdint>

// Colours are Windows COLORREF values: 0x00BBGGRR (0x0000FF is red).
using GraphColor = uint32_t;

enum class GraphPenStyle { kSolid, kDash, kDot, kDashDot };

struct GraphPen {
    GraphPenStyle style = GraphPenStyle::kSolid;
    int width = 1;
    GraphColor color = 0;
};

constexpr int kGraphPenCount = 21;
// Pen 5 + k draws curve k; markers use pen 5 as well.
constexpr int kGraphFirstCurvePen = 5;

using GraphPenTable = std::array<GraphPen, kGraphPenCount>;

// Colour of curve k (0-15); black for any other k.
GraphColor GetBandColor(int k);

// Pixels per 2 dB of an EQ graph of the given size index.
int GetGraphGridStep(int size);

// Pen 0: solid 2 px black; pens 1-4: solid, dash, dot, dash-dot 1 px black;
// pens 5-20: solid 1 px in the 16 band colours.
GraphPenTable MakeGraphPens();
