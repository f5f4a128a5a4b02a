/*
 * Checks segment clipping, marker hit testing and the drawing done by PaintGraph. Painting goes to
 * a RecordingCanvas that stores each draw call in order, so tests can filter by kind and pen,
 * compare exact coordinates and check what is drawn over what. Curve and marker values are pixels
 * above the zero line, which makes their screen y equal to kZero minus the value. Curve k is drawn
 * with pen 5 + k. Tests that need real geometry start from the size 0 EQ layout.
 */
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/graph_layout.h"
#include "dsp/graph_painter.h"

namespace {

// One recorded draw call of whichever kind. Fields that a kind does not use hold fillers, such as
// pen -1 for fills and text.
struct Call {
    enum Kind { kFillRect, kLine, kEllipse, kFillEllipse, kText } kind;
    int pen = -1;
    GraphRect rc;  // rectangle, or the line's ends as (x1, y1, x2, y2)
    // For text this is the background colour passed to DrawText.
    GraphColor color = 0;
    std::string text;
    GraphTextAlign align = GraphTextAlign::kCenter;
};

class RecordingCanvas : public IGraphCanvas {
public:
    void FillRect(const GraphRect& rc, GraphColor color) override { calls.push_back({Call::kFillRect, -1, rc, color, {}, {}}); }
    void DrawLine(int pen, int x1, int y1, int x2, int y2) override
    {
        calls.push_back({Call::kLine, pen, {x1, y1, x2, y2}, 0, {}, {}});
    }
    void DrawEllipse(int pen, const GraphRect& bounds) override { calls.push_back({Call::kEllipse, pen, bounds, 0, {}, {}}); }
    void FillEllipse(const GraphRect& bounds, GraphColor color) override
    {
        calls.push_back({Call::kFillEllipse, -1, bounds, color, {}, {}});
    }
    void DrawText(const std::string& text, const GraphRect& rc, GraphTextAlign align, GraphColor background) override
    {
        calls.push_back({Call::kText, -1, rc, background, text, align});
    }

    // Returns the matching calls in drawing order. A pen of -2 accepts every pen; -1 could not
    // serve for that, because it is the value stored for calls without a pen.
    std::vector<Call> Of(Call::Kind kind, int pen = -2) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.kind == kind && (pen == -2 || c.pen == pen))
                out.push_back(c);
        return out;
    }
    std::vector<Call> calls;
};

// For recorded lines this compares the end points in order, so the same line drawn from the other
// end does not match.
bool SameRect(const GraphRect& a, const GraphRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The size-0 EQ graph in its 896 x 370 window: plot (16, 16)-(880, 354), zero at y 158.
constexpr GraphRect kClient{0, 0, 896, 370};
constexpr GraphRect kPlot{16, 16, 880, 354};
constexpr int kZero = 348 - 19 * 10;

std::unique_ptr<GraphPlotData> EqPlot()
{
    auto plot = std::make_unique<GraphPlotData>();
    FillEQGraphLayout(0, *plot);
    return plot;
}

int XOfLine(int i)
{
    return (8000 + 575 * i) / 100;
}

}  // namespace

TEST(GraphClip, SegmentRules)
{
    // The subtraction has to be done in 64 bits: 158 + 2^31 does not fit in an int.
    const int64_t noValueY = int64_t{kZero} - INT32_MIN;  // a "no value" point, 2^31 below the zero line
    // The rows fix these rules: a segment is dropped when it starts right of the plot, or when
    // both ends are on or past the same horizontal edge. Otherwise only the bottom edge cuts it,
    // and an end beyond the right edge or the top is passed on unchanged.
    const struct {
        const char* name;
        int64_t x1, y1, x2, y2;
        bool drawn;
        GraphSegment out;
    } cases[] = {
        {"inside", 100, 100, 110, 200, true, {100, 100, 110, 200}},
        {"start on the right edge", 880, 100, 885, 120, true, {880, 100, 885, 120}},
        {"start right of the plot", 881, 100, 885, 120, false, {}},
        {"both ends on the bottom", 100, 354, 110, 354, false, {}},
        {"both ends below", 100, 400, 110, 360, false, {}},
        {"both ends on the top", 100, 16, 110, 16, false, {}},
        {"both ends above", 100, -5, 110, 10, false, {}},
        {"one end on the bottom", 100, 354, 110, 300, true, {100, 354, 110, 300}},
        // 100 + 10 * (354 - 254) / (454 - 254) = 105
        {"end crosses the bottom", 100, 254, 110, 454, true, {100, 254, 105, 354}},
        {"start crosses the bottom", 100, 454, 110, 254, true, {105, 354, 110, 254}},
        // 100 + 3 * 54 / 100 = 101.62, and 103 - 3 * 54 / 100 = 101.38: both truncate toward zero
        {"cut truncates", 100, 300, 103, 400, true, {100, 300, 101, 354}},
        {"cut truncates backwards", 103, 300, 100, 400, true, {103, 300, 102, 354}},
        {"top is not cut", 100, 100, 110, -500, true, {100, 100, 110, -500}},
        // 100 + 10 * 454 / 554 = 108.19
        {"from above the top to below the bottom", 100, -100, 110, 454, true, {100, -100, 108, 354}},
        // 10 * (354 - 200) / (2^31 + 158 - 200) is 0: straight down onto the bottom edge
        {"into a no-value point", 100, 200, 110, noValueY, true, {100, 200, 100, 354}},
        {"out of a no-value point", 100, noValueY, 110, 200, true, {110, 354, 110, 200}},
    };
    for (const auto& c : cases) {
        // Filled with -1, so a segment reported as drawn but left unwritten fails the comparison.
        GraphSegment seg{-1, -1, -1, -1};
        const bool drawn = ClipGraphSegment(kPlot, c.x1, c.y1, c.x2, c.y2, seg);
        EXPECT_EQ(drawn, c.drawn) << c.name;
        // The end points are compared only for drawn segments; what a rejected one leaves in seg
        // is not laid down here.
        if (drawn && c.drawn) {
            EXPECT_EQ(seg.x1, c.out.x1) << c.name;
            EXPECT_EQ(seg.y1, c.out.y1) << c.name;
            EXPECT_EQ(seg.x2, c.out.x2) << c.name;
            EXPECT_EQ(seg.y2, c.out.y2) << c.name;
        }
    }
}

