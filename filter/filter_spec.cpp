/*
 * Saves and loads a user's equaliser bands as an INI file, and exports the matching register
 * values as numbered text lines. Loading reuses the band reader of the settings file, so both
 * formats accept a band by the same test. The script is produced in two steps: formatting builds a
 * block purely in memory, and writing puts that block into a file, alone or after what is there.
 * File failures come back as a result value or are reported to the user at the end.
 */
#include "filter/filter_spec.h"

#include "platform/c_format.h"
#include "platform/private_profile.h"
#include "platform/spec_script_name.h"

namespace {

// Keeps a missing flag apart from a stored zero: "" gives nullopt, "0" gives 0.
std::optional<int> PrintableInt(const std::string& value)
{
    if (value.empty() || value[0] < 32 || value[0] > 126)
        return std::nullopt;
    return ParseDecimalInt(value);
}

}  // namespace

std::string GetSpecKeyName(int i)
{
    static constexpr const char* kKeys[] = {"FilterType", "Fc", "dBGain", "Qfactor"};
    return i >= 0 && i < 4 ? kKeys[i] : "";
}

FileWriteResult WriteSpecFile(const std::string& path, const SpecFileValues& values)
{
    // The batch must exist before the first key is written and last until Commit, whose result is
    // the only one returned; those of the single writes are not looked at.
    CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromEmpty);
    for (int b = 0; b < kEqBands; ++b) {
        const std::string section = StrPrintf("Biquad%d", b + 1);
        // Each entry of keyOrder also indexes the band's texts, so it must be 0 to 3. The order
        // {1, 0, 2, 3} puts Fc before FilterType.
        for (int key : values.keyOrder)
            WritePrivateProfileString(section, GetSpecKeyName(key), values.bands[b][key], path);
    }
    // The first APEQ band is band 7, so k = 0 is "BQ07". Any nonzero flag is stored as 1.
    for (int k = 0; k < kApeqBands; ++k)
        WritePrivateProfileString("APEQ Enable", StrPrintf("BQ%02d", k + 7), values.apeqEnable[k] ? "1" : "0", path);
    for (int k = 0; k < kApeqBands; ++k)
        WritePrivateProfileString("Limit", StrPrintf("BQ%02d", k + 7), values.limit[k] ? "1" : "0", path);
    WritePrivateProfileString("CH Enable", "CH1", StrPrintf("%d", values.ch1), path);
    WritePrivateProfileString("CH Enable", "CH2", StrPrintf("%d", values.ch2), path);
    return batch.Commit();
}

SpecFileSnapshot ReadSpecFile(const ProfileReader& read)
{
    SpecFileSnapshot snap;
    for (int b = 0; b < kEqBands; ++b)
        ReadSettingsBand(read, StrPrintf("Biquad%d", b + 1), snap.bands[b]);
    // These flags are read whether or not their band was loaded, unlike in ReadFilterSettings.
    for (int k = 0; k < kApeqBands; ++k) {
        const std::string key = StrPrintf("BQ%02d", k + 7);
        snap.apeqEnable[k] = PrintableInt(read("APEQ Enable", key, ""));
        snap.limit[k] = PrintableInt(read("Limit", key, ""));
    }
    snap.ch1 = ParseDecimalInt(read("CH Enable", "CH1", "1"));
    snap.ch2 = ParseDecimalInt(read("CH Enable", "CH2", "1"));
    return snap;
}

std::string FormatSpecScript(const char* header, const std::array<CoefficientWord, 5 * kEqBands>& words,
                             const std::array<CoefficientWord, kApeqWordCount>& apeqWords,
                             const std::atomic<uint8_t>* image)
{
    // Both line writers share this counter, so numbering runs on across byte and word lines: 1 +
    // 80 + 1 + 30 + 1 + 7 + 8 lines, numbered 0 to 127. The header has no number.
    int n = 0;
    std::string text = std::string(header) + "\r\n";
    const auto byteLine = [&](uint8_t reg, uint8_t value) { text += StrPrintf("%3d\t\t0x%02X\t\t0x%02X\r\n", n++, reg, value); };
    const auto wordLine = [&](uint8_t reg, uint32_t word) { text += StrPrintf("%3d\t\t0x%02X\t\t0x%08X\r\n", n++, reg, word); };
    byteLine(filter_reg::kBank, filter_bank::kBoth);
    for (int w = 0; w < 5 * kEqBands; ++w)
        wordLine(BiquadRegisterTable[w], words[w]);
    byteLine(filter_reg::kBank, filter_bank::kApeq);
    for (int w = 0; w < kApeqWordCount; ++w)
        wordLine(ApeqRegisterTable[w], apeqWords[w]);
    byteLine(filter_reg::kBank, filter_bank::kNone);
    // Each register is loaded atomically by itself, not as one group.
    for (uint8_t reg = 0x19; reg <= 0x1F; ++reg)
        byteLine(reg, image[reg].load());
    for (uint8_t reg = filter_reg::kModeBq1To3Ch1; reg <= filter_reg::kModeBq11To16Ch2; ++reg)
        byteLine(reg, image[reg].load());
    return text;
}

bool WriteSpecScript(const std::string& chosenPath, const std::string& block, bool append)
{
    const std::optional<std::string> script = SpecScriptPath(chosenPath);
    // Without a script path nothing is written and the user is not told.
    if (!script)
        return false;
    std::string bytes;
    FileWriteResult result = FileWriteResult::Success();
    if (append) {
        bool missing = false;
        result = ReadWholeFile(*script, bytes, &missing);
        // The chip-1 block normally created it; chip 2 alone starts the file.
        if (missing)
            result = FileWriteResult::Success();
    }
    // A read failure other than a missing file skips the write, so the old contents are not
    // replaced by the new block alone.
    if (result)
        result = WriteFileAtomically(*script, bytes + block);
    return ReportSaveResult(*script, result);
}
