#pragma once

#include <array>
#include <string>

#include "files/chip_export_values.h"

// The C text with which firmware replays one chip's settings at start-up: nine
// tables of (register, value) pairs and an Init function that hands each table
// to the firmware's one-byte or four-byte register writer. The text uses "\n";
// it is written in text mode (CR LF).

struct CHeaderChip {
    ChipExportValues values;
    // The comment of each one-byte register (DescribeRegister of the chip).
    std::array<std::string, 256> descriptions;
    // The DRC page's threshold texts of the bands L, H, S and P.
    std::array<std::string, 4> thresholdTexts;
    // "Parallel BTL Mode (PWM Woofer Mapping)" of the chip: section 7's six lines.
    bool parallelBtl = false;
};

// The head of the text: the include, the chip name and the number of chip 0 or 1
// ("#1", else "#2").
std::string FormatCHeaderPreamble(int chip);
// The rest: the nine sections and the Init function.
std::string FormatCHeaderSections(const CHeaderChip& chip);