// The reach is a square, not a circle: (95, 113) is 5 left of and 5 below marker 0, about 7 pixels
// away in a straight line, and still hits.
TEST(GraphHitTest, MarkersWithinFivePixels)
{
    auto plot = EqPlot();
    plot->markers[0] = {100, 50};            // centre (100, 108)
    plot->markers[1] = {103, 52};            // centre (103, 106)
    plot->markers[2] = {300, kGraphNoValue}; // x set, y not: no marker
    plot->markers[3] = {kGraphNoValue, 0};
    // A marker at a high index after a long run of unset ones shows that the search does not stop
    // at the first gap.
    plot->markers[499] = {600, -100};        // centre (600, 258)
    const struct {
        int x, y;
        int hit;
    } cases[] = {
        {101, 108, 0},   // within 5 of both: the lower index wins
        {103, 106, 0},
        {105, 103, 0},   // exactly 5 away on both axes
        {95, 113, 0},
        {94, 108, -1},   // 6 left of marker 0, 9 left of marker 1
        {108, 106, 1},   // 8 right of marker 0, 5 right of marker 1
        {106, 101, 1},   // 7 above marker 0
        {300, kZero, -1},
        {300, 100, -1},
        {600, 258, 499},
        {600, 264, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTestGraphMarker(*plot, c.x, c.y), c.hit) << "(" << c.x << ", " << c.y << ")";

    // An index equal to the count is one past the last line, so ZeroPosition fails and a point
    // that hit marker 0 above now hits nothing.
    plot->zeroLine = plot->yLineCount;  // no zero line, no marker position
    EXPECT_EQ(HitTestGraphMarker(*plot, 101, 108), -1);
}

TEST(GraphPaint, FrameThenPlotBackground)
{
    auto plot = EqPlot();
    RecordingCanvas canvas;
    PaintGraph(*plot, kClient, kPlot, 0xFFFFFF, canvas);
    // Guards the two indexed accesses below.
    ASSERT_GE(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[0].kind, Call::kFillRect);
    EXPECT_TRUE(SameRect(canvas.calls[0].rc, kClient));
    EXPECT_EQ(canvas.calls[0].color, 0xF0F0F0u);
    EXPECT_EQ(canvas.calls[1].kind, Call::kFillRect);
    EXPECT_TRUE(SameRect(canvas.calls[1].rc, kPlot));
    EXPECT_EQ(canvas.calls[1].color, 0xFFFFFFu);

    RecordingCanvas black;
    // With a background of 0, one rectangle fill is expected in total instead of two.
    PaintGraph(*plot, kClient, kPlot, 0, black);
    EXPECT_EQ(black.Of(Call::kFillRect).size(), 1u);
}

TEST(GraphPaint, GridLinesAndLabels)
{
    auto plot = EqPlot();
    RecordingCanvas canvas;
    PaintGraph(*plot, kClient, kPlot, 0xFFFFFF, canvas);

    // Line 0 and the 31 decade lines are drawn; the 106 others have no pen.
    const auto solid = canvas.Of(Call::kLine, 1);
    // The 31 are the 24 unlabelled lines with a pen plus the 7 labelled ones.
    EXPECT_EQ(solid.size(), 31u);
    // Vertical lines run from the bottom edge up to the top, and the recorded order of the ends
    // matters here.
    for (const Call& c : solid) {
        EXPECT_EQ(c.rc.left, c.rc.right);
        EXPECT_EQ(c.rc.top, kPlot.bottom);
        EXPECT_EQ(c.rc.bottom, kPlot.top);
    }
    const auto thick = canvas.Of(Call::kLine, 0);
    ASSERT_EQ(thick.size(), 2u);
    EXPECT_TRUE(SameRect(thick[0].rc, {16, kPlot.bottom, 16, kPlot.top}));
    EXPECT_TRUE(SameRect(thick[1].rc, {kPlot.left, 348, kPlot.right, 348}));
    const auto dotted = canvas.Of(Call::kLine, 3);
    ASSERT_EQ(dotted.size(), 17u);
    EXPECT_TRUE(SameRect(dotted[9].rc, {kPlot.left, kZero, kPlot.right, kZero}));

    const auto texts = canvas.Of(Call::kText);
    ASSERT_EQ(texts.size(), 7u + 17u);
    // x labels centred under the plot, y labels right-aligned left of it.
    EXPECT_EQ(texts[0].text, "50");
    EXPECT_EQ(texts[0].align, GraphTextAlign::kCenter);
    // The box is 100 wide and 20 high, centred on the line: x 177 gives 127 to 227.
    EXPECT_TRUE(SameRect(texts[0].rc, {XOfLine(17) - 50, 354, XOfLine(17) + 50, 374}));
    EXPECT_EQ(texts[0].color, 0xF0F0F0u);
    EXPECT_EQ(texts[7 + 9].text, "0");
    EXPECT_EQ(texts[7 + 9].align, GraphTextAlign::kRight);
    // The box ends at x 15, one pixel short of the plot's left edge at 16, and starts 7 pixels
    // above its line.
    EXPECT_TRUE(SameRect(texts[7 + 9].rc, {0, kZero - 7, 15, kZero + 20}));
}

// There are 21 pens, 5 for the grid and 16 for the curves, so 20 is the last valid kind and 21 the
// first invalid one. Negative kinds are skipped too.
TEST(GraphPaint, PenKindsOutsideThePensAreNotDrawn)
{
    auto plot = std::make_unique<GraphPlotData>();
    plot->xLineCount = 4;
    plot->xLines[0] = {20, -1, ""};
    plot->xLines[1] = {30, 21, ""};
    plot->xLines[2] = {40, -2, ""};
    plot->xLines[3] = {50, 20, ""};
    RecordingCanvas canvas;
    PaintGraph(*plot, kClient, kPlot, 0xFFFFFF, canvas);
    const auto lines = canvas.Of(Call::kLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen, 20);
    EXPECT_EQ(lines[0].rc.left, 50);
}

TEST(GraphPaint, CurveSegmentsFollowTheDataLines)
{
    auto plot = EqPlot();
    // The ramp spans y 218 down to 82, well inside the plot, so clipping alters no segment.
    for (int j = 0; j < 137; ++j)
        plot->curves[4][j] = j - 60;  // a ramp from 60 px below zero to 76 px above
    RecordingCanvas canvas;
    PaintGraph(*plot, kClient, kPlot, 0xFFFFFF, canvas);
    const auto segs = canvas.Of(Call::kLine, 5 + 4);
    // 137 points make 136 segments, each joining neighbours.
    ASSERT_EQ(segs.size(), 136u);
    for (int j = 0; j < 136; ++j) {
        // Point j belongs to x line firstDataLine + j, hence the 1 + j for the start and 2 + j for
        // the end.
        EXPECT_TRUE(SameRect(segs[j].rc, {XOfLine(1 + j), kZero - (j - 60), XOfLine(2 + j), kZero - (j + 1 - 60)}))
            << "segment " << j;
    }
    EXPECT_TRUE(canvas.Of(Call::kLine, 5).empty());  // curve 0 has no value at point 0
}

TEST(GraphPaint, TooFewLinesDrawNoSegment)
{
    const struct {
        uint16_t count;
        uint16_t first;
        size_t segments;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {10, 9, 0}, {10, 12, 0}, {10, 8, 1}, {2, 0, 1}};
    for (const auto& c : cases) {
        auto plot = std::make_unique<GraphPlotData>();
        // Curves are placed relative to the zero line, so one y line has to be in use.
        plot->yLineCount = 1;
        plot->yLines[0].position = 200;
        plot->xLineCount = c.count;
        // Pen kind -1 keeps these lines from being drawn while they still supply the x positions.
        for (int i = 0; i < c.count; ++i)
            plot->xLines[i] = {static_cast<uint16_t>(20 + 10 * i), -1, ""};
        plot->firstDataLine = c.first;
        plot->curves[0].fill(5);
        RecordingCanvas canvas;
        PaintGraph(*plot, kClient, kPlot, 0xFFFFFF, canvas);
        EXPECT_EQ(canvas.Of(Call::kLine, 5).size(), c.segments) << "count " << c.count << ", first " << c.first;
    }
}

TEST(GraphPaint, MissingPointInsideACurveIsCutAtTheBottom)
{
    auto plot = EqPlot();
    plot->curves[2].fill(0);
    plot->curves[2][5] = kGraphNoValue;
    RecordingCanvas canvas;
    PaintGraph(*plot, kClient, kPlot, 0xFFFFFF, canvas);
    const auto segs = canvas.Of(Call::kLine, 5 + 2);
    // 138 x lines from data line 1: points 0-136, 136 segments; the missing point 5
    // pulls segments 4 and 5 straight down onto the bottom edge.
    ASSERT_EQ(segs.size(), 136u);
    EXPECT_TRUE(SameRect(segs[4].rc, {XOfLine(5), kZero, XOfLine(5), kPlot.bottom}));
    EXPECT_TRUE(SameRect(segs[5].rc, {XOfLine(7), kPlot.bottom, XOfLine(7), kZero}));
    EXPECT_TRUE(SameRect(segs[6].rc, {XOfLine(7), kZero, XOfLine(8), kZero}));
}

TEST(GraphPaint, SegmentToAboveTheTopKeepsItsEnd)
{
    auto plot = EqPlot();
    plot->curves[1].fill(0);
    plot->curves[1][3] = 1000;  // y = 158 - 1000, far above the top
    RecordingCanvas canvas;
    PaintGraph(*plot, kClient, kPlot, 0xFFFFFF, canvas);
    const auto segs = canvas.Of(Call::kLine, 5 + 1);
    ASSERT_EQ(segs.size(), 136u);
    // Only the bottom edge cuts, so the canvas receives y = -842 and the slope towards the peak is
    // kept.
    EXPECT_TRUE(SameRect(segs[2].rc, {XOfLine(3), kZero, XOfLine(4), kZero - 1000}));
    EXPECT_TRUE(SameRect(segs[3].rc, {XOfLine(4), kZero - 1000, XOfLine(5), kZero}));
}

TEST(GraphPaint, MarkersAndTheSelectedOnesHighlight)
{
    auto plot = EqPlot();
    plot->markers[0] = {200, 40};
    plot->markers[1] = {300, -20};
    plot->markers[2] = {400, kGraphNoValue};
    plot->markers[3] = {INT32_MAX, 0};       // far outside any window
    plot->markers[4] = {500, INT32_MIN + 1};
    plot->selectedMarker = 1;
    RecordingCanvas canvas;
    PaintGraph(*plot, kClient, kPlot, 0xFFFFFF, canvas);

    const auto ellipses = canvas.Of(Call::kEllipse);
    // Only markers 0 and 1 count. Marker 2 has no y, and the two with extreme coordinates must be
    // left out rather than overflow when their box is worked out.
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[0].pen, 5);
    // A plain marker covers 3 pixels before its centre and 4 after: x 200 gives 197 to 204.
    EXPECT_TRUE(SameRect(ellipses[0].rc, {197, kZero - 40 - 3, 204, kZero - 40 + 4}));
    // The selected marker gets a larger outline, 5 before and 6 after. Its value of -20 puts it
    // below the zero line, at y 178.
    EXPECT_TRUE(SameRect(ellipses[1].rc, {295, kZero + 20 - 5, 306, kZero + 20 + 6}));
    const auto fills = canvas.Of(Call::kFillEllipse);
    ASSERT_EQ(fills.size(), 1u);
    // The filled highlight, 297 to 305, fits inside the outline at 295 to 306.
    EXPECT_TRUE(SameRect(fills[0].rc, {297, kZero + 20 - 3, 305, kZero + 20 + 5}));
    EXPECT_EQ(fills[0].color, 0x0000FFu);
    // Markers go under the grid, the highlight over everything.
    EXPECT_EQ(canvas.calls[2].kind, Call::kEllipse);
    EXPECT_EQ(canvas.calls.back().kind, Call::kFillEllipse);

    // A selection without a marker behind it draws no highlight.
    plot->selectedMarker = 2;
    RecordingCanvas unset;
    PaintGraph(*plot, kClient, kPlot, 0xFFFFFF, unset);
    EXPECT_TRUE(unset.Of(Call::kFillEllipse).empty());
    plot->selectedMarker = kGraphNoSelection;
    RecordingCanvas none;
    PaintGraph(*plot, kClient, kPlot, 0xFFFFFF, none);
    EXPECT_TRUE(none.Of(Call::kFillEllipse).empty());
}
