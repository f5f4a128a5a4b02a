#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "dsp/coefficient_word.h"

// Where a Filter Design page's words live on its chip and the register values of
// its mode switches, as pure data; SendWrites puts a sequence on the link.

constexpr int kEqBands = 16;
constexpr int kApeqBands = 6;
constexpr int kFirstApeqBand = 6;   // BQ7
constexpr int kApeqWordCount = 30;  // word 6p + k: parameter p (P0-P3, threshold) of APEQ band k

// Four-byte register of coefficient c of band b at entry 5b + c.
extern const std::array<uint8_t, 5 * kEqBands> BiquadRegisterTable;
// Register of APEQ word w in the APEQ bank (0x7E = 8).
extern const std::array<uint8_t, kApeqWordCount> ApeqRegisterTable;

namespace filter_reg {
constexpr uint8_t kModeBq1To3Ch1 = 0x0E;
constexpr uint8_t kModeBq1To3Ch2 = 0x0F;
constexpr uint8_t kEnableBq4To6Ch1 = 0x10;
constexpr uint8_t kEnableBq4To6Ch2 = 0x11;
constexpr uint8_t kModeBq7To10Ch1 = 0x12;
constexpr uint8_t kModeBq7To10Ch2 = 0x13;
constexpr uint8_t kModeBq11To16Ch1 = 0x14;
constexpr uint8_t kModeBq11To16Ch2 = 0x15;
constexpr uint8_t kApeqRatesFirst = 0x1A;   // + k: attack bits 3-0, release bits 6-4
constexpr uint8_t kApeqThresholdFirst = 0x1F;  // + k, in the APEQ bank
constexpr uint8_t kCoefficientBurst = 0x33;
constexpr uint8_t kBank = 0x7E;
}  // namespace filter_reg

namespace filter_bank {
constexpr uint8_t kNone = 0;
constexpr uint8_t kLeft = 1;
constexpr uint8_t kRight = 2;
constexpr uint8_t kBoth = 3;
constexpr uint8_t kApeq = 8;
}  // namespace filter_bank

// The 2-bit mode value of an APEQ band.
constexpr int kModeEnabled = 1;
constexpr int kModeApeq = 2;

// The register and shift of APEQ band k's mode field on channel 1 (channel 2's
// register is one above).
struct ApeqModeField {
    uint8_t reg;
    int shift;
};
ApeqModeField ApeqModeFieldOf(int k);

// Whether channel 1's register (0x12 for BQ7-BQ10, 0x14 for BQ11 and BQ12) puts
// band (0-15) in APEQ mode; false for bands outside BQ7-BQ12.
bool BandInApeqMode(int band, uint8_t reg12, uint8_t reg14);

// The biquad mode registers 0x0E-0x15 after "Enable" or "Bypass", in that order.
using ModeRegisterValues = std::array<uint8_t, 8>;
ModeRegisterValues FilterEnableValues(const std::array<int, kApeqBands>& apeqEnable, uint8_t reg0E, uint8_t reg0F);
ModeRegisterValues FilterBypassValues(uint8_t reg0E, uint8_t reg0F);
// Whether the mode registers (0x0E-0x15 as an image holds them) show "Enable".
bool ModeRegistersShowEnable(const ModeRegisterValues& regs);

// One write of a sequence: a one-byte register (stored in the image first) or a
// coefficient word.
struct RegisterWrite {
    bool word = false;
    uint8_t reg = 0;
    uint32_t value = 0;
    bool operator==(const RegisterWrite&) const = default;
};
using WriteSequence = std::vector<RegisterWrite>;

inline RegisterWrite ByteWrite(uint8_t reg, uint8_t value) { return {false, reg, value}; }
inline RegisterWrite WordWrite(uint8_t reg, uint32_t value) { return {true, reg, value}; }

// What the hidden "All BQ Enable" box writes: register and value in its order;
// chip 1 interleaves the enable registers, chip 2 writes them in ascending order.
WriteSequence AllBqEnableWrites(int chip, bool ticked);

// The band words of "Apply" for the channel bank (1 left, 2 right, 3 both, 0 none):
// 0x33 = 3, 0x7E = bank, the 80 band words unless the bank is 0, the APEQ bank
// with its 30 words when any band runs as APEQ, 0x7E = 0, 0x33 = 0.
WriteSequence ApplyFrameWrites(uint8_t bank, const std::array<BiquadWords, kEqBands>& bandWords, bool anyApeq,
                               const std::array<CoefficientWord, kApeqWordCount>& apeqWords);
// One band's five words, framed (both channels) or not.
WriteSequence BandWrites(int band, const BiquadWords& words, bool frame);
// APEQ band k's five parameter words in the APEQ bank.
WriteSequence LimitFrameWrites(int k, const std::array<CoefficientWord, kApeqWordCount>& apeqWords);

// The chip's one-byte image (0 chip 1, 1 chip 2).
std::atomic<uint8_t>* ChipImage(int chip);
// The chip's slave address byte.
uint8_t ChipSlave(int chip);

// Sends the writes to the chip in order as one frame: the link's frame scope is
// held throughout, so no other thread's write lands between a bank switch and
// its reset.
void SendWrites(int chip, const WriteSequence& writes);
// The same inside a frame the caller holds already, for a sequence that part of
// the frame decides (what the bank register holds is looked at inside it).
void SendWritesInFrame(int chip, const WriteSequence& writes);
