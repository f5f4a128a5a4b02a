/*
 * A plain switch without state; a negative number also ends in the default branch.
 */
#include "link/drc_band_mode_name.h"

std::string DrcBandModeName(int mode)
{
    switch (mode) {
    case 0:
        return "OFF";
    case 1:
        return "1 Band";
    case 2:
        return "2 Band";
    case 3:
        return "3 Band";
    default:
        return {};
    }
}
