/*
 * Checks the text that DescribeRegister returns, which depends on global state as well as on its
 * two arguments. The fixture loads each DescribeCase row into the globals, deliberately giving the
 * other chip different data, and the one parameterized body compares the whole string. TearDown
 * then restores the globals, because some rows rely on start-up values such as phase "90" or
 * threshold 0.00. The 48 registers that have a text appear in the table and the other 208 of 0x00
 * to 0xFF in kUndescribed, so a register that gains a description must leave the ranges and get
 * rows of its own.
 */
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "link/register_description.h"
#include "link/register_images.h"
#include "state/shared_state.h"

namespace {

// Thresholds in dB as the DRC pages would have left them, [band P, S, H, L][chip]:
// every entry differs, so a wrong band or chip shows in the text.
constexpr double kShownThresholds[kDrcBandCount][kChipCount] = {
    {0.9, -1.5}, {12.0, -57.0}, {4.75, 1.0}, {-6.5, -15.0}};

// One row of the table: the state to set up, the chip and register to ask for, and the text that
// must come back. Rows are plain data, and what the fields do to the globals is decided in SetUp.
struct DescribeCase {
    // The trailing arguments are positional, so a row that needs just the phase text still spells
    // out 0 and false before it, as Phase_Chip2 does. A row that stops after the expected text
    // gets fine byte 0, untouched thresholds and the start-up phase text.
    DescribeCase(std::string caseName, int caseChip, int caseReg, uint8_t caseValue, std::string caseExpected,
                 uint8_t caseFine = 0, bool caseThresholdsShown = false, std::string casePhaseText = {})
        : name(std::move(caseName)), chip(caseChip), reg(caseReg), value(caseValue),
          expected(std::move(caseExpected)), fine(caseFine), thresholdsShown(caseThresholdsShown),
          phaseText(std::move(casePhaseText))
    {
    }

