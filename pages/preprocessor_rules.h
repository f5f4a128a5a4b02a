#pragma once

#include <cstdint>

// The mode fields of the 16 biquads of a channel in registers 0x0E-0x15: a 2-bit
// field holds 0 Bypass, 1 Enable or 2 the band's special mode, a 1-bit field
// Bypass or Enable. Channel 2's register is channel 1's + 1.
enum class BqSpecial { None, Subrix, Ld, Apeq };

struct BqModeField {
    uint8_t reg;  // channel 1
    int width;
    int shift;
    BqSpecial special;
};

inline constexpr int kBqBandCount = 16;
inline constexpr BqModeField kBqModeFields[kBqBandCount] = {
    {0x0E, 2, 0, BqSpecial::Subrix}, {0x0E, 2, 2, BqSpecial::Ld},    {0x0E, 2, 4, BqSpecial::Ld},
    {0x10, 1, 0, BqSpecial::None},   {0x10, 1, 1, BqSpecial::None},  {0x10, 1, 2, BqSpecial::None},
    {0x12, 2, 0, BqSpecial::Apeq},   {0x12, 2, 2, BqSpecial::Apeq},  {0x12, 2, 4, BqSpecial::Apeq},
    {0x12, 2, 6, BqSpecial::Apeq},   {0x14, 2, 0, BqSpecial::Apeq},  {0x14, 2, 2, BqSpecial::Apeq},
    {0x14, 1, 4, BqSpecial::None},   {0x14, 1, 5, BqSpecial::None},  {0x14, 1, 6, BqSpecial::None},
    {0x14, 1, 7, BqSpecial::None},
};
inline constexpr int kBqSpecialValue = 2;

constexpr uint8_t BqModeRegister(const BqModeField& field, int channel)
{
    return static_cast<uint8_t>(field.reg + channel);
}

// The field of a register value.
constexpr int BqMode(const BqModeField& field, uint8_t value)
{
    return (value >> field.shift) & ((1 << field.width) - 1);
}

// Register 0x19 bits 2-0: 4 turns the APEQ path off, the page writes 0 for on,
// and any value but 4 reads as on.
inline constexpr uint8_t kApeqPathReg = 0x19;
inline constexpr int kApeqPathOff = 4;
inline constexpr int kApeqPathOn = 0;
constexpr bool IsApeqPathOn(uint8_t value)
{
    return (value & 0x07) != kApeqPathOff;
}
