/*
 * Computes the bass-enhancement curve and keeps each chip's mode and slopes in shared atomics.
 * Texts become points, neighbouring points give slopes, and a slope becomes a register byte, a
 * label or part of the gain at a volume. SubrixCurrentGain takes the slopes apart from the points,
 * so a caller that changes a point has to renew the slopes that SlopesOfPoint names for it.
 */
#include "pages/subrix_curve.h"

#include <cmath>
#include <limits>

#include "platform/c_format.h"

std::array<std::atomic<int>, kChipCount> g_SubrixMode{};
std::array<std::array<std::atomic<double>, kSubrixSlopes>, kChipCount> g_SubrixSlope{};

void ResetSubrixState()
{
    // Each element is stored on its own, so a reader on another thread may see some values reset
    // and others not yet.
    for (int chip = 0; chip < kChipCount; ++chip) {
        g_SubrixMode[chip] = kSubrixDisable;
        for (auto& slope : g_SubrixSlope[chip])
            slope = 0.0;
    }
}

SubrixPoints PointsOfTexts(const std::array<std::string, kSubrixPoints>& volumes,
                           const std::array<std::string, kSubrixPoints>& gains)
{
    SubrixPoints points;
    for (int i = 0; i < kSubrixPoints; ++i) {
        points.volume[i] = ParseDecimalInt(volumes[i]);
        points.gain[i] = ParseDecimalInt(gains[i]);
    }
    return points;
}

double SubrixSlope(const SubrixPoints& points, int k)
{
    // In double from the start: texts from a file may hold any integer.
    const double dv = static_cast<double>(points.volume[k + 1]) - points.volume[k];
    const double dg = static_cast<double>(points.gain[k + 1]) - points.gain[k];
    // Equal volumes are sorted out before the division; the sign of the gain step picks the
    // result.
    if (dv == 0.0) {
        if (dg == 0.0)
            return std::numeric_limits<double>::quiet_NaN();
        return dg > 0.0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    }
    return dg / dv;
}

uint8_t SubrixSlopeByte(double slope)
{
    if (!std::isfinite(slope))
        return 0x00;
    // The low 8 bits of the truncated integer, taken without a conversion that
    // could overflow.
    double low = std::fmod(std::trunc(slope * 64.0), 256.0);
    // fmod keeps the sign of its first argument, so negatives are moved up into 0 to 255. A slope
    // of -0.5 gives -32, then 224, stored as 0xE0; 1.5 gives 96, stored as 0x60.
    if (low < 0.0)
        low += 256.0;
    return static_cast<uint8_t>(low);
}

std::string SubrixSlopeText(double slope)
{
    // Spelled out here because printf may put a sign on a NaN.
    if (std::isnan(slope))
        return "nan";
    if (std::isinf(slope))
        return slope > 0.0 ? "inf" : "-inf";
    return StrPrintf("%3.2f", slope);
}

SlopeRange SlopesOfPoint(int k)
{
    // The end points touch one slope only, so first and last are equal there; point 2 touches
    // slopes 1 and 2.
    if (k <= 0)
        return {0, 0};
    if (k >= kSubrixPoints - 1)
        return {kSubrixSlopes - 1, kSubrixSlopes - 1};
    return {k - 1, k};
}

double SubrixCurrentGain(const SubrixPoints& points, const std::array<double, kSubrixSlopes>& slopes, int g)
{
    const auto& v = points.volume;
    const auto& gain = points.gain;
    // At or below the first volume the gain stays flat.
    if (g <= v[0])
        return gain[0];
    for (int k = 0; k < kSubrixSlopes; ++k) {
        // The earlier tests failed, so g is above v[k] here. A segment with equal volumes can
        // therefore never be chosen, and its infinite or NaN slope is not used. From volume 0,
        // gain 0 with slope 2, g = 5 gives 10.
        if (g <= v[k + 1])
            return gain[k] + (static_cast<double>(g) - v[k]) * slopes[k];
    }
    // Above the last volume the gain stays flat too.
    return gain[kSubrixPoints - 1];
}

bool IsPrintableValue(std::string_view value)
{
    return !value.empty() && value[0] >= 0x20 && value[0] <= 0x7E;
}
