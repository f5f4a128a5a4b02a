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

CoefficientWordHome FindCoefficientWordHome(uint8_t reg);
