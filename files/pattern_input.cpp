#include "files/pattern_input.h"

#include <optional>
#include <string>

#include "dsp/unit_apeq.h"
#include "files/status_file.h"
#include "link/hex_string.h"
#include "pages/band_split_rules.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"
#include "platform/user_notify.h"
#include "res/qmf_template.h"

using namespace status_file;

std::array<std::array<uint8_t, kPatternImageSize>, kPatternChannels> g_PatternInputImage{};
std::array<SplitFilterSet, kPatternChannels> g_PatternDrcWords{};
const std::array<const char*, kPatternCountries> g_CountryCodes = {"KR", "EU", "IN", "ETC"};
std::array<int, kPatternCountries> g_PatternCountrySelected{};

namespace {

constexpr double kSampleRate = 96000.0;
constexpr uint8_t kApeqRateRegister = 0x1A;

// One file's keys as GetPrivateProfileString / GetPrivateProfileInt read them, and
// the hex rule of the settings files with one warning per file for bad hex. The
// file is parsed once: a load asks for every line of every section it names.
class CInputReader {
public:
    explicit CInputReader(std::string_view bytes) : m_text(bytes) {}

    std::string Text(std::string_view section, std::string_view key, std::string_view def = "") const
    {
        return m_text.Get(section, key, def);
    }
    int Int(std::string_view section, std::string_view key, int def) const
    {
        const std::string text = Text(section, key);
        return text.empty() ? def : ParseDecimalInt(text);
    }
    uint64_t Hex(std::string_view section, std::string_view key, std::string_view def)
    {
        const std::string text = Text(section, key, def);
        const std::optional<uint64_t> value = ParseHexStringChecked(text);
        if (!value && !text.empty())
            WarnBadHex();
        return value.value_or(0);
    }
    void WarnBadHex()
    {
        if (!m_warned)
            NotifyUser("Invalid Hexa string");
        m_warned = true;
    }

private:
    CProfileText m_text;
    bool m_warned = false;
};

void LoadSection(CInputReader& in, const std::string& name)
{
    auto& image = g_PatternInputImage[StatusSectionChip(name)];
    // The count is hex text cut to its low byte, so at most 255 lines are read: "0A" means ten.
    const int lines = static_cast<int>(in.Hex(name, kNumberOfData, "0") & 0xFF);
    const int size = static_cast<int>(in.Hex(name, kSizeOfData, "1") & 0xFF);
    // A missing size key reads as 1, so a section without one still loads as one-byte registers.
    if (size != 1)
        return;
    for (int d = 0; d < lines; ++d) {
        const SettingsLineRead line = ReadSettingsLine(in.Text(name, DataKey(d)), false);
        if (line.status == SettingsLineRead::Status::BadHex)
            in.WarnBadHex();
        // The image ends at 0xFE, so this test keeps a line for register 0xFF from writing past
        // it. When a register is named twice, the later line stays.
        if (line.status == SettingsLineRead::Status::Ok && line.reg < kPatternImageSize)
            image[line.reg] = static_cast<uint8_t>(line.value);
    }
}

// The band-split page keeps its order list's index under "Order" (0 for order
// 1, 1 for order 3); any other value is taken as the order itself, and the
// design treats everything but 3 as 1.
int SplitOrderOfKey(int value)
{
    // A stored 1 becomes order 3 through the list. The 20 used for a missing key lies outside the
    // list and comes back unchanged, which the design treats as order 1.
    if (value >= 0 && value < static_cast<int>(std::size(kSplitOrderItems)))
        return ParseDecimalInt(kSplitOrderItems[value]);
    return value;
}

}  // namespace

void ResetPatternInputState()
{
    g_PatternInputImage = {};
    g_PatternDrcWords = {};
    g_PatternCountrySelected = {};
}

int LoadPatternInputRegisters(std::string_view fileBytes)
{
    CInputReader in(fileBytes);
    const int twoChip = in.Int(kInformation, kTwoChipMode, 0);
    const int count = in.Int(kInformation, kNumberOfSection, 0) & 0xFF;
    for (int s = 0; s < count; ++s)
        LoadSection(in, in.Text(kInformation, SectionNameKey(s)));
    return twoChip >= 1 ? 2 : 1;
}

void LoadPatternDrcWords(std::string_view fileBytes, int chip)
{
    SplitFilterSet& words = g_PatternDrcWords[chip];
    // The reset comes before the mode is read, so the early return below leaves pass-through words
    // and not those of an earlier file.
    for (SplitFilterWords& filter : words)
        filter = {kUnityBiquadWords, kUnityBiquadWords};
    CInputReader in(fileBytes);
    const char* section = chip == 0 ? "DRC" : "DRC #2";
    const auto mode = static_cast<uint8_t>(in.Int(section, "Mode", 0));
    if (mode < 2)
        return;
    const int order = SplitOrderOfKey(in.Int(section, "Order", 20) & 0xFF);
    // The band-split page's rule for a frequency from a file: kept within 0..50000
    // before any 16-bit conversion, so that 70000 cannot wrap to 4464.
    const auto frequency = [&](const char* key) {
        return static_cast<uint16_t>(SplitFrequencyOfText(in.Text(section, key, "20")));
    };
    const uint16_t fc = frequency("Frequency");
    CalcSplitFilter(words[0][0], words[0][1], 0, kSampleRate, order, fc);
    CalcSplitFilter(words[1][0], words[1][1], 1, kSampleRate, order, fc);
    // Only exactly 3 designs the third filter; a higher mode gets filters 0 and 1 and leaves this
    // one at pass-through.
    if (mode == 3)
        CalcSplitFilter(words[2][0], words[2][1], 2, kSampleRate, order, frequency("SubFrequency"));
}

void LoadPatternApeq(std::string_view fileBytes, int channel, std::span<UnitAPEQ* const, kPatternApeqBands> units,
                     PatternConstBandUnits inputBands)
{
    CInputReader in(fileBytes);
    const std::string prefix = channel == 0 ? "" : "WF ";
    for (int k = 0; k < kPatternApeqBands; ++k) {
        UnitAPEQ& u = *units[k];
        // Its settings are all set below and its plain words designed from them.
        u = UnitAPEQ();
        // The two key styles number the same band differently: k = 0 is "BQ07" and "APEQ1", k = 5
        // is "BQ12" and "APEQ6".
        const std::string bq = StrPrintf("BQ%02d", k + 7);
        const std::string apeq = StrPrintf("APEQ%d", k + 1);
        // A band that is not enabled keeps the limit and threshold of a fresh unit, and its rate
        // register in the image keeps whatever was there before.
        if (in.Int(prefix + "APEQ Enable", bq, 0) != 0) {
            u.m_Limit = in.Int(prefix + "Limit", bq, 0);
            g_PatternInputImage[channel][kApeqRateRegister + k] =
                static_cast<uint8_t>(in.Hex(prefix + "APEQ Rate", apeq, "") & 0xFF);
            u.m_Threshold = static_cast<uint8_t>(in.Hex(prefix + "APEQ Th", apeq, "") & 0xFF);
            u.m_ApeqEnable = 1;
        }
        // This must follow the reset of the unit, which would otherwise wipe the copied settings.
        CopyBandSettings(u, *inputBands[6 + k]);
    }
}
