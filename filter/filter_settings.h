#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/coefficient_word.h"
#include "dsp/response.h"
#include "filter/filter_bands.h"
#include "filter/filter_registers.h"

// A Filter Design page's sections of a settings file: the bands, their APEQ
// settings, the channels, the LC filter and (while a band runs as APEQ) the APEQ
// parameter words; read back into a snapshot without touching the page, so that
// the reading may happen on any thread.

// A private-profile read: section, key, default.
using ProfileReader = std::function<std::string(std::string_view, std::string_view, std::string_view)>;
ProfileReader FileProfileReader(const std::string& path);
ProfileReader TextProfileReader(std::string fileBytes);

// Chip 1's names have no prefix; chip 2 puts "#2 " before each.
struct FilterSectionNames {
    std::string prefix;
    std::string subrix = "Subrix";
    std::string Section(std::string_view base) const { return prefix + std::string(base); }
};

// What the writer takes from a page besides its bands.
struct FilterSettingsExtras {
    std::array<uint8_t, kApeqBands> rates{};  // the image's 0x1A + k
    int ch1 = 1;
    int ch2 = 1;
    LcFilterTexts lc;
    bool anyApeqMode = false;  // a mode field of 0x12 / 0x14 is 2
};

// Writes the sections key by key with the private-profile writer; false when a
// write failed, with its reason.
bool WriteFilterSettings(const std::string& path, const FilterSectionNames& names, const CFilterBands& bands,
                         const FilterSettingsExtras& extras, std::string* reason = nullptr);

struct SettingsBand {
    bool loaded = false;
    uint8_t type = 0;
    int fc = 0;
    double gain = 0.0;
    double q = 0.0;
    std::string fcText;
    std::string gainText;
    std::string qText;
};

struct SettingsApeq {
    bool read = false;     // its band was loaded, so its enable flag was read
    int enable = 0;
    bool details = false;  // enabled: Limit, rate and threshold were read
    int limit = 0;
    uint8_t rate = 0;
    uint8_t thresholdPos = 0;
};

struct FilterSettingsSnapshot {
    std::array<SettingsBand, kEqBands> bands;
    std::array<SettingsApeq, kApeqBands> apeq;
    bool anyBand = false;
    int ch1 = 1;
    int ch2 = 1;
    LcFilterTexts lc;
    int subrixType = 0;
    std::string subrixFc;
    std::string subrixQ;
};

// A band's four keys into band when its "FilterType" starts with a printable
// character; false, and band untouched, otherwise.
bool ReadSettingsBand(const ProfileReader& read, const std::string& section, SettingsBand& band);

// Reads the sections as the page's loader takes them. A band whose "FilterType"
// does not start with a printable character is not loaded.
FilterSettingsSnapshot ReadFilterSettings(const ProfileReader& read, const FilterSectionNames& names);

// One write of the loader's frame and the progress it reports after it (-1: none).
struct LoadFrameStep {
    RegisterWrite write;
    int progress = -1;
};

// Bank 3 with the 80 band words, the APEQ bank with its 30 words when a band runs
// as APEQ, then both switches back; each word followed by its percentage of its run.
std::vector<LoadFrameStep> SettingsLoadFrame(const std::array<BiquadWords, kEqBands>& words, bool apeq,
                                             const std::array<CoefficientWord, kApeqWordCount>& apeqWords);

// Sends the frame to the chip under the link's frame scope; paced, each word is
// followed by a 1 ms pause and its progress.
void SendSettingsLoadFrame(int chip, const std::vector<LoadFrameStep>& steps, bool paced,
                           const std::function<void(int)>& progress);
