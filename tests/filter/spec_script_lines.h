#pragma once

// The spec script's lines as the tests spell them.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/c_format.h"

namespace filter_test {

// Lines are "%3d\t\t0x%02X\t\t0x%02X" or "...0x%08X" with CR LF: line n, register, value.
inline std::string ByteLine(int n, int reg, int value)
{
    return StrPrintf("%3d\t\t0x%02X\t\t0x%02X\r\n", n, reg, value);
}

inline std::string WordLine(int n, int reg, uint32_t word)
{
    return StrPrintf("%3d\t\t0x%02X\t\t0x%08X\r\n", n, reg, word);
}

// BQ1-BQ10 at 0x00-0x31, BQ11-BQ16 at 0x5C-0x7B; APEQ P0-P3 at 0x00-0x17, the
// thresholds at 0x1F-0x24.
inline int BandRegister(int w)
{
    return w < 50 ? w : w + 42;
}

inline int ApeqRegister(int w)
{
    return w < 24 ? w : 0x1F + (w - 24);
}

// The block of a page after a reset: unity bands, the APEQ defaults, and the image.
inline std::string DefaultBlock(const char* header, const std::atomic<uint8_t>* image)
{
    std::string text = std::string(header) + "\r\n" + ByteLine(0, 0x7E, 0x03);
    for (int w = 0; w < 80; ++w)
        text += WordLine(w + 1, BandRegister(w), w % 5 == 0 ? 0x11000000 : 0x20000000);
    text += ByteLine(81, 0x7E, 0x08);
    const uint32_t defaults[5] = {0x10000000, 0x11000000, 0x11000000, 0x20000000, 0x11000000};
    for (int w = 0; w < 30; ++w)
        text += WordLine(82 + w, ApeqRegister(w), defaults[w / 6]);
    text += ByteLine(112, 0x7E, 0x00);
    int n = 113;
    for (int reg = 0x19; reg <= 0x1F; ++reg)
        text += ByteLine(n++, reg, image[reg]);
    for (int reg = 0x0E; reg <= 0x15; ++reg)
        text += ByteLine(n++, reg, image[reg]);
    return text;
}

}  // namespace filter_test