    // Becomes the last part of the test's name, so it must be unique in the table and use letters,
    // digits and underscores; GoogleTest rejects duplicates and other characters.
    std::string name;
    // Zero-based: 0 is the chip that the row names leave out and 1 is their "Chip2". The values 2
    // and -1 are used on purpose as indexes of no chip, which must give an empty text.
    int chip;
    // May lie outside the image, as in the rows with 0x100 and -1. Such a register is still passed
    // to DescribeRegister, but SetUp writes no byte for it.
    int reg;
    // The byte placed at reg before the call. The rows pick values that also set bits the text
    // must ignore: 0xFE in register 0x02, for example, has low bits 2 and must read the same as a
    // plain 2.
    uint8_t value;
    // Compared character for character, spacing included. A code without a name leaves its place
    // blank and the rest of the sentence stays, as in "Attack = , Release = 0.5 sec"; a wholly
    // empty string means that there is no description.
    std::string expected;
    // Matters for the master volume at 0x0C, where each step adds 0.125 dB: value 0x04 alone reads
    // -125.500 dB, and with fine 3 it reads -125.125 dB. At value 0x03 the text stays at -295.000
    // dB even with fine 3.
    uint8_t fine;           // image byte 0x16 of the chip
    // False leaves the start-up zeros in place, which is why ThresholdLow_NeverShown expects 0.00
    // dB although its register holds 0x7F: the text follows the shared threshold, not the byte.
    bool thresholdsShown;   // g_DrcThresholdDb holds kShownThresholds
    std::string phaseText;  // the chip's g_PwmPhaseText; empty keeps the start-up "90"
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter
// of a failing row, so it has to stay in the same namespace as DescribeCase. Without it the object
// would be dumped as raw bytes.
void PrintTo(const DescribeCase& c, std::ostream* os)
{
    // Long enough for the worst case: two ints of 11 characters each and the three two-digit hex
    // bytes bring the line to 65 characters plus the terminator.
    char head[80];
    // The mask keeps the hex form at two digits for registers outside the image: -1 prints as 0xFF
    // and 0x100 as 0x00. The decimal number beside it tells these apart from the real registers
    // 255 and 0.
    std::snprintf(head, sizeof head, "chip %d, register %d (0x%02X) = 0x%02X, 0x16 = 0x%02X", c.chip, c.reg,
                  static_cast<unsigned>(c.reg) & 0xFFu, c.value, c.fine);
    *os << head;
    // The optional inputs are printed just when a row sets them, so an ordinary row stays short.
    if (c.thresholdsShown)
        *os << ", thresholds shown";
    if (!c.phaseText.empty())
        *os << ", phase \"" << c.phaseText << '"';
    *os << " -> \"" << c.expected << '"';
}

// Gives the first byte of a chip's live register image, not a copy, so writes through the pointer
// last until ResetRegisterImages. Any index other than 0 selects the second image; the caller has
// to pass a valid chip, and SetUp does so by looping below kChipCount.
std::atomic<uint8_t>* Image(int chip)
{
    return chip == 0 ? g_RegisterImage1 : g_RegisterImage2;
}

// Turns a row into global state before the call and clears it afterwards. DescribeRegister takes
// nothing but chip and register, so the globals are the one way to hand it the byte, the fine
// volume, the thresholds and the phase text.
class RegisterDescriptionTable : public ::testing::TestWithParam<DescribeCase> {
protected:
    // Prepares both chips for every row, not just the one asked for. Example: Master_TopFine2
    // gives chip 0 the bytes 0xFF and fine 2, while chip 1 gets 0x00 and fine 3, so mixing up the
    // images in either byte changes the expected 0.250 dB.
    void SetUp() override
    {
        const DescribeCase& c = GetParam();
        // With an index of no chip there is no "other" chip, so both images get the row's own
        // bytes. ChipIndex2_Format thus has 0x01 in both, and a lookup that fell back to either
        // image would return a text instead of the expected empty string.
        const bool knownChip = c.chip == 0 || c.chip == 1;
        for (int chip = 0; chip < kChipCount; ++chip) {
            // The other chip holds different bytes, so reading the wrong image shows.
            const bool own = chip == c.chip || !knownChip;
            // Written before the register byte on purpose: when the row asks for 0x16 itself, the
            // next write replaces the fine value with the row's value. The XOR flips the lowest
            // bit, so the two chips always differ here.
            Image(chip)[0x16] = own ? c.fine : c.fine ^ 1;
            // The range check keeps 0x100 and -1 from writing outside the array. The XOR with 0xFF
            // inverts all eight bits, so each bit field of the other chip differs: 0x19 on one
            // side is 0xE6 on the other.
            if (c.reg >= 0 && c.reg < kRegisterImageSize)
                Image(chip)[c.reg] = own ? c.value : c.value ^ 0xFF;
            // Both chips get their own column, whichever one is asked for. ThresholdHigh expects
            // 4.75 dB from band H of chip 0, and ThresholdHigh_Chip2 expects 1.00 dB from the same
            // band of chip 1.
            if (c.thresholdsShown)
                for (int band = 0; band < kDrcBandCount; ++band)
                    g_DrcThresholdDb[band][chip] = kShownThresholds[band][chip];
            // The other chip gets "123.45", which no row expects, so a text taken from the wrong
            // chip fails. With an empty phaseText neither chip is touched, and Phase_StartUp can
            // see the start-up "90".
            if (!c.phaseText.empty())
                g_PwmPhaseText[chip].Set(own ? c.phaseText : "123.45");
        }
    }

