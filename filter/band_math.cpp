/*
 * Converts between a band's Fc and gain and what a page shows for them: marker pixels, arrow-key
 * steps, typed text and slider labels. MarkerX and MarkerY go from values to pixels and
 * MarkerDragToBand goes back, so both directions must agree on the pixel step and the margins.
 * Nothing is stored here; callers keep the returned values.
 */
#include "filter/band_math.h"

#include <algorithm>

#include "dsp/curve_value.h"
#include "dsp/frequency_table.h"
#include "platform/c_format.h"

namespace {

constexpr int kLastPoint = kGraphFrequencyCount - 1;

// The first table index whose frequency is not below fc (the last index above it all).
int FirstPointNotBelow(int fc)
{
    const int* end = GraphFrequencyTable + kGraphFrequencyCount;
    // The binary search needs the table in ascending order.
    const int* it = std::lower_bound(GraphFrequencyTable, end, fc);
    return it == end ? kLastPoint : static_cast<int>(it - GraphFrequencyTable);
}

// Left edge of the plot plus the margin, in pixels.
int MarkerBase(int graphSize)
{
    return graphSize == 1 || graphSize == 2 ? 106 : 80;
}

}  // namespace

double MarkerPointStep(int graphSize)
{
    return graphSize == 1 || graphSize == 2 ? 8.0 : 5.75;
}

int MarkerX(int fcHz, int graphSize)
{
    const int fc = std::clamp(fcHz, kMinBandFcHz, kMaxBandFcHz);
    const double step = MarkerPointStep(graphSize);
    const int j = FirstPointNotBelow(fc);
    // The last point has no interval after it; its interval before it stands in,
    // and an Fc on the point itself adds nothing either way.
    const int lower = j == kLastPoint ? j - 1 : j;
    const double interval = GraphFrequencyTable[lower + 1] - GraphFrequencyTable[lower];
    // At size 0 with j = 4 this is 23 + 80 + 5 = 108. For an Fc below point j the term added next
    // is negative and pulls the marker left.
    const double pointX = static_cast<double>(ToCurveInt(j * step) + MarkerBase(graphSize) + static_cast<int>(step));
    return ToCurveInt((fc - GraphFrequencyTable[j]) * step / interval + pointX);
}

int MarkerY(double gainDb, int gridStep)
{
    return ToCurveInt(gridStep * gainDb * 0.5);
}

MarkerDragValue MarkerDragToBand(int x, int y, int graphSize, int gridStep)
{
    const double step = MarkerPointStep(graphSize);
    const int offset = graphSize == 1 || graphSize == 2 ? 90 : 64;
    // Undoes MarkerX's offsets: 90 + 16 and 64 + 16 are MarkerBase's 106 and 80. At size 1, x =
    // 130 leaves 16, and 16 / 8.0 is point 2; an x further left than point 0 counts as point 0.
    const int d = std::max(0, x - static_cast<int>(step) - offset - 16);
    const int j = std::min(kLastPoint, ToCurveInt(d / step));
    return {GraphFrequencyTable[j], 2.0 * y / gridStep};
}

bool ArrowRightFc(int shownFc, int& newFc)
{
    const int fc = static_cast<uint16_t>(shownFc);
    if (fc >= kMaxBandFcHz)
        return false;
    const int j = FirstPointNotBelow(fc);
    // An Fc between points 10 and 11 has j = 11 and goes to point 12. At the last point the fixed
    // maximum avoids reading past the table.
    newFc = j >= kLastPoint ? kMaxBandFcHz : GraphFrequencyTable[j + 1];
    return true;
}

bool ArrowLeftFc(int shownFc, int& newFc)
{
    const int fc = static_cast<uint16_t>(shownFc);
    if (fc <= kMinBandFcHz)
        return false;
    const int* end = GraphFrequencyTable + kGraphFrequencyCount;
    // The last point not above fc; fc > 20 puts it at index 1 or later.
    const int j = static_cast<int>(std::upper_bound(GraphFrequencyTable, end, fc) - GraphFrequencyTable) - 1;
    newFc = GraphFrequencyTable[j - 1];
    return true;
}

bool ArrowUpGain(double gainDb, double& newGain)
{
    // The negated test also refuses NaN. 13.95 passes and becomes 14.05.
    if (!(gainDb < kArrowGainTop))
        return false;
    newGain = gainDb + kArrowGainStep;
    return true;
}

bool ArrowDownGain(double gainDb, double& newGain)
{
    if (!(gainDb > kArrowGainBottom))
        return false;
    newGain = gainDb - kArrowGainStep;
    return true;
}

CommittedFc CommitFcText(const std::string& text)
{
    const int value = ParseDecimalInt(text);
    if (value > kMaxBandFcHz)
        return {kMaxBandFcHz, "50000"};
    if (value < kMinBandFcHz)
        return {kMinBandFcHz, "20"};
    return {value, ""};
}

std::string ThresholdLabel(int position)
{
    if (position < 0 || position >= 128)
        return "";
    // The pieces step by 0.5, 0.25, 0.1, 0.5 and 3 dB, and their constants must join up: position
    // 14 gives 5.0, position 15 gives 33 * 0.25 - 3.5 = 4.75.
    if (position <= 14)
        return StrPrintf("%0.1f dB", (24 - position) * 0.5);
    if (position <= 30)
        return StrPrintf("%0.2f dB", (48 - position) * 0.25 - 3.5);
    if (position <= 100) {
        const double db = (40 - position) * 0.1;
        return db == 0.0 ? std::string("0 dB") : StrPrintf("%0.1f dB", db);
    }
    if (position <= 112)
        return StrPrintf("%0.1f dB", (99 - position) * 0.5 - 5.5);
    return StrPrintf("%0.1f dB", (111 - position) * 3.0 - 9.0);
}
