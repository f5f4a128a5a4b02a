/*
 * Converts computed doubles to curve integers and adds such integers, keeping INT32_MIN free to
 * mark a missing point.
 */
#include "dsp/curve_value.h"

#include <cmath>

int32_t ToCurveInt(double value)
{
    // NaN must be caught first: it fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return kCurveNoValue;
    const double t = std::trunc(value);
    if (t >= 2147483647.0)
        return INT32_MAX;
    if (t <= -2147483647.0)
        return INT32_MIN + 1;
    return static_cast<int32_t>(t);
}

int32_t AddCurveValues(int32_t a, int32_t b)
{
    if (a == kCurveNoValue || b == kCurveNoValue)
        return kCurveNoValue;
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX)
        return INT32_MAX;
    if (sum < INT32_MIN + 1)
        return INT32_MIN + 1;
    return static_cast<int32_t>(sum);
}

CurveInts EmptyCurve()
{
    CurveInts curve;
    curve.fill(kCurveNoValue);
    return curve;
}
