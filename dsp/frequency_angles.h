#pragma once

#include <array>

#include "dsp/frequency_table.h"

// cos w, sin w, cos 2w, sin 2w at w = 2 pi f / 96000 for every graph
// frequency, computed once: every response evaluates its sections at these
// same points, so a marker drag need not redo the trigonometry per band.
struct FrequencyAngle {
    double cosW, sinW, cos2W, sin2W;
};

const std::array<FrequencyAngle, kGraphFrequencyCount>& GraphFrequencyAngles();
