#pragma once

#include <cstdint>

// Where a four-byte coefficient register of a chip lives in the pages: the
// Filter Design page's design word of one band and coefficient, or the DRC band
// split page's designed word of one filter. Registers 0x50-0x5B and 0x7A-0x7F
// belong to neither and are kept nowhere.
struct CoefficientWordHome {
    enum class Page { None, FilterDesign, BandSplit };
    Page page = Page::None;
    // FilterDesign: band 0-15 and coefficient 0-4 (b0, b1, b2, -a1, -a2).
    int band = 0;
    int coefficient = 0;
    // BandSplit: entry [filter][half][coefficient] of the page's designed words.
    int filter = 0;
    int half = 0;
};

// The register of band b (0-15), coefficient j (0-4): bands 1-10 at 0x00-0x31,
// bands 11-16 at 0x5C-0x79.
uint8_t BiquadRegister(int band, int coefficient);

CoefficientWordHome FindCoefficientWordHome(uint8_t reg);
