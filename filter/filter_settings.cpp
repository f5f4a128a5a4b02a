/*
 * Turns the state of an equaliser page into INI sections and back, then turns computed
 * coefficients into an ordered list of register writes and sends it to a chip. Writing and reading
 * share the section and key names, so a change to one side needs the same change on the other.
 * Reading goes through a ProfileReader callback and returns a plain snapshot, which keeps it
 * independent of where the text comes from. Building the frame is kept apart from sending it: the
 * builder touches no device, while the sender updates the chip's register image and the link.
 */
#include "filter/filter_settings.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "link/device_manager.h"
#include "link/frame_lock.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"

namespace {

// The Windows tool read these with wcstol(..., 16): blanks, a sign, an optional
// "0x", then hex digits; only the low byte is kept.
uint8_t ParseHexByte(const std::string& text)
{
    // Text without hex digits gives 0, and "1A8" gives 0xA8.
    return static_cast<uint8_t>(std::strtoul(text.c_str(), nullptr, 16) & 0xFF);
}

// Remembers the first failure and skips every write after it, so the reason stays that of the
// write that failed. The path is held by reference, so the caller's string must outlive the
// writer.
class CSectionWriter {
public:
    CSectionWriter(const std::string& path, std::string* reason) : m_path(path), m_reason(reason) {}

    void Write(const std::string& section, const std::string& key, const std::string& value)
    {
        if (!m_ok)
            return;
        m_ok = WritePrivateProfileString(section, key, value, m_path, m_reason);
    }
    bool Ok() const { return m_ok; }

private:
    const std::string& m_path;
    std::string* m_reason;
    bool m_ok = true;
};

}  // namespace

ProfileReader FileProfileReader(const std::string& path)
{
    // The path is captured by value, so the reader may outlive the caller's string.
    return [path](std::string_view section, std::string_view key, std::string_view def) {
        return GetPrivateProfileString(section, key, def, path);
    };
}

ProfileReader TextProfileReader(std::string fileBytes)
{
    // The reader owns the bytes. Copying the std::function copies the whole text, so pass it by
    // reference.
    return [bytes = std::move(fileBytes)](std::string_view section, std::string_view key, std::string_view def) {
        return GetProfileStringFromText(bytes, section, key, def);
    };
}

bool WriteFilterSettings(const std::string& path, const FilterSectionNames& names, const CFilterBands& bands,
                         const FilterSettingsExtras& extras, std::string* reason)
{
    CSectionWriter out(path, reason);
    for (int b = 0; b < kEqBands; ++b) {
        const std::string section = names.Section(StrPrintf("Biquad%d", b + 1));
        out.Write(section, "FilterType", StrPrintf("%d", bands.m_type[b]));
        out.Write(section, "Fc", StrPrintf("%d", bands.m_fc[b]));
        out.Write(section, "dBGain", StrPrintf("%.2f", bands.m_gain[b]));
        out.Write(section, "Qfactor", StrPrintf("%.2f", bands.m_q[b]));
        // Only a run of kApeqBands bands starting at kFirstApeqBand has APEQ keys; k is the band's
        // index in that run and falls outside it for the others.
        const int k = b - kFirstApeqBand;
        if (k < 0 || k >= kApeqBands)
            continue;
        // The same band goes under two key styles: enable and limit use its 1-based band number
        // (BQ), rate and threshold its 1-based APEQ number.
        const std::string bq = StrPrintf("BQ%02d", b + 1);
        const std::string apeq = StrPrintf("APEQ%d", k + 1);
        out.Write(names.Section("APEQ Enable"), bq, StrPrintf("%d", bands.m_apeqEnable[k]));
        out.Write(names.Section("Limit"), bq, StrPrintf("%d", bands.m_limit[k]));
        out.Write(names.Section("APEQ Rate"), apeq, StrPrintf("%02X", extras.rates[k]));
        // Position 40 is stored as 168, "A8"; ReadFilterSettings masks it with 0x7F and gets 40
        // back.
        out.Write(names.Section("APEQ Th"), apeq, StrPrintf("%02X", bands.m_thresholdPos[k] + 128));
    }
    out.Write(names.Section("CH Enable"), "CH1", StrPrintf("%d", extras.ch1));
    out.Write(names.Section("CH Enable"), "CH2", StrPrintf("%d", extras.ch2));
    const std::string lc = names.Section("LC Filter");
    out.Write(lc, "L1", extras.lc.l1);
    out.Write(lc, "C1", extras.lc.c1);
    out.Write(lc, "C2", extras.lc.c2);
    out.Write(lc, "R", extras.lc.r);
    // Without an APEQ mode these sections are not written, and any already in the file are left as
    // they are.
    if (extras.anyApeqMode) {
        for (int p = 0; p < 5; ++p) {
            // The words lie in five groups of six, P0 to P3 and then the thresholds. P1 of APEQ3
            // has p = 1 and k = 2, so it is word 8.
            const std::string section = names.Section(p < 4 ? StrPrintf("P%d", p) : std::string("Threshold"));
            for (int k = 0; k < kApeqBands; ++k)
                out.Write(section, StrPrintf("APEQ%d", k + 1), StrPrintf("%08X", bands.m_apeqWords[6 * p + k]));
        }
    }
    return out.Ok();
}

bool ReadSettingsBand(const ProfileReader& read, const std::string& section, SettingsBand& band)
{
    const std::string type = read(section, "FilterType", "");
    // Where char is signed, bytes above 127 are negative and fail the first comparison; where it
    // is unsigned, they fail the second.
    if (type.empty() || type[0] < 32 || type[0] > 126)
        return false;
    band.loaded = true;
    band.type = static_cast<uint8_t>(ParseDecimalInt(type));
    // The texts are kept beside the parsed numbers, so a caller can use the exact spelling found
    // in the file.
    band.fcText = read(section, "Fc", "");
    band.gainText = read(section, "dBGain", "");
    band.qText = read(section, "Qfactor", "");
    band.fc = ParseDecimalInt(band.fcText);
    band.gain = ParseDouble(band.gainText);
    band.q = ParseDouble(band.qText);
    return true;
}

