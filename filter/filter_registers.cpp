#include "filter/filter_registers.h"

#include "link/device_manager.h"
#include "link/frame_lock.h"
#include "link/register_images.h"

namespace {

constexpr std::array<uint8_t, 5 * kEqBands> MakeBiquadRegisterTable()
{
    std::array<uint8_t, 5 * kEqBands> table{};
    for (int b = 0; b < kEqBands; ++b) {
        // Band 9 ends at 0x31, band 10 starts at 50 + 42 = 0x5C and band 15 ends at 0x79, so no
        // coefficient falls on the control registers 0x33 and 0x7E.
        for (int c = 0; c < 5; ++c)
            table[5 * b + c] = static_cast<uint8_t>(b < 10 ? 5 * b + c : 5 * b + 42 + c);
    }
    return table;
}

constexpr std::array<uint8_t, kApeqWordCount> MakeApeqRegisterTable()
{
    std::array<uint8_t, kApeqWordCount> table{};
    // The 24 words of P0-P3 sit at 0x00-0x17 in table order; the thresholds follow after a gap, at
    // 0x1F-0x24.
    for (int w = 0; w < 24; ++w)
        table[w] = static_cast<uint8_t>(w);
    for (int k = 0; k < kApeqBands; ++k)
        table[24 + k] = static_cast<uint8_t>(filter_reg::kApeqThresholdFirst + k);
    return table;
}

int Field(uint8_t value, int shift)
{
    return (value >> shift) & 0x03;
}

// Fields that are 0 become 1 (bits 5-0); the other bits stay.
uint8_t EnableBq1To3(uint8_t value)
{
    // A field already at 1, 2 or 3 is kept, so a BQ1 owned by the bass feature stays so: 0x02
    // becomes 0x16.
    for (int shift = 0; shift < 6; shift += 2) {
        if (Field(value, shift) == 0)
            value = static_cast<uint8_t>(value | (1 << shift));
    }
    return value;
}

}  // namespace

const std::array<uint8_t, 5 * kEqBands> BiquadRegisterTable = MakeBiquadRegisterTable();
const std::array<uint8_t, kApeqWordCount> ApeqRegisterTable = MakeApeqRegisterTable();

ApeqModeField ApeqModeFieldOf(int k)
{
    // Each register holds four 2-bit fields: k = 1 is 0x12 at shift 2, k = 5 is 0x14 at shift 2. k
    // is not checked and must be 0 to 5.
    if (k < 4)
        return {filter_reg::kModeBq7To10Ch1, 2 * k};
    return {filter_reg::kModeBq11To16Ch1, 2 * (k - 4)};
}

bool BandInApeqMode(int band, uint8_t reg12, uint8_t reg14)
{
    const int k = band - kFirstApeqBand;
    if (k < 0 || k >= kApeqBands)
        return false;
    const ApeqModeField field = ApeqModeFieldOf(k);
    // With reg12 = 0x59, band 7 has k = 1 and shift 2, its field reads 2, and the answer is true.
    return Field(field.reg == filter_reg::kModeBq7To10Ch1 ? reg12 : reg14, field.shift) == kModeApeq;
}

ModeRegisterValues FilterEnableValues(const std::array<int, kApeqBands>& apeqEnable, uint8_t reg0E, uint8_t reg0F)
{
    uint8_t bq7To10 = 0;
    // With no band enabled as APEQ this gives 0x55; with k = 0 alone it gives 0x56.
    for (int k = 0; k < 4; ++k)
        bq7To10 = static_cast<uint8_t>(bq7To10 | ((apeqEnable[k] ? kModeApeq : kModeEnabled) << (2 * k)));
    // Bits 7-4 are set whatever the flags say; k = 5 alone gives 0xF0 | 0x01 | 0x08 = 0xF9.
    uint8_t bq11To16 = 0xF0;
    for (int k = 4; k < kApeqBands; ++k)
        bq11To16 = static_cast<uint8_t>(bq11To16 | ((apeqEnable[k] ? kModeApeq : kModeEnabled) << (2 * (k - 4))));
    return {EnableBq1To3(reg0E), EnableBq1To3(reg0F), 7, 7, bq7To10, bq7To10, bq11To16, bq11To16};
}

ModeRegisterValues FilterBypassValues(uint8_t reg0E, uint8_t reg0F)
{
    // BQ1 stays with the bass feature when it owns it on both channels.
    const uint8_t bq1 = Field(reg0E, 0) == 2 && Field(reg0F, 0) == 2 ? 2 : 0;
    return {bq1, bq1, 0, 0, 0, 0, 0, 0};
}

// Any nonzero field counts, so APEQ mode passes as enabled too. For the last pair just the two low
// fields are looked at, and 0x05 passes like 0xF5.
bool ModeRegistersShowEnable(const ModeRegisterValues& regs)
{
    auto allSet = [](uint8_t value, int fields) {
        for (int i = 0; i < fields; ++i) {
            if (Field(value, 2 * i) == 0)
                return false;
        }
        return true;
    };
    return allSet(regs[0], 3) && allSet(regs[1], 3) && regs[2] == 7 && regs[3] == 7 && allSet(regs[4], 4) &&
           allSet(regs[5], 4) && allSet(regs[6], 2) && allSet(regs[7], 2);
}

