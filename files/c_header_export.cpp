/*
 * Writes a chip's settings as C source that replays them in table order. FormatCHeaderSections
 * passes one CHeaderText through helpers that append lines, then takes the finished string;
 * FormatCHeaderPreamble makes the head separately. The sequence matters: reset and mute come
 * first, coefficient tables follow the line that enables their writing, and the PWM is switched on
 * in the last table. Many byte values come from the register image, while control steps such as
 * mute and write enable are fixed in the text.
 */
#include "files/c_header_export.h"

#include <cstdint>

#include "filter/filter_registers.h"
#include "platform/c_format.h"

namespace {

constexpr const char* kSectionEnd = "};\n";
constexpr uint8_t kSplitFirstRegister = 0x32;

// The DRC band index of each threshold register's text (L, H, S, P).
constexpr int kBandL = 0, kBandH = 1, kBandS = 2, kBandP = 3;

// Collects the text in call order. It keeps a reference to the chip, which must outlive it;
// register numbers index arrays of 256 entries and must be 0 to 255.
class CHeaderText {
public:
    explicit CHeaderText(const CHeaderChip& chip) : m_chip(chip) {}

    uint8_t Image(int reg) const { return m_chip.values.registers[reg]; }
    const char* Description(int reg) const { return m_chip.descriptions[reg].c_str(); }

    void Raw(const char* text) { m_text += text; }
    void Word(int reg, uint32_t word) { m_text += StrPrintf("\t0x%02X, 0x%08X, \n", reg, word); }
    // "\t0x%02X, 0x%02X, " and the comment for the image byte of reg.
    void Byte(int reg, const std::string& comment) { Pair(reg, Image(reg), comment); }
    // The comment must bring its own line end. It is passed as an argument, so a percent sign in a
    // description is copied as it is.
    void Pair(int reg, int value, const std::string& comment)
    {
        m_text += StrPrintf("\t0x%02X, 0x%02X, %s", reg, value, comment.c_str());
    }
    void ByteLine(int reg) { Byte(reg, StrPrintf("// %s\n", Description(reg))); }
    void ByteLineWithBlank(int reg) { Byte(reg, StrPrintf("// %s \n", Description(reg))); }
    // Moves the text out, so this is the last call on the object.
    std::string Take() { return std::move(m_text); }

private:
    const CHeaderChip& m_chip;
    std::string m_text;
};

// Ends plain and APEQ coefficient writing alike: 0x7E goes to 0 whether 0x03 or 0x08 was written
// before, and the mute in 0x33 is lifted.
void DisableCoefficientWrite(CHeaderText& t)
{
    t.Raw("\t0x7E, 0x00, // Disable coefficient write for ch1/ch2\n");
    t.Raw("\t0x33, 0x00, // Soft Mute Off Control/ch2\n");
}

void DrcAndVolumeLines(CHeaderText& t, const CHeaderChip& chip)
{
    const auto threshold = [&](int reg, const char* band, int k) {
        t.Byte(reg, StrPrintf("// %s band DRC threshold = %s\n", band, chip.thresholdTexts[k].c_str()));
    };
    threshold(0x20, "Low", kBandL);
    t.ByteLine(0x21);
    threshold(0x22, "High", kBandH);
    t.ByteLine(0x23);
    // Post is index 3 and Sub index 2, so the texts are not taken in array order.
    threshold(0x26, "Post", kBandP);
    t.ByteLine(0x27);
    threshold(0x2A, "Sub", kBandS);
    for (int reg : {0x2B, 0x29, 0x2C})
        t.ByteLineWithBlank(reg);
    t.Byte(0x17, StrPrintf("// channel 1 vol = %s\n", t.Description(0x17)));
    t.Byte(0x18, StrPrintf("// channel 2 vol = %s\n", t.Description(0x18)));
    t.ByteLine(0x43);
    t.Byte(0x3C, "// Prescaler Value CH12\n");
}

void ApeqAndModeLines(CHeaderText& t)
{
    t.Byte(0x19, "// APEQ Path Option\n");
    for (int reg = 0x1A; reg <= 0x1F; ++reg)
        t.ByteLine(reg);
    static constexpr const char* kModeGroups[] = {"BQ1 ~ BQ3 Enable\n", "BQ4 ~ BQ6 Enable\n", "BQ7 ~ BQ10 Enable\n",
                                                  "BQ11 ~ BQ12 Enable\n"};
    // Even registers are channel 1 and odd ones channel 2, two per group: 0x11 gives CH2 and index
    // (0x11 - 0x0E) / 2 = 1, the BQ4 ~ BQ6 text.
    for (int reg = 0x0E; reg <= 0x15; ++reg)
        t.Byte(reg, StrPrintf("// CH%d %s", reg % 2 == 0 ? 1 : 2, kModeGroups[(reg - 0x0E) / 2]));
    t.Byte(0x68, StrPrintf("// Phase Control %s\n", t.Description(0x68)));
    for (int reg : {0x38, 0x41, 0x24})
        t.ByteLine(reg);
    for (int reg : {0x25, 0x4D, 0x4E, 0x4F, 0x2D, 0x07})
        t.ByteLineWithBlank(reg);
}

void MixerLines(CHeaderText& t)
{
    for (int reg = 0x03; reg <= 0x06; ++reg) {
        // The offset is printed as two binary digits: 0x05 gives 2, shown as Mixer 10.
        const int mixer = reg - 0x03;
        t.Byte(reg, StrPrintf("// Mixer %d%d = %s \n", mixer / 2, mixer % 2, t.Description(reg)));
    }
    t.ByteLineWithBlank(0x3E);
    t.ByteLineWithBlank(0x3F);
}

void StartLines(CHeaderText& t)
{
    t.Byte(0x3D, "// WCK Synchronizing Control \n");
    t.Byte(0x0C, "// Master volume Control \n");
    t.Byte(0x16, "// Master Fine Volume : 0 dB \n");
    t.Pair(0x35, 0x04, "//Reset the Auto_PWM_MASK_restore_counter to 0, PWM MASK output is high \n");
    t.Pair(0x34, 0x00, "// PWM switching on\n");
    t.Pair(0x33, 0x00, "// soft-mute off (increase Volume) \n");
}

// Sections 1, 3 and 5 hold four-byte words and the others single bytes; each call must keep the
// writer that matches its table.
constexpr const char* kInitFunction =
    "void Init(void)\n{\n"
    "\tExportC_write1byte(getArgument(section0));\n"
    "\tExportC_write4byte(getArgument(section1));\n"
    "\tExportC_write1byte(getArgument(section2));\n"
    "\tExportC_write4byte(getArgument(section3));\n"
    "\tExportC_write1byte(getArgument(section4));\n"
    "\tExportC_write4byte(getArgument(section5));\n"
    "\tExportC_write1byte(getArgument(section6));\n"
    "\tExportC_write1byte(getArgument(section7));\n"
    "\tExportC_write1byte(getArgument(section8));\n"
    "}; \n";

}  // namespace

