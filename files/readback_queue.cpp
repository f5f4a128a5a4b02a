/*
 * Builds the ordered command lines that read a chip back and maps each word read to its place in
 * the pages. The two halves meet in the bank mark: registers 0x00-0x23 are read in both word
 * banks, so the number alone cannot tell a biquad word from an APEQ word. The mapping keeps no
 * state.
 */
#include "files/readback_queue.h"

#include "files/coefficient_word_home.h"
#include "link/shell_commands.h"

namespace {

constexpr uint8_t kBankRegister = 0x7E;
constexpr uint8_t kCoefficientBank = 3;
constexpr uint8_t kApeqBank = 8;
constexpr int kPort = 0;
constexpr int kByteRegisters = 0x7F;  // 0x00-0x7E; 0x7F is not read
constexpr int kCoefficientWords = 0x80;  // 0x00-0x7F
constexpr int kApeqWords = 0x24;  // 0x00-0x23
constexpr uint8_t kApeqRateWordsEnd = 0x18;
constexpr uint8_t kApeqThresholdFirst = 0x1F;
constexpr int kApeqThresholdIndex = 24;
constexpr int kApeqBandCount = 6;

ReadbackQueueLine BankSwitch(uint8_t slave, uint8_t bank)
{
    return {FormatShellWriteByte(slave, kPort, kBankRegister, bank) + kShellQueuedLineEnd, false, 0};
}

}  // namespace

std::vector<ReadbackQueueLine> BuildReadbackQueue(uint8_t slave)
{
    std::vector<ReadbackQueueLine> lines;
    lines.reserve(kReadbackLinesPerChip);
    // Register 0x7E is read here before any bank switch below, so its value is the one from before
    // this queue changed it.
    for (int r = 0; r < kByteRegisters; ++r)
        lines.push_back({FormatShellReadByte(slave, kPort, static_cast<uint8_t>(r)), true, 0});
    lines.push_back(BankSwitch(slave, kCoefficientBank));
    for (int r = 0; r < kCoefficientWords; ++r)
        lines.push_back({FormatShellReadWord(slave, kPort, static_cast<uint8_t>(r)), true, 0});
    lines.push_back(BankSwitch(slave, kApeqBank));
    for (int r = 0; r < kApeqWords; ++r)
        lines.push_back({FormatShellReadWord(slave, kPort, static_cast<uint8_t>(r)), true, 1});
    // Leaves the chip on bank 0 and not on the APEQ bank.
    lines.push_back(BankSwitch(slave, 0));
    return lines;
}

ReadbackWordPlace FindReadbackWordPlace(uint8_t reg, uint32_t bank8Mark)
{
    ReadbackWordPlace place;
    const CoefficientWordHome home = FindCoefficientWordHome(reg);
    // Tested before the mark, because these registers have the same home in either bank.
    if (home.page == CoefficientWordHome::Page::BandSplit) {
        place.kind = ReadbackWordPlace::Kind::BandSplit;
        place.filter = home.filter;
        place.section = home.half;
        place.word = home.coefficient;
        return place;
    }
    if (bank8Mark == 0) {
        if (home.page == CoefficientWordHome::Page::FilterDesign) {
            place.kind = ReadbackWordPlace::Kind::Biquad;
            // Band 2, coefficient 3 gives word 13.
            place.index = 5 * home.band + home.coefficient;
        }
        return place;
    }
    // The APEQ bank: P0-P3 of the six bands at 0x00-0x17, the thresholds from
    // 0x1F on; 0x18-0x1E hold nothing the pages keep.
    if (reg < kApeqRateWordsEnd) {
        place.kind = ReadbackWordPlace::Kind::Apeq;
        place.index = reg;
    } else if (reg >= kApeqThresholdFirst) {
        place.kind = ReadbackWordPlace::Kind::Apeq;
        // The modulo keeps the index within 24-29: 0x1F gives 24 and 0x23 gives 28.
        place.index = kApeqThresholdIndex + (reg - kApeqThresholdFirst) % kApeqBandCount;
    }
    return place;
}
