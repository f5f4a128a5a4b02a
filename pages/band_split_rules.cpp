/*
 * Maps a band split frequency to its slider position, which falls as the frequency rises, and to
 * its marker's x on the graph.
 */
#include "pages/band_split_rules.h"

#include <algorithm>

#include "dsp/frequency_table.h"
#include "platform/c_format.h"

int SplitFrequencyOfText(std::string_view text)
{
    return std::clamp(ParseDecimalInt(text), 0, kSplitTypedMaxHz);
}

int SplitSliderPosition(int f)
{
    return std::clamp(kSplitSliderTopHz - std::clamp(f, 0, kSplitTypedMaxHz), 0, kSplitSliderMaxPosition);
}

int SplitMarkerX(int f)
{
    constexpr int kLast = kGraphFrequencyCount - 1;
    const int* table = GraphFrequencyTable;
    const int* at = std::lower_bound(table, table + kGraphFrequencyCount, f);
    if (at == table + kGraphFrequencyCount)
        return 65 + 4 * kLast;
    // `at` is the first entry not below f, so the correction is zero or negative: halfway between
    // evenly spaced entries the marker sits 2 left of entry i.
    const int i = static_cast<int>(at - table);
    const int step = i < kLast ? table[i + 1] - table[i] : table[kLast] - table[kLast - 1];
    return std::max(0, 65 + 4 * i + ((f - table[i]) * 4) / step);
}