WriteSequence AllBqEnableWrites(int chip, bool ticked)
{
    static constexpr RegisterWrite kChipOne[] = {{false, 0x0E, 0x15}, {false, 0x0F, 0x15}, {false, 0x12, 0x55},
                                                 {false, 0x13, 0x55}, {false, 0x10, 0x07}, {false, 0x11, 0x07},
                                                 {false, 0x14, 0xF5}, {false, 0x15, 0xF5}};
    static constexpr RegisterWrite kChipTwo[] = {{false, 0x0E, 0x15}, {false, 0x0F, 0x15}, {false, 0x10, 0x07},
                                                 {false, 0x11, 0x07}, {false, 0x12, 0x55}, {false, 0x13, 0x55},
                                                 {false, 0x14, 0xF5}, {false, 0x15, 0xF5}};
    WriteSequence writes;
    // The loop works on a copy of each entry, so zeroing the value leaves the static tables
    // intact. Unlike FilterEnableValues, these values ignore what the registers held, including a
    // BQ1 field of 2.
    for (RegisterWrite w : chip == 1 ? std::span<const RegisterWrite>(kChipTwo) : std::span<const RegisterWrite>(kChipOne)) {
        if (!ticked)
            w.value = 0;
        writes.push_back(w);
    }
    return writes;
}

WriteSequence ApplyFrameWrites(uint8_t bank, const std::array<BiquadWords, kEqBands>& bandWords, bool anyApeq,
                               const std::array<CoefficientWord, kApeqWordCount>& apeqWords)
{
    WriteSequence writes{ByteWrite(filter_reg::kCoefficientBurst, 3), ByteWrite(filter_reg::kBank, bank)};
    // Bank 0 selects no coefficient bank: the words would land on the one-byte registers.
    if (bank != filter_bank::kNone) {
        for (int b = 0; b < kEqBands; ++b) {
            for (int c = 0; c < 5; ++c)
                writes.push_back(WordWrite(BiquadRegisterTable[5 * b + c], bandWords[b][c]));
        }
    }
    // Independent of the channel bank: the APEQ words go out even with bank 0. A full frame is 2 +
    // 80 + 31 + 2 = 115 writes.
    if (anyApeq) {
        writes.push_back(ByteWrite(filter_reg::kBank, filter_bank::kApeq));
        for (int w = 0; w < kApeqWordCount; ++w)
            writes.push_back(WordWrite(ApeqRegisterTable[w], apeqWords[w]));
    }
    writes.push_back(ByteWrite(filter_reg::kBank, filter_bank::kNone));
    writes.push_back(ByteWrite(filter_reg::kCoefficientBurst, 0));
    return writes;
}

WriteSequence BandWrites(int band, const BiquadWords& words, bool frame)
{
    WriteSequence writes;
    // Unframed, the five words land in whichever bank is selected at that moment, so the caller
    // must have set it up.
    if (frame) {
        writes.push_back(ByteWrite(filter_reg::kCoefficientBurst, 3));
        writes.push_back(ByteWrite(filter_reg::kBank, filter_bank::kBoth));
    }
    for (int c = 0; c < 5; ++c)
        writes.push_back(WordWrite(BiquadRegisterTable[5 * band + c], words[c]));
    if (frame) {
        writes.push_back(ByteWrite(filter_reg::kBank, filter_bank::kNone));
        writes.push_back(ByteWrite(filter_reg::kCoefficientBurst, 0));
    }
    return writes;
}

WriteSequence LimitFrameWrites(int k, const std::array<CoefficientWord, kApeqWordCount>& apeqWords)
{
    WriteSequence writes{ByteWrite(filter_reg::kBank, filter_bank::kApeq)};
    // For k = 2 the table entries are 2, 8, 14, 20 and 26, the last being threshold register 0x21.
    for (int p = 0; p < 5; ++p)
        writes.push_back(WordWrite(ApeqRegisterTable[6 * p + k], apeqWords[6 * p + k]));
    writes.push_back(ByteWrite(filter_reg::kBank, filter_bank::kNone));
    return writes;
}

std::atomic<uint8_t>* ChipImage(int chip)
{
    return chip == 1 ? g_RegisterImage2 : g_RegisterImage1;
}

uint8_t ChipSlave(int chip)
{
    return g_SlaveAddress[chip == 1 ? 1 : 0].load();
}

void SendWrites(int chip, const WriteSequence& writes)
{
    const CFrameScope frame(CDeviceManager::GetInstance().FrameLock());
    SendWritesInFrame(chip, writes);
}

void SendWritesInFrame(int chip, const WriteSequence& writes)
{
    CDeviceManager& dm = CDeviceManager::GetInstance();
    std::atomic<uint8_t>* image = ChipImage(chip);
    const uint8_t slave = ChipSlave(chip);
    for (const RegisterWrite& w : writes) {
        if (w.word) {
            dm.WriteRegister32(slave, w.reg, w.value);
        } else {
            image[w.reg] = static_cast<uint8_t>(w.value);
            dm.WriteRegister(slave, w.reg);
        }
    }
}