std::string FormatCHeaderSections(const CHeaderChip& chip)
{
    CHeaderText t(chip);
    const ChipExportValues& v = chip.values;

    t.Raw("const INIT_STRUCT section0[] = {\n");
    t.Raw("\t0x0B, 0x01, // Soft Reset contorl\n");
    t.Byte(0x02, "// MCLK ( 48k = 0x00, 96k = 0x01, 36k=0x02 )\n");
    t.Raw("\t0x33, 0x03, // Soft Mute On Control\n");
    t.Raw("\t0x7E, 0x03, // Enable coefficient write for ch1/ch2\n");
    t.Raw(kSectionEnd);

    t.Raw("const COEFFICIENT_STRUCT section1[] = { //DRC Coefficients\n");
    // The number runs on across filters and sections without a gap. These entries go to the
    // four-byte writer, so 0x33 here carries a coefficient and is not the mute line of the
    // one-byte tables.
    int reg = kSplitFirstRegister;
    for (const SplitFilterWords& filter : v.splitWords) {
        for (const BiquadWords& section : filter) {
            for (CoefficientWord word : section)
                t.Word(reg++, word);
        }
    }
    t.Raw(kSectionEnd);

    t.Raw("const INIT_STRUCT section2[] = {\n");
    DisableCoefficientWrite(t);
    DrcAndVolumeLines(t, chip);
    t.Raw("\t0x33, 0x03, // Soft Mute On Control/ch2\n");
    t.Raw("\t0x7E, 0x03, // Enable coefficient write for ch1/ch2\n");
    t.Raw(kSectionEnd);

    t.Raw("const COEFFICIENT_STRUCT section3[] = { // BQ Coefficients\n");
    for (int band = 0; band < ChipExportValues::kBands; ++band) {
        for (int c = 0; c < 5; ++c)
            t.Word(BiquadRegisterTable[5 * band + c], v.biquadWords[band][c]);
    }
    t.Raw(kSectionEnd);

    t.Raw("const INIT_STRUCT section4[] = {\n");
    t.Raw("\t0x7E, 0x08, // Enable APEQ settings\n");
    t.Raw(kSectionEnd);

    t.Raw("const COEFFICIENT_STRUCT section5[] = { // APEQ Coefficients\n");
    // Words and register table share one order, parameter first: index 13 is parameter 2 of APEQ
    // band 1.
    for (int p = 0; p < ChipExportValues::kApeqWords; ++p)
        t.Word(ApeqRegisterTable[p], v.apeqWords[p]);
    t.Raw(kSectionEnd);

    t.Raw("const INIT_STRUCT section6[] = {\n");
    DisableCoefficientWrite(t);
    ApeqAndModeLines(t);
    t.Raw(kSectionEnd);

    t.Raw("const INIT_STRUCT section7[] = { //Only use ON PBTL MODE\n");
    // The table is emitted even without entries, because Init names section7 in either mode.
    if (chip.parallelBtl)
        MixerLines(t);
    t.Raw(kSectionEnd);

    t.Raw("const INIT_STRUCT section8[] = {\n");
    StartLines(t);
    t.Raw(kSectionEnd);

    t.Raw(kInitFunction);
    return t.Take();
}

std::string FormatCHeaderPreamble(int chip)
{
    // The leading std::string makes each + join text, since two literals cannot be added.
    return std::string("#include <Drv_config.h>\n\n") + "//Chip name : " + "KR44-5390F-A" + "\n\n" +
           "//Initial Saved Chip Number : " + (chip == 0 ? "#1" : "#2") + "\n\n";
}