    // Runs after each row, also after a failed one. The images and the shared state are separate
    // globals, so both resets are needed: the first covers the bytes, the second the thresholds
    // and phase texts.
    void TearDown() override
    {
        ResetRegisterImages();
        ResetSharedState();
    }
};

// Runs once for each row of kCases. By the time the body starts, SetUp has stored everything the
// call depends on, so a new case needs a new row and no new code.
TEST_P(RegisterDescriptionTable, GivesTheSavedText)
{
    const DescribeCase& c = GetParam();
    // Compares the complete text rather than a part of it, so a changed label, unit or number of
    // decimals fails as well as a wrong value.
    EXPECT_EQ(DescribeRegister(c.chip, c.reg), c.expected);
}

// Every expected text is put together by hand from the register's bit fields.
const DescribeCase kCases[] = {
    {"Format_I2s", 0, 0x00, 0x00, "I2S/Slave"},
    {"Format_GeneralSerial", 0, 0x00, 0x01, "General Serail/Slave"},
    {"Format_OtherBitsIgnored", 0, 0x00, 0xFE, "I2S/Slave"},

    {"Serial_AllZero", 0, 0x01, 0x00,
     "General Serial Audio Format : Justify = Left, Bit Order = MSB, Bit Size = 24 bit, BCK / WCK ratio = 64"},
    {"Serial_Right_Msb_18_48", 0, 0x01, 0x19,
     "General Serial Audio Format : Justify = Right, Bit Order = MSB, Bit Size = 18 bit, BCK / WCK ratio = 48"},
    {"Serial_Left_Lsb_20_32", 0, 0x01, 0x26,
     "General Serial Audio Format : Justify = Left, Bit Order = LSB, Bit Size = 20 bit, BCK / WCK ratio = 32"},
    {"Serial_RatioCode3Unnamed", 0, 0x01, 0x3F,
     "General Serial Audio Format : Justify = Right, Bit Order = LSB, Bit Size = 16 bit, BCK / WCK ratio = "},

    {"Mclk_0", 0, 0x02, 0x00, "MCLK 3.072(48)/2.8224(44.1) MHz"},
    {"Mclk_1", 0, 0x02, 0x01, "MCLK 6.144(96) MHz"},
    {"Mclk_2_HighBitsIgnored", 0, 0x02, 0xFE, "MCLK 2.048(32) MHz"},
    {"Mclk_3Unnamed", 0, 0x02, 0x03, "MCLK "},

    {"Mixer00_Muted", 0, 0x03, 0x00, "-150 dB"},
    {"Mixer00_LowestGain", 0, 0x03, 0x01, "-32.0 dB"},
    {"Mixer00_Code54", 0, 0x03, 0x36, "-6.0 dB"},
    {"Mixer00_Code55RoundsUp", 0, 0x03, 0x37, "-5.5 dB"},
    {"Mixer00_Code58", 0, 0x03, 0x3A, "-5.0 dB"},
    {"Mixer00_Code100", 0, 0x03, 0x64, "5.5 dB"},
    {"Mixer00_Code101RoundsUp", 0, 0x03, 0x65, "6.0 dB"},
    {"Mixer00_Code126", 0, 0x03, 0x7E, "18.0 dB"},
    {"Mixer00_Code127IsPast126", 0, 0x03, 0x7F, ""},
    {"Mixer00_Code128", 0, 0x03, 0x80, ""},
    {"Mixer00_Code255", 0, 0x03, 0xFF, ""},
    {"Mixer01_ZeroDb", 0, 0x04, 0x4E, "0.0 dB"},
    {"Mixer10_ZeroDbInverted", 0, 0x05, 0x4D, "0.0 dB"},
    {"Mixer11_Chip2", 1, 0x06, 0x7E, "18.0 dB"},

    {"RsBands_None", 0, 0x07, 0x00, "Enabled RS Band : {}"},
    {"RsBands_All", 0, 0x07, 0xF1, "Enabled RS Band : {Release Filter; Sub; Low; High; Post; }"},
    {"RsBands_UnusedBits", 0, 0x07, 0x0E, "Enabled RS Band : {}"},
    {"RsBands_ReleaseLow", 0, 0x07, 0x21, "Enabled RS Band : {Release Filter; Low; }"},
    {"RsBands_SubHigh", 0, 0x07, 0x50, "Enabled RS Band : {Sub; High; }"},
    {"RsBands_Post", 0, 0x07, 0x80, "Enabled RS Band : {Post; }"},

    {"Master_Zero", 0, 0x0C, 0x00, "Master Volume : -295.000 dB"},
    {"Master_3WithFine", 0, 0x0C, 0x03, "Master Volume : -295.000 dB", 3},
    {"Master_4", 0, 0x0C, 0x04, "Master Volume : -125.500 dB"},
    {"Master_4Fine3", 0, 0x0C, 0x04, "Master Volume : -125.125 dB", 3},
    {"Master_159Fine1", 0, 0x0C, 0x9F, "Master Volume : -47.875 dB", 1},
    {"Master_Top", 0, 0x0C, 0xFF, "Master Volume : 0.000 dB"},
    {"Master_TopFine2", 0, 0x0C, 0xFF, "Master Volume : 0.250 dB", 2},
    {"Master_Chip2Fine3", 1, 0x0C, 0xFF, "Master Volume : 0.375 dB", 3},

    {"Fine_AnyValue", 0, 0x16, 0x02, "Master Fine Volume"},

    {"Ch1_Zero", 0, 0x17, 0x00, "-295.0 dB"},
    {"Ch1_Lowest", 0, 0x17, 0x01, "-79.0 dB"},
    {"Ch1_Below0dB", 0, 0x17, 0x9E, "-0.5 dB"},
    {"Ch1_0dB", 0, 0x17, 0x9F, "0.0 dB"},
    {"Ch1_Top", 0, 0x17, 0xFF, "48.0 dB"},
    {"Ch2_Above0dB", 0, 0x18, 0xA0, "0.5 dB"},
    {"Ch2_Chip2Zero", 1, 0x18, 0x00, "-295.0 dB"},

    {"Apeq1_Zero", 0, 0x1A, 0x00, "APEQ1: Attack = 2 msec, Release = 0.5 sec"},
    {"Apeq2_Codes4And3", 0, 0x1B, 0x34, "APEQ2: Attack = 0.125 msec, Release = 5.0 sec"},
    {"Apeq3_Attack11Unnamed", 0, 0x1C, 0x0B, "APEQ3: Attack = , Release = 0.5 sec"},
    {"Apeq4_AllBits", 0, 0x1D, 0xFF, "APEQ4: Attack = , Release = 0.2 sec"},
    {"Apeq5_Codes9And4", 0, 0x1E, 0x49, "APEQ5: Attack = 3 msec, Release = 0.025 sec"},
    {"Apeq6_LastNames", 0, 0x1F, 0x7A, "APEQ6: Attack = 3.5 msec, Release = 0.2 sec"},
    {"Apeq6_Chip2", 1, 0x1F, 0x17, "APEQ6: Attack = 1 msec, Release = 1.0 sec"},
    {"Apeq1_Codes1And1", 0, 0x1A, 0x11, "APEQ1: Attack = 4 msec, Release = 1.0 sec"},
    {"Apeq2_Codes2And2", 0, 0x1B, 0x22, "APEQ2: Attack = 8 msec, Release = 2.0 sec"},
    {"Apeq3_Codes3And5", 0, 0x1C, 0x53, "APEQ3: Attack = 15 msec, Release = 0.05 sec"},
    {"Apeq4_Codes5And6", 0, 0x1D, 0x65, "APEQ4: Attack = 0.25 msec, Release = 0.1 sec"},
    {"Apeq5_Code6", 0, 0x1E, 0x06, "APEQ5: Attack = 0.5 msec, Release = 0.5 sec"},
    {"Apeq6_Code8", 0, 0x1F, 0x08, "APEQ6: Attack = 2.5 msec, Release = 0.5 sec"},

    {"ThresholdLow_NeverShown", 0, 0x20, 0x7F, "DRC threshold Low = 0.00 dB"},
    {"ThresholdLow", 0, 0x20, 0x00, "DRC threshold Low = -6.50 dB", 0, true},
    {"ThresholdHigh", 0, 0x22, 0x00, "DRC threshold High = 4.75 dB", 0, true},
    {"ThresholdPost", 0, 0x26, 0x00, "DRC threshold Post = 0.90 dB", 0, true},
    {"ThresholdSub", 0, 0x2A, 0x00, "DRC threshold Sub = 12.00 dB", 0, true},
    {"ThresholdLow_Chip2", 1, 0x20, 0x00, "DRC threshold Low = -15.00 dB", 0, true},
    {"ThresholdHigh_Chip2", 1, 0x22, 0x00, "DRC threshold High = 1.00 dB", 0, true},
    {"ThresholdPost_Chip2", 1, 0x26, 0x00, "DRC threshold Post = -1.50 dB", 0, true},
    {"ThresholdSub_Chip2", 1, 0x2A, 0x00, "DRC threshold Sub = -57.00 dB", 0, true},

    {"LowBand_Zero", 0, 0x21, 0x00, "DRC Low Band Attack = 4 msec, Release = 0.5 sec"},
    {"LowBand_Attack15Unnamed", 0, 0x21, 0x9F, "DRC Low Band Attack = , Release = 1.25 sec"},
    {"HighBand_LastNames", 0, 0x23, 0xFA, "DRC High Band Attack = 7 msec, Release = 4.0 sec"},
    {"HighBand_Codes3And6", 0, 0x23, 0x63, "DRC High Band Attack = 30 msec, Release = 0.1 sec"},
    {"PostBand_Attack11Unnamed", 0, 0x27, 0x8B, "DRC Post Band Attack = , Release = 0.75 sec"},
    {"SubBand_Codes5And12", 0, 0x2B, 0xC5, "DRC Sub Band Attack = 0.5 msec, Release = 2.5 sec"},
    {"SubBand_Chip2", 1, 0x2B, 0xD8, "DRC Sub Band Attack = 5 msec, Release = 3.0 sec"},
    {"LowBand_Codes1And1", 0, 0x21, 0x11, "DRC Low Band Attack = 8 msec, Release = 1.0 sec"},
    {"HighBand_Codes2And2", 0, 0x23, 0x22, "DRC High Band Attack = 15 msec, Release = 2.0 sec"},
    {"PostBand_Codes4And3", 0, 0x27, 0x34, "DRC Post Band Attack = 0.25 msec, Release = 5.0 sec"},
    {"SubBand_Codes6And4", 0, 0x2B, 0x46, "DRC Sub Band Attack = 1 msec, Release = 0.025 sec"},
    {"LowBand_Codes7And5", 0, 0x21, 0x57, "DRC Low Band Attack = 2 msec, Release = 0.05 sec"},
    {"HighBand_Codes9And7", 0, 0x23, 0x79, "DRC High Band Attack = 6 msec, Release = 0.2 sec"},
    {"PostBand_Release10", 0, 0x27, 0xA0, "DRC Post Band Attack = 4 msec, Release = 1.5 sec"},
    {"SubBand_Release11", 0, 0x2B, 0xB0, "DRC Sub Band Attack = 4 msec, Release = 1.75 sec"},
    {"LowBand_Release14", 0, 0x21, 0xE0, "DRC Low Band Attack = 4 msec, Release = 3.5 sec"},

    {"Vrms_Enabled", 0, 0x24, 0x80, "RS DRC : Vrms Enabled"},
    {"Vrms_Disabled", 0, 0x24, 0x7F, "RS DRC : Vrms Disabled"},

    {"LowPeriod_0", 0, 0x25, 0, "Vrms Period for Low - Band = 0.0 ms"},
    {"LowPeriod_1", 0, 0x25, 1, "Vrms Period for Low - Band = 0.1 ms"},
    {"LowPeriod_10", 0, 0x25, 10, "Vrms Period for Low - Band = 1.0 ms"},
    {"LowPeriod_11", 0, 0x25, 11, "Vrms Period for Low - Band = 1.7 ms"},
    {"LowPeriod_127", 0, 0x25, 127, "Vrms Period for Low - Band = 82.9 ms"},
    {"LowPeriod_255", 0, 0x25, 255, "Vrms Period for Low - Band = 172.5 ms"},
    {"HighPeriod_20", 0, 0x4D, 20, "Vrms Period for High - Band = 8.0 ms"},
    {"SubPeriod_5", 0, 0x4E, 5, "Vrms Period for Sub - Band = 0.5 ms"},
    {"PostPeriod_3", 0, 0x4F, 3, "Vrms Period for Post - Band = 0.3 ms"},

    {"TwoBand_Zero", 0, 0x29, 0x00, "DRC 2Band : Disabled"},
    {"TwoBand_AnyValue", 0, 0x29, 0xFF, "DRC 2Band : Disabled"},

    {"SubBand_Disabled", 0, 0x2C, 0x00, "Sub Band Disabled"},
    {"SubBand_HighNibbleIgnored", 0, 0x2C, 0xF0, "Sub Band Disabled"},
    {"SubBand_Enabled1", 0, 0x2C, 0x01, "Sub Band Enabled"},
    {"SubBand_Enabled8", 0, 0x2C, 0x08, "Sub Band Enabled"},

    {"Mapping_0", 0, 0x2D, 0, "Threshold Table Mapping = 3.0"},
    {"Mapping_10", 0, 0x2D, 10, "Threshold Table Mapping = 2.0"},
    {"Mapping_20", 0, 0x2D, 20, "Threshold Table Mapping = 1.0"},
    {"Mapping_25", 0, 0x2D, 25, "Threshold Table Mapping = 0.5"},
    {"Mapping_30", 0, 0x2D, 30, "Threshold Table Mapping = 0.0"},
    {"Mapping_31", 0, 0x2D, 31, "Threshold Table Mapping = -0.1"},
    {"Mapping_255", 0, 0x2D, 255, "Threshold Table Mapping = -22.5"},

    {"PowerMeter_Zero", 0, 0x2E, 0x00, "Power Meter Detect channel = L + R, Position = After"},
    {"PowerMeter_LBefore", 0, 0x2E, 0x11, "Power Meter Detect channel = L, Position = Before"},
    {"PowerMeter_RAfter", 0, 0x2E, 0x02, "Power Meter Detect channel = R, Position = After"},
    {"PowerMeter_Channel3Unnamed", 0, 0x2E, 0x13, "Power Meter Detect channel = , Position = Before"},
    {"PowerMeter_OtherBitsIgnored", 0, 0x2E, 0xEC, "Power Meter Detect channel = L + R, Position = After"},

    {"SubrixSel_0", 0, 0x31, 0, "Subrix Sel = Volume 0"},
    {"SubrixSel_1", 0, 0x31, 1, "Subrix Sel = Volume 1"},
    {"SubrixSel_2HighBitsIgnored", 0, 0x31, 0xF2, "Subrix Sel = Volume 2"},
    {"SubrixSel_3", 0, 0x31, 3, "Subrix Sel = Volume 3"},
    {"SubrixSel_4", 0, 0x31, 4, "Subrix Sel = Volume 4"},
    {"SubrixSel_5", 0, 0x31, 5, "Subrix Sel = Gain dB 0"},
    {"SubrixSel_6", 0, 0x31, 6, "Subrix Sel = Gain dB 1"},
    {"SubrixSel_7", 0, 0x31, 7, "Subrix Sel = Gain dB 2"},
    {"SubrixSel_8", 0, 0x31, 8, "Subrix Sel = Gain dB 3"},
    {"SubrixSel_9", 0, 0x31, 9, "Subrix Sel = Gain dB 4"},
    {"SubrixSel_10", 0, 0x31, 10, "Subrix Sel = Slope 0 ((Gain1-Gain0) / (Vol1-Vol0))"},
    {"SubrixSel_11", 0, 0x31, 11, "Subrix Sel = Slope 1 ((Gain2-Gain1) / (Vol2-Vol1))"},
    {"SubrixSel_12", 0, 0x31, 12, "Subrix Sel = Slope 2 ((Gain3-Gain2) / (Vol3-Vol2))"},
    {"SubrixSel_13", 0, 0x31, 13, "Subrix Sel = Slope 3 ((Gain4-Gain3) / (Vol4-Vol3))"},
    {"SubrixSel_14Unnamed", 0, 0x31, 14, "Subrix Sel = "},
    {"SubrixSel_15Unnamed", 0, 0x31, 15, "Subrix Sel = "},

    {"SubrixValue", 0, 0x32, 0x5A, "Subrix Value"},

    {"PwmSwitch_0HighBitsIgnored", 0, 0x34, 0xFC, "PWM output switching = CH1/2 ON"},
    {"PwmSwitch_1", 0, 0x34, 0x01, "PWM output switching = CH1 OFF"},
    {"PwmSwitch_2", 0, 0x34, 0x02, "PWM output switching = CH2 OFF"},
    {"PwmSwitch_3", 0, 0x34, 0x03, "PWM output switching = CH1/2 OFF"},

    {"PwmMask_High", 0, 0x35, 0xFD, "PWM Mask = High"},
    {"PwmMask_Low", 0, 0x35, 0x02, "PWM Mask = Low"},

    {"Protect_Zero", 0, 0x38, 0x00, "Protect control Hold time = 0.5 msec, Restore th = 2, Interval ratio = 2"},
    {"Protect_1_20_2", 0, 0x38, 0x21, "Protect control Hold time = 1 msec, Restore th = 20, Interval ratio = 2"},
    {"Protect_2_5", 0, 0x38, 0x0A, "Protect control Hold time = 2 msec, Restore th = 5, Interval ratio = 2"},
    {"Protect_4_10_4", 0, 0x38, 0x53, "Protect control Hold time = 4 msec, Restore th = 10, Interval ratio = 4"},
    {"Protect_8_15", 0, 0x38, 0x1C, "Protect control Hold time = 8 msec, Restore th = 15, Interval ratio = 2"},
    {"Protect_25", 0, 0x38, 0x28, "Protect control Hold time = 0.5 msec, Restore th = 25, Interval ratio = 2"},
    {"Protect_30", 0, 0x38, 0x30, "Protect control Hold time = 0.5 msec, Restore th = 30, Interval ratio = 2"},
    {"Protect_16_Infinity_4", 0, 0x38, 0x7D,
     "Protect control Hold time = 16 msec, Restore th = Infinity, Interval ratio = 4"},
    {"Protect_Hold6Interval3Unnamed", 0, 0x38, 0xFE,
     "Protect control Hold time = , Restore th = Infinity, Interval ratio = "},
    {"Protect_Hold7Interval2Unnamed", 0, 0x38, 0x87, "Protect control Hold time = , Restore th = 2, Interval ratio = "},

    {"Prescaler", 0, 0x3C, 0x4C, "Prescaler Value"},

    {"WckSync_On", 0, 0x3D, 0x80, "WCK Sync =  ON"},
    {"WckSync_Off", 0, 0x3D, 0x7F, "WCK Sync =  OFF"},

    {"Port1_Zero", 0, 0x3E, 0x00, "PWM Output Control : PWM Port 1A = CH. 1A, PWM Port 1B = CH. 1A"},
    {"Port1_Straight", 0, 0x3E, 0x08, "PWM Output Control : PWM Port 1A = CH. 1A, PWM Port 1B = CH. 1B"},
    {"Port1_2A2B", 0, 0x3E, 0x1A, "PWM Output Control : PWM Port 1A = CH. 2A, PWM Port 1B = CH. 2B"},
    {"Port1_HighBitsIgnored", 0, 0x3E, 0xC3, "PWM Output Control : PWM Port 1A = CH. 2B, PWM Port 1B = CH. 1A"},
    {"Port1_Code4Unnamed", 0, 0x3E, 0x24, "PWM Output Control : PWM Port 1A = , PWM Port 1B = "},
    {"Port1_Code7Unnamed", 0, 0x3E, 0xFF, "PWM Output Control : PWM Port 1A = , PWM Port 1B = "},
    {"Port2_2A2B", 0, 0x3F, 0x1A, "PWM Output Control : PWM Port 2A = CH. 2A, PWM Port 2B = CH. 2B"},
    {"Port2_Code7Unnamed", 0, 0x3F, 0x07, "PWM Output Control : PWM Port 2A = , PWM Port 2B = CH. 1A"},

    {"MinPulse_0", 0, 0x41, 0x00, "Minimum Pulse Width = 80ns"},
    {"MinPulse_1", 0, 0x41, 0x01, "Minimum Pulse Width = 60ns"},
    {"MinPulse_2HighBitsIgnored", 0, 0x41, 0xFE, "Minimum Pulse Width = 40ns"},
    {"MinPulse_3", 0, 0x41, 0x03, "Minimum Pulse Width = 20ns"},

    {"OutputMode_0", 0, 0x43, 0x00, "PWM output mode = AD(Async)"},
    {"OutputMode_1", 0, 0x43, 0x01, "PWM output mode = AD(Sync)"},
    {"OutputMode_2", 0, 0x43, 0x02, "PWM output mode = DBTL(Ternary)"},
    {"OutputMode_3", 0, 0x43, 0x03, "PWM output mode = AM Interface"},

    {"Phase_StartUp", 0, 0x68, 0x60, "PWM Phase = 90 degree"},
    {"Phase_Refreshed", 0, 0x68, 0x00, "PWM Phase = 90.00 degree", 0, false, "90.00"},
    {"Phase_Chip2", 1, 0x68, 0x11, "PWM Phase = 16.66 degree", 0, false, "16.66"},

    {"Monitor_Zero", 0, 0x76, 0x00, "Monitor 1 =  FaultBMonitor 2 =  FaultB"},
    {"Monitor_SDataPwmMask", 0, 0x76, 0x7F, "Monitor 1 =  S-DataMonitor 2 =  PWM Mask"},
    {"Monitor_Pwm1", 0, 0x76, 0x21, "Monitor 1 =  PWM1AMonitor 2 =  PWM1B"},
    {"Monitor_Pwm2", 0, 0x76, 0x43, "Monitor 1 =  PWM2AMonitor 2 =  PWM2B"},
    {"Monitor_Codes6And5", 0, 0x76, 0x56, "Monitor 1 =  FaultBMonitor 2 =  FaultB"},
    {"Monitor_Codes8And15", 0, 0x76, 0xF8, "Monitor 1 =  FaultBMonitor 2 =  S-Data"},
    {"Monitor_Codes9And14", 0, 0x76, 0xE9, "Monitor 1 =  FaultBMonitor 2 =  FaultB"},

    {"NoEntry_0x19", 0, 0x19, 0x55, ""},
    {"NoEntry_0x2F", 0, 0x2F, 0x12, ""},
    {"NoEntry_0x77", 1, 0x77, 0xFF, ""},
    {"NoEntry_0xFF", 0, 0xFF, 0x01, ""},

    {"ChipIndex2_Format", 2, 0x00, 0x01, ""},
    {"ChipIndex2_Fine", 2, 0x16, 0x00, ""},
    {"ChipIndex2_Threshold", 2, 0x20, 0x00, "", 0, true},
    {"ChipIndexMinus1_TwoBand", -1, 0x29, 0x00, ""},
    {"RegisterPastImage", 0, 0x100, 0x00, ""},
    {"RegisterNegative", 0, -1, 0x00, ""},
};

// Uses the row's own name instead of a running number, so a single case can be picked with a test
// filter and keeps its name when rows are added above it.
INSTANTIATE_TEST_SUITE_P(Table, RegisterDescriptionTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DescribeCase>& info) { return info.param.name; });

// A run of register numbers with both ends included; a single register is written with the same
// number twice, such as {0x28, 0x28}.
struct RegisterRange {
    int first;
    // Inclusive, so the loop over a range has to compare with <=. The last range ends at 0xFF,
    // which is still a register to be checked.
    int last;
};

// The registers that have no description, whatever they hold.
constexpr RegisterRange kUndescribed[] = {
    {0x08, 0x0B}, {0x0D, 0x15}, {0x19, 0x19}, {0x28, 0x28}, {0x2F, 0x30}, {0x33, 0x33},
    {0x36, 0x37}, {0x39, 0x3B}, {0x40, 0x40}, {0x42, 0x42}, {0x44, 0x4C}, {0x50, 0x67},
    {0x69, 0x75}, {0x77, 0xFF}};

// Proves that the empty text depends on the register number and not on its content, by asking for
// the 208 registers in kUndescribed under four different fillings of the images.
TEST(RegisterDescription, UndescribedRegistersGiveAnEmptyText)
{
    // 0x5A and 0xA5 are complements, as are 0x00 and 0xFF, so each bit of a register is seen both
    // set and clear, next to differing and to equal neighbours.
    for (const uint8_t value : {0x00, 0x5A, 0xA5, 0xFF}) {
        // Fills the whole of both images before any text is asked for. A description that wrongly
        // drew on a neighbouring register would find the same non-zero pattern there for three of
        // the four values.
        for (int reg = 0; reg < kRegisterImageSize; ++reg) {
            g_RegisterImage1[reg] = value;
            g_RegisterImage2[reg] = value;
        }
        // EXPECT_EQ does not stop the test, so one run reports each register, chip and value that
        // gives a text. The value is cast to int because a uint8_t would be streamed as a
        // character.
        for (const RegisterRange& range : kUndescribed)
            for (int reg = range.first; reg <= range.last; ++reg)
                for (int chip = 0; chip < kChipCount; ++chip)
                    EXPECT_EQ(DescribeRegister(chip, reg), "")
                        << "chip " << chip << ", register " << reg << ", value " << int(value);
    }
    // This test has no fixture and so no TearDown; without this line the last filling, 0xFF, would
    // stay in both images for whichever test runs next.
    ResetRegisterImages();
}

} // namespace
