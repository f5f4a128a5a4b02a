#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "dsp/frequency_table.h"
#include "dsp/graph_layout.h"

namespace {

const std::set<int> kMinorLines = {1,  8,  13, 20, 23, 25, 27, 41,  48,  53,  60,  63,
                                   65, 67, 81, 88, 93, 100, 103, 105, 107, 121, 128, 133};

std::string Decimal(int v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

// "50", "1K", "5k", "10K" as a frequency in Hz.
int LabelFrequency(const std::string& label)
{
    // back() needs a non-empty string, so callers test the label for emptiness first.
    const char last = label.back();
    // Both cases occur: the EQ layout writes "1K" where the band split layout writes "1k".
    if (last == 'K' || last == 'k')
        return std::stoi(label.substr(0, label.size() - 1)) * 1000;
    return std::stoi(label);
}

}  // namespace

TEST(GraphLayout, EqLayoutForEachSize)
{
    const struct {
        int size;        // as asked for
        bool narrow;     // x at trunc(80 + 5.75 i) rather than 106 + 8 i
        int yCount;
        int bottom;
        int step;
        int lowestDb;
        int zeroLine;
    } cases[] = {
        {0, true, 18, 348, 19, -18, 10},
        {1, false, 18, 580, 32, -18, 10},
        {2, false, 26, 580, 22, -24, 13},
        {3, true, 18, 348, 19, -18, 10},   // unknown sizes are laid out as size 0
        {-4, true, 18, 348, 19, -18, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        auto layout = std::make_unique<GraphPlotData>();
        FillEQGraphLayout(c.size, *layout);

        // A wrong count ends the test here, before the loops below rely on it.
        ASSERT_EQ(layout->xLineCount, 138);
        EXPECT_EQ(layout->firstDataLine, 1);
        EXPECT_EQ(layout->xLines[0].position, 16);
        EXPECT_EQ(layout->xLines[0].penKind, 0);
        EXPECT_TRUE(layout->xLines[0].label.empty());
        for (int i = 1; i <= 137; ++i) {
            // For i = 1 the narrow layout gives 8575 / 100 = 85, the wide one 114.
            const GraphLine& line = layout->xLines[i];
            // 5.75 i in hundredths keeps the truncation exact.
            const int x = c.narrow ? (8000 + 575 * i) / 100 : 106 + 8 * i;
            EXPECT_EQ(line.position, x) << "x line " << i;
            if (!line.label.empty()) {
                EXPECT_EQ(line.penKind, 1) << "x line " << i;
                // A label names the frequency drawn on its line.
                EXPECT_EQ(LabelFrequency(line.label), GraphFrequencyTable[i - 1]) << "x line " << i;
            } else {
                // Pen kind -1 marks a line that takes up a position but is not drawn.
                EXPECT_EQ(line.penKind, kMinorLines.count(i) ? 1 : -1) << "x line " << i;
            }
        }
        const struct {
            int line;
            const char* label;
        } labels[] = {{17, "50"}, {29, "100"}, {57, "500"}, {69, "1K"}, {97, "5K"}, {109, "10K"}, {137, "50K"}};
        // The table check below looks at seven lines only, so the total is counted too; a stray
        // label on an eighth line would otherwise pass.
        int labelled = 0;
        for (int i = 0; i < 138; ++i)
            labelled += layout->xLines[i].label.empty() ? 0 : 1;
        EXPECT_EQ(labelled, 7);
        for (const auto& l : labels)
            EXPECT_EQ(layout->xLines[l.line].label, l.label);

        ASSERT_EQ(layout->yLineCount, c.yCount);
        EXPECT_EQ(layout->yLines[0].position, c.bottom);
        EXPECT_EQ(layout->yLines[0].penKind, 0);
        EXPECT_TRUE(layout->yLines[0].label.empty());
        for (int j = 1; j < c.yCount; ++j) {
            EXPECT_EQ(layout->yLines[j].position, c.bottom - c.step * j) << "y line " << j;
            EXPECT_EQ(layout->yLines[j].penKind, 3) << "y line " << j;
            EXPECT_EQ(layout->yLines[j].label, Decimal(c.lowestDb + 2 * (j - 1))) << "y line " << j;
        }
        EXPECT_EQ(layout->zeroLine, c.zeroLine);
        EXPECT_EQ(layout->yLines[c.zeroLine].label, "0");
        // The top label follows from the count: -18 + 2 * 16 = 14, and for size 2, -24 + 2 * 24 =
        // 24.
        EXPECT_EQ(layout->yLines[c.yCount - 1].label, c.size == 2 ? "24" : "14");
    }
}

TEST(GraphLayout, BandSplitLayout)
{
    auto layout = std::make_unique<GraphPlotData>();
    FillQMFGraphLayout(*layout);

    ASSERT_EQ(layout->xLineCount, 138);
    EXPECT_EQ(layout->firstDataLine, 1);
    EXPECT_EQ(layout->xLines[0].position, 16);
    EXPECT_EQ(layout->xLines[0].penKind, 0);
    // Unlike in the EQ layout, labelled lines do not share one pen: the 50 and 500 style lines use
    // pen 3, the powers of ten pen 1.
    const struct {
        int line;
        int pen;
        const char* label;
    } labels[] = {{17, 3, "50"}, {57, 3, "500"}, {97, 3, "5k"}, {137, 3, "50k"},
                  {29, 1, "100"}, {69, 1, "1k"}, {109, 1, "10k"}};
    for (int i = 1; i <= 137; ++i) {
        const GraphLine& line = layout->xLines[i];
        EXPECT_EQ(line.position, 61 + 4 * i) << "x line " << i;
        // Start from what an unlabelled line should have; a match in the label table then replaces
        // both pen and text.
        int pen = kMinorLines.count(i) ? 3 : -1;
        std::string label;
        for (const auto& l : labels)
            if (l.line == i) {
                pen = l.pen;
                label = l.label;
            }
        EXPECT_EQ(line.penKind, pen) << "x line " << i;
        EXPECT_EQ(line.label, label) << "x line " << i;
        if (!label.empty()) {
            EXPECT_EQ(LabelFrequency(label), GraphFrequencyTable[i - 1]) << "x line " << i;
        }
    }

    ASSERT_EQ(layout->yLineCount, 13);
    for (int j = 0; j < 13; ++j) {
        EXPECT_EQ(layout->yLines[j].position, 290 - 22 * j) << "y line " << j;
        EXPECT_EQ(layout->yLines[j].penKind, j == 0 ? 0 : 3) << "y line " << j;
        // Here the bottom line carries a label as well, -66, so the zero line is 66 / 6 = 11 with
        // no offset of one.
        EXPECT_EQ(layout->yLines[j].label, Decimal(-66 + 6 * j)) << "y line " << j;
    }
    EXPECT_EQ(layout->zeroLine, 11);
    EXPECT_EQ(layout->yLines[11].label, "0");
}

TEST(GraphPlotDataTest, CopyLayoutClampsCountsAndClearsSelection)
{
    auto layout = std::make_unique<GraphPlotData>();
    // Both counts exceed kGraphMaxLines, so an unclamped copy would let later loops run past the
    // line arrays.
    layout->xLineCount = 65535;
    layout->yLineCount = 501;
    layout->xLines[499] = {123, 2, "x"};
    layout->yLines[7] = {45, 4, "y"};
    layout->firstDataLine = 3;
    layout->zeroLine = 7;

    auto plot = std::make_unique<GraphPlotData>();
    // Set beforehand so that the reset to kGraphNoSelection can be told from a selection that was
    // never made.
    plot->selectedMarker = 4;
    plot->CopyLayout(*layout);
    EXPECT_EQ(plot->xLineCount, kGraphMaxLines);
    EXPECT_EQ(plot->yLineCount, kGraphMaxLines);
    EXPECT_EQ(plot->xLines[499].position, 123);
    EXPECT_EQ(plot->xLines[499].label, "x");
    EXPECT_EQ(plot->yLines[7].penKind, 4);
    EXPECT_EQ(plot->firstDataLine, 3);
    EXPECT_EQ(plot->selectedMarker, kGraphNoSelection);
    // ZeroPosition reads the copied yLines[zeroLine], so 45 shows that index and line arrived
    // together.
    int64_t zero = 0;
    ASSERT_TRUE(plot->ZeroPosition(zero));
    EXPECT_EQ(zero, 45);
}

TEST(GraphPlotDataTest, ResetEmptiesEveryCurveAndMarker)
{
    auto plot = std::make_unique<GraphPlotData>();
    // Dirty widely separated slots, so a Reset that clears only part of the arrays is caught.
    plot->curves[15][499] = 7;
    plot->curves[0][0] = -3;
    plot->markers[499] = {1, 2};
    plot->pens[6].color = 0x123456;
    plot->Reset();
    for (const auto& curve : plot->curves)
        for (int32_t v : curve)
            ASSERT_EQ(v, kGraphNoValue);
    for (const auto& m : plot->markers)
        ASSERT_FALSE(m.IsSet());
    // Pens 5 and up belong to the curves, so pen 6 must return to the colour of curve 1.
    EXPECT_EQ(plot->pens[6].color, GetBandColor(1));
}

TEST(GraphPlotDataTest, ZeroLineOutsideTheLinesInUseHasNoPosition)
{
    auto plot = std::make_unique<GraphPlotData>();
    // With three lines in use the valid indexes are 0 to 2; index 3 is refused even though the
    // array has a slot there.
    plot->yLineCount = 3;
    plot->zeroLine = 3;
    int64_t zero = -1;
    EXPECT_FALSE(plot->ZeroPosition(zero));
    plot->zeroLine = 2;
    plot->yLines[2].position = 77;
    EXPECT_TRUE(plot->ZeroPosition(zero));
    EXPECT_EQ(zero, 77);
}
