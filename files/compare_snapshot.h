#pragma once

#include <array>
#include <cstdint>

// The read-back state of the chips as the last readback left it, kept for the
// comparison with a settings file (the compare workbook's readback rows).
constexpr int kSnapshotByteCount = 0x77;  // registers 0x00-0x76
constexpr int kSnapshotBiquadWords = 80;  // 16 bands x b0, b1, b2, -a1, -a2
constexpr int kSnapshotApeqWords = 30;  // word 6p + k: parameter p of APEQ band k
constexpr int kSnapshotSplitWords = 30;  // 3 filters x 2 sections x 5 words

struct CompareSnapshotChip {
    std::array<uint8_t, kSnapshotByteCount> bytes{};
    std::array<uint32_t, kSnapshotBiquadWords> biquadWords{};
    std::array<uint32_t, kSnapshotApeqWords> apeqWords{};
    std::array<uint32_t, kSnapshotSplitWords> splitWords{};
};

struct CompareSnapshot {
    std::array<CompareSnapshotChip, 2> chips{};
};
