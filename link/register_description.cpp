/*
 * Builds the short text for one register by looking its address up in a table and joining the
 * pieces of the matching row. A piece is a fixed text that may be followed by a bit-field name or
 * by the result of a formatter function, and both work from the byte that DescribeRegister read
 * once at the start. Most rows need only that byte; the formatters for master volume, DRC
 * thresholds and PWM phase also read other shared state. The strings reach the caller unchanged,
 * so an edit to wording or spacing here changes the output.
 */
#include "link/register_description.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>

#include "link/register_images.h"
#include "link/register_value_texts.h"
#include "platform/c_format.h"
#include "state/shared_state.h"

namespace {

// Names of bit-field values, indexed by the value. The pages never set a value
// past the end of its list, but a file or a readback can; such a value gets an
// empty name rather than a read past the list.
using NameList = std::span<const char* const>;

constexpr const char* kSerialFormat[] = {"I2S/Slave", "General Serail/Slave"};
constexpr const char* kJustify[] = {"Left", "Right"};
constexpr const char* kBitOrder[] = {"MSB", "LSB"};
constexpr const char* kBitSize[] = {"24 bit", "20 bit", "18 bit", "16 bit"};
constexpr const char* kBckRatio[] = {"64", "48", "32"};
// Three names for a two-bit field: code 3 yields an empty name, and the text is then just "MCLK ".
constexpr const char* kMclk[] = {"3.072(48)/2.8224(44.1) MHz", "6.144(96) MHz", "2.048(32) MHz"};
// The position is the register code, so the times must not be sorted: code 3 is 15 msec and code 4
// is 0.125 msec. The field is four bits wide, so codes 11 to 15 have no name.
constexpr const char* kApeqAttack[] = {"2 msec", "4 msec", "8 msec", "15 msec", "0.125 msec", "0.25 msec",
                                       "0.5 msec", "1 msec", "2.5 msec", "3 msec", "3.5 msec"};
constexpr const char* kApeqRelease[] = {"0.5 sec", "1.0 sec", "2.0 sec", "5.0 sec",
                                        "0.025 sec", "0.05 sec", "0.1 sec", "0.2 sec"};
// Indexed by code like the APEQ times, with codes 11 to 15 unnamed. The Low, High, Post and Sub
// rows share this list, so a change here shows in all four.
constexpr const char* kDrcAttack[] = {"4 msec", "8 msec", "15 msec", "30 msec", "0.25 msec", "0.5 msec",
                                      "1 msec", "2 msec", "5 msec", "6 msec", "7 msec"};
// Sixteen names, one for each code of the four-bit release field.
constexpr const char* kDrcRelease[] = {"0.5 sec", "1.0 sec", "2.0 sec", "5.0 sec", "0.025 sec", "0.05 sec",
                                       "0.1 sec", "0.2 sec", "0.75 sec", "1.25 sec", "1.5 sec", "1.75 sec",
                                       "2.5 sec", "3.0 sec", "3.5 sec", "4.0 sec"};
constexpr const char* kRsDrc[] = {"RS DRC : Vrms Disabled", "RS DRC : Vrms Enabled"};
constexpr const char* kPowerMeterChannel[] = {"L + R", "L", "R"};
constexpr const char* kPowerMeterPosition[] = {"After", "Before"};
// Codes 0 to 4 are volumes, 5 to 9 gains and 10 to 13 slopes; codes 14 and 15 of the four-bit
// field stay unnamed.
constexpr const char* kSubrixSel[] = {
    "Volume 0", "Volume 1", "Volume 2", "Volume 3", "Volume 4",
    "Gain dB 0", "Gain dB 1", "Gain dB 2", "Gain dB 3", "Gain dB 4",
    "Slope 0 ((Gain1-Gain0) / (Vol1-Vol0))", "Slope 1 ((Gain2-Gain1) / (Vol2-Vol1))",
    "Slope 2 ((Gain3-Gain2) / (Vol3-Vol2))", "Slope 3 ((Gain4-Gain3) / (Vol4-Vol3))"};
constexpr const char* kPwmSwitching[] = {"CH1/2 ON", "CH1 OFF", "CH2 OFF", "CH1/2 OFF"};
constexpr const char* kPwmMask[] = {"High", "Low"};
constexpr const char* kHoldTime[] = {"0.5 msec", "1 msec", "2 msec", "4 msec", "8 msec", "16 msec"};
constexpr const char* kRestoreThreshold[] = {"2", "5", "10", "15", "20", "25", "30", "Infinity"};
constexpr const char* kIntervalRatio[] = {"2", "4"};
constexpr const char* kOffOn[] = {"OFF", "ON"};
constexpr const char* kPwmPort[] = {"CH. 1A", "CH. 1B", "CH. 2A", "CH. 2B"};
constexpr const char* kMinimumPulse[] = {"80ns", "60ns", "40ns", "20ns"};
constexpr const char* kPwmOutputMode[] = {"AD(Async)", "AD(Sync)", "DBTL(Ternary)", "AM Interface"};
// The monitor codes without a signal of their own read as the fault line.
constexpr const char* kMonitor[] = {"FaultB", "PWM1A", "PWM1B", "PWM2A", "PWM2B", "FaultB", "FaultB", "PWM Mask",
                                    "FaultB", "FaultB", "FaultB", "FaultB", "FaultB", "FaultB", "FaultB", "S-Data"};

// Bits of 0x07 in the order their band names are listed.
struct RsBandBit {
    uint8_t mask;
    const char* name;
};
// Each name brings its own "; ", so the list ends with a separator before the closing brace. Bits
// 1 to 3 have no entry and do not show.
constexpr RsBandBit kRsBandBits[] = {
    {0x01, "Release Filter; "}, {0x10, "Sub; "}, {0x20, "Low; "}, {0x40, "High; "}, {0x80, "Post; "}};

// What a formatter gets to work with. It is built only after the chip and register have been
// checked, so formatters may index by chip without a test of their own.
struct RegisterView {
    int chip;
    int reg;
    // A copy taken once, so every field of a description comes from the same reading even if
    // another thread writes the image meanwhile.
    uint8_t value;
    // The whole image of the same chip, not owned, for a text that depends on a second register.
    const std::atomic<uint8_t>* image;
};

using Formatter = std::string (*)(const RegisterView&);

// A fixed text, then the name of a bit field, a formatted value or nothing.
struct Piece {
    // Only a view: it must refer to text that outlives the table, as the string literals do.
    std::string_view text;
    NameList names{};
    int shift = 0;
    // Zero means that the piece has no bit field; a value above zero takes precedence over the
    // formatter.
    int width = 0;
    Formatter format = nullptr;
};

constexpr Piece Text(std::string_view text)
{
    return {text};
}

constexpr Piece Field(std::string_view text, NameList names, int shift, int width)
{
    return {text, names, shift, width};
}

constexpr Piece Value(std::string_view text, Formatter format)
{
    return {text, {}, 0, 0, format};
}

// MixerGainText takes even codes, hence the rounding. For example, 0x38 and 0x37 both become 56
// and read "-5.5 dB". A byte of 0x7F becomes 128, which is past the accepted range and gives an
// empty text.
std::string MixerGain(const RegisterView& view)
{
    // Bit 0 is the polarity; the gain is the code rounded up to even.
    return MixerGainText(view.value + (view.value & 1));
}

// The level is split over two registers, so the fine byte is fetched from the image here. Master
// 253 with fine 2 gives -1.0 + 0.25, shown as "-0.750 dB".
std::string MasterVolume(const RegisterView& view)
{
    return MasterVolumeText(view.value, view.image[0x16]);
}

std::string ChannelVolume(const RegisterView& view)
{
    return ChannelVolumeText(view.value);
}

// Lists the set bits in table order: 0x31 gives "Release Filter; Sub; Low; ". With no known bit
// set the result is empty and the braces enclose nothing.
std::string RsBands(const RegisterView& view)
{
    std::string names;
    for (const RsBandBit& bit : kRsBandBits)
        if (view.value & bit.mask)
            names += bit.name;
    return names;
}

// Turns the address into a number counted from 1: 0x1A gives "1" and 0x1F gives "6". It ties this
// formatter to the range of the APEQ row.
std::string ApeqNumber(const RegisterView& view)
{
    return StrPrintf("%d", view.reg - 0x19);
}

// The thresholds as the DRC pages last showed them, not the image byte.
template <DrcBand band>
std::string DrcThreshold(const RegisterView& view)
{
    // The band is fixed at compile time by the table row, which lets one template serve four
    // registers while keeping the plain Formatter signature.
    return StrPrintf("%.2f", g_DrcThresholdDb[band][view.chip].load());
}

std::string RsPeriod(const RegisterView& view)
{
    return RsPeriodText(view.value);
}

std::string ThresholdMapping(const RegisterView& view)
{
    return ThresholdMappingText(view.value);
}

// Any of the low four bits counts as enabled; the high four are ignored, so 0xF0 reads as
// disabled.
std::string SubBandSwitch(const RegisterView& view)
{
    return (view.value & 0x0F) ? "Sub Band Enabled" : "Sub Band Disabled";
}

// The register byte plays no part: the text is the one held in shared state for this chip.
std::string PwmPhase(const RegisterView& view)
{
    return g_PwmPhaseText[view.chip].Get();
}

// One row of the table, valid for the addresses first to last inclusive. Unused pieces are default
// ones with no text, width or formatter, so they add nothing to the result.
struct Entry {
    int first;
    int last;
    std::array<Piece, 4> pieces;
};

// Ordered by register.
const Entry kDescriptions[] = {
    {0x00, 0x00, {Field("", kSerialFormat, 0, 1)}},
    {0x01, 0x01, {Field("General Serial Audio Format : Justify = ", kJustify, 0, 1),
                  Field(", Bit Order = ", kBitOrder, 1, 1), Field(", Bit Size = ", kBitSize, 2, 2),
                  Field(", BCK / WCK ratio = ", kBckRatio, 4, 2)}},
    {0x02, 0x02, {Field("MCLK ", kMclk, 0, 2)}},
    {0x03, 0x06, {Value("", MixerGain)}},
    {0x07, 0x07, {Value("Enabled RS Band : {", RsBands), Text("}")}},
    {0x0C, 0x0C, {Value("Master Volume : ", MasterVolume)}},
    {0x16, 0x16, {Text("Master Fine Volume")}},
    {0x17, 0x18, {Value("", ChannelVolume)}},
    {0x1A, 0x1F, {Value("APEQ", ApeqNumber), Field(": Attack = ", kApeqAttack, 0, 4),
                  Field(", Release = ", kApeqRelease, 4, 3)}},
    {0x20, 0x20, {Value("DRC threshold Low = ", DrcThreshold<kDrcBandL>), Text(" dB")}},
    {0x21, 0x21, {Field("DRC Low Band Attack = ", kDrcAttack, 0, 4), Field(", Release = ", kDrcRelease, 4, 4)}},
    {0x22, 0x22, {Value("DRC threshold High = ", DrcThreshold<kDrcBandH>), Text(" dB")}},
    {0x23, 0x23, {Field("DRC High Band Attack = ", kDrcAttack, 0, 4), Field(", Release = ", kDrcRelease, 4, 4)}},
    {0x24, 0x24, {Field("", kRsDrc, 7, 1)}},
    {0x25, 0x25, {Value("Vrms Period for Low - Band = ", RsPeriod)}},
    {0x26, 0x26, {Value("DRC threshold Post = ", DrcThreshold<kDrcBandP>), Text(" dB")}},
    {0x27, 0x27, {Field("DRC Post Band Attack = ", kDrcAttack, 0, 4), Field(", Release = ", kDrcRelease, 4, 4)}},
    {0x29, 0x29, {Text("DRC 2Band : Disabled")}},
    {0x2A, 0x2A, {Value("DRC threshold Sub = ", DrcThreshold<kDrcBandS>), Text(" dB")}},
    {0x2B, 0x2B, {Field("DRC Sub Band Attack = ", kDrcAttack, 0, 4), Field(", Release = ", kDrcRelease, 4, 4)}},
    {0x2C, 0x2C, {Value("", SubBandSwitch)}},
    {0x2D, 0x2D, {Value("Threshold Table Mapping = ", ThresholdMapping)}},
    {0x2E, 0x2E, {Field("Power Meter Detect channel = ", kPowerMeterChannel, 0, 2),
                  Field(", Position = ", kPowerMeterPosition, 4, 1)}},
    {0x31, 0x31, {Field("Subrix Sel = ", kSubrixSel, 0, 4)}},
    {0x32, 0x32, {Text("Subrix Value")}},
    {0x34, 0x34, {Field("PWM output switching = ", kPwmSwitching, 0, 2)}},
    {0x35, 0x35, {Field("PWM Mask = ", kPwmMask, 1, 1)}},
    {0x38, 0x38, {Field("Protect control Hold time = ", kHoldTime, 0, 3),
                  Field(", Restore th = ", kRestoreThreshold, 3, 3),
                  Field(", Interval ratio = ", kIntervalRatio, 6, 2)}},
    {0x3C, 0x3C, {Text("Prescaler Value")}},
    {0x3D, 0x3D, {Field("WCK Sync =  ", kOffOn, 7, 1)}},
    {0x3E, 0x3E, {Field("PWM Output Control : PWM Port 1A = ", kPwmPort, 0, 3),
                  Field(", PWM Port 1B = ", kPwmPort, 3, 3)}},
    {0x3F, 0x3F, {Field("PWM Output Control : PWM Port 2A = ", kPwmPort, 0, 3),
                  Field(", PWM Port 2B = ", kPwmPort, 3, 3)}},
    {0x41, 0x41, {Field("Minimum Pulse Width = ", kMinimumPulse, 0, 2)}},
    {0x43, 0x43, {Field("PWM output mode = ", kPwmOutputMode, 0, 2)}},
    {0x4D, 0x4D, {Value("Vrms Period for High - Band = ", RsPeriod)}},
    {0x4E, 0x4E, {Value("Vrms Period for Sub - Band = ", RsPeriod)}},
    {0x4F, 0x4F, {Value("Vrms Period for Post - Band = ", RsPeriod)}},
    {0x68, 0x68, {Value("PWM Phase = ", PwmPhase), Text(" degree")}},
    {0x76, 0x76, {Field("Monitor 1 =  ", kMonitor, 0, 4), Field("Monitor 2 =  ", kMonitor, 4, 4)}},
};

// Returns the first row whose range holds the address, so ranges must not overlap. Addresses in
// the gaps, such as 0x08, give null.
const Entry* FindEntry(int reg)
{
    for (const Entry& entry : kDescriptions)
        if (reg >= entry.first && reg <= entry.last)
            return &entry;
    return nullptr;
}

// Shifts the field down and masks it to its width before the lookup. With the bit-size field
// (shift 2, width 2), 0x0C gives index 3, "16 bit".
std::string_view FieldName(const Piece& piece, uint8_t value)
{
    const size_t index = (value >> piece.shift) & ((1u << piece.width) - 1);
    return index < piece.names.size() ? piece.names[index] : std::string_view();
}

const std::atomic<uint8_t>* ImageOfChip(int chip)
{
    switch (chip) {
    case 0:
        return g_RegisterImage1;
    case 1:
        return g_RegisterImage2;
    default:
        return nullptr;
    }
}

} // namespace

// Checks the arguments, reads the byte, then appends the pieces in row order. For 0x38 holding
// 0x4A the fields are 2, 1 and 1, giving "Protect control Hold time = 2 msec, Restore th = 5,
// Interval ratio = 4".
std::string DescribeRegister(int chip, int reg)
{
    const std::atomic<uint8_t>* image = ImageOfChip(chip);
    // Must come before the image is indexed, since the register number is used directly as the
    // array index.
    if (!image || reg < 0 || reg >= kRegisterImageSize)
        return {};
    const Entry* entry = FindEntry(reg);
    if (!entry)
        return {};
    const RegisterView view{chip, reg, image[reg], image};
    std::string text;
    for (const Piece& piece : entry->pieces) {
        text += piece.text;
        if (piece.width > 0)
            text += FieldName(piece, view.value);
        else if (piece.format)
            text += piece.format(view);
    }
    return text;
}