FilterSettingsSnapshot ReadFilterSettings(const ProfileReader& read, const FilterSectionNames& names)
{
    FilterSettingsSnapshot snap;
    for (int b = 0; b < kEqBands; ++b) {
        // A band that is not loaded also skips its APEQ keys, so apeq.read stays false for it.
        if (!ReadSettingsBand(read, names.Section(StrPrintf("Biquad%d", b + 1)), snap.bands[b]))
            continue;
        snap.anyBand = true;
        const int k = b - kFirstApeqBand;
        if (k < 0 || k >= kApeqBands)
            continue;
        SettingsApeq& apeq = snap.apeq[k];
        const std::string bq = StrPrintf("BQ%02d", b + 1);
        const std::string key = StrPrintf("APEQ%d", k + 1);
        apeq.read = true;
        apeq.enable = ParseDecimalInt(read(names.Section("APEQ Enable"), bq, ""));
        // A disabled band keeps limit, rate and threshold at 0; details tells these apart from
        // zeros that were read.
        if (!apeq.enable)
            continue;
        apeq.details = true;
        apeq.limit = ParseDecimalInt(read(names.Section("Limit"), bq, ""));
        apeq.rate = ParseHexByte(read(names.Section("APEQ Rate"), key, "00"));
        // The stored byte is position + 128; its top bit is dropped.
        apeq.thresholdPos = static_cast<uint8_t>(ParseHexByte(read(names.Section("APEQ Th"), key, "A8")) & 0x7F);
    }
    // With no band loaded the remaining fields keep their struct defaults and the Subrix texts
    // stay empty, so check anyBand before using them.
    if (!snap.anyBand)
        return snap;
    snap.ch1 = ParseDecimalInt(read(names.Section("CH Enable"), "CH1", "1"));
    snap.ch2 = ParseDecimalInt(read(names.Section("CH Enable"), "CH2", "1"));
    const std::string lc = names.Section("LC Filter");
    snap.lc.l1 = read(lc, "L1", "10");
    snap.lc.c1 = read(lc, "C1", "470");
    snap.lc.c2 = read(lc, "C2", "110");
    snap.lc.r = read(lc, "R", "8");
    // The Subrix section name is used as given, without the prefix that Section() adds.
    snap.subrixType = ParseDecimalInt(read(names.subrix, "FilterType", "0"));
    snap.subrixFc = read(names.subrix, "Fc", "20");
    snap.subrixQ = read(names.subrix, "Qfactor", "0.7");
    return snap;
}

std::vector<LoadFrameStep> SettingsLoadFrame(const std::array<BiquadWords, kEqBands>& words, bool apeq,
                                             const std::array<CoefficientWord, kApeqWordCount>& apeqWords)
{
    std::vector<LoadFrameStep> steps;
    // The burst switch is the first write and is cleared by the last one, so the bank selections
    // and words all lie between the two.
    steps.push_back({ByteWrite(filter_reg::kCoefficientBurst, 3)});
    // Always both channels, whatever the page's channel boxes say.
    steps.push_back({ByteWrite(filter_reg::kBank, filter_bank::kBoth)});
    constexpr int kBandWords = 5 * kEqBands;
    // Words go band by band, five each: w = 7 is word 2 of band index 1. The register table must
    // follow the same order. Integer division gives 1 percent after the first of 80 words, 50
    // after the fortieth and 100 after the last.
    for (int w = 0; w < kBandWords; ++w)
        steps.push_back({WordWrite(BiquadRegisterTable[w], words[w / 5][w % 5]), 100 * (w + 1) / kBandWords});
    if (apeq) {
        // The percentage starts again for this run: 3 after the first of 30 words, 100 after the
        // last.
        steps.push_back({ByteWrite(filter_reg::kBank, filter_bank::kApeq)});
        for (int w = 0; w < kApeqWordCount; ++w)
            steps.push_back({WordWrite(ApeqRegisterTable[w], apeqWords[w]), 100 * (w + 1) / kApeqWordCount});
    }
    steps.push_back({ByteWrite(filter_reg::kBank, filter_bank::kNone)});
    steps.push_back({ByteWrite(filter_reg::kCoefficientBurst, 0)});
    return steps;
}

void SendSettingsLoadFrame(int chip, const std::vector<LoadFrameStep>& steps, bool paced,
                           const std::function<void(int)>& progress)
{
    CDeviceManager& dm = CDeviceManager::GetInstance();
    std::atomic<uint8_t>* image = ChipImage(chip);
    const uint8_t slave = ChipSlave(chip);
    // The scope lasts until the function returns, so the pauses and the progress callbacks run
    // inside it. The callback must not wait for work that needs the same frame lock.
    const CFrameScope frame(dm.FrameLock());
    for (const LoadFrameStep& step : steps) {
        const RegisterWrite& w = step.write;
        if (!w.word) {
            // WriteRegister is given no value, so the image has to hold the new byte before the
            // call.
            image[w.reg] = static_cast<uint8_t>(w.value);
            dm.WriteRegister(slave, w.reg);
            continue;
        }
        dm.WriteRegister32(slave, w.reg, w.value);
        // Unpaced sending skips the progress callback as well as the pause. Paced, 80 words take
        // at least 80 ms, and 110 ms with the APEQ words.
        if (!paced)
            continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (progress && step.progress >= 0)
            progress(step.progress);
    }
}
