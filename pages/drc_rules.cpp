/*
 * Converts between DRC register codes and what the pages show: threshold labels, the band mode, a
 * slider position and curve level texts. Each function works from its arguments alone.
 */
#include "pages/drc_rules.h"

#include <algorithm>

#include "platform/c_format.h"

std::string FormatDrcThreshold(int code, double& db)
{
    const int v = code & 0x7F;
    if (code < 15) {
        // Code 0 gives 12.0 dB, code 14 gives 5.0 dB.
        db = (24 - v) * 0.5;
        return StrPrintf("%0.1f dB", db);
    }
    if (code <= 30) {
        // Runs from 4.75 dB at code 15 to 1.00 dB at code 30.
        db = (48 - v) * 0.25 - 3.5;
        return StrPrintf("%0.2f dB", db);
    }
    if (code <= 100) {
        // Runs from 0.9 dB at code 31 through 0 at code 40 to -6.0 dB at code 100.
        db = (40 - v) * 0.1;
        return db == 0.0 ? std::string("0 dB") : StrPrintf("%0.1f dB", db);
    }
    if (code <= 112) {
        // Runs from -6.5 dB at code 101 to -12.0 dB at code 112.
        db = (99 - v) * 0.5 - 5.5;
        return StrPrintf("%0.1f dB", db);
    }
    if (code <= 127) {
        // Steps of 3 dB, from -15.0 dB at code 113 to -57.0 dB at code 127.
        db = (111 - v) * 3 - 9;
        return StrPrintf("%0.1f dB", db);
    }
    db = 0.0;
    return "";
}

int DrcBandModeFromImage(const std::atomic<uint8_t>* image)
{
    // The highest mode is tested first, since several enable bits can be set together.
    if (image[0x2A] & 0x80)
        return 3;
    if (image[0x22] & 0x80)
        return 2;
    if (image[0x20] & 0x80)
        return 1;
    return 0;
}

int ThresholdMappingPosition(uint8_t value)
{
    // 0xE5 keeps 5 and gives 15; 0x1F is 31, is cut to 20 and gives 0.
    return 20 - std::min(value & 0x1F, 20);
}

std::string CurveLevelText(int v)
{
    if (v == 6)
        return "9 dB";
    if (v == 7)
        return "12 dB";
    return StrPrintf("%d dB", v + 1);
}
