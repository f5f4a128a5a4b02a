// Feeds arbitrary bytes, as a coefficient file, to an Output page's .cfg load of
// either chip: the replay with the load's own options (every section to the
// chip, no gate but the file's, the line width from SizeOfData's low byte) and
// the place each word written is kept in the pages. Input that starts with "RT"
// is also taken as 110 words, saved as a .cfg file and loaded back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "files/coefficient_cfg_file.h"
#include "files/coefficient_word_home.h"
#include "filter/filter_registers.h"
#include "tests/fuzz/replay_probe.h"

using fuzz_probe::Check;

namespace {

// Where the load keeps a word: the Filter Design page's band and coefficient or
// the band-split page's filter, half and coefficient, both of which must name
// the register again; registers of neither are kept nowhere.
void CheckHome(uint8_t reg)
{
    const CoefficientWordHome home = FindCoefficientWordHome(reg);
    int designAt = -1;
    for (int k = 0; k < coefficient_cfg::kBiquadLines; ++k) {
        if (BiquadRegisterTable[k] == reg && designAt < 0)
            designAt = k;
    }
    const bool split = reg >= 0x32 && reg <= 0x4F;
    switch (home.page) {
    case CoefficientWordHome::Page::FilterDesign:
        Check(home.band >= 0 && home.band < 16 && home.coefficient >= 0 && home.coefficient < 5,
              "a design word outside 16 x 5");
        Check(BiquadRegisterTable[5 * home.band + home.coefficient] == reg, "a design word in another register's place");
        break;
    case CoefficientWordHome::Page::BandSplit:
        Check(home.filter >= 0 && home.filter < 3 && home.half >= 0 && home.half < 2 && home.coefficient >= 0 &&
                  home.coefficient < 5,
              "a split word outside 3 x 2 x 5");
        Check(0x32 + 10 * home.filter + 5 * home.half + home.coefficient == reg, "a split word in another place");
        break;
    case CoefficientWordHome::Page::None:
        Check(designAt < 0 && !split, "a coefficient register kept nowhere");
        break;
    }
}

void Load(const std::string& file, int chip, fuzz_probe::CProbe& probe, std::vector<ReplayedWord>& words)
{
    ReplayOptions options = CoefficientCfgReplayOptions(chip);
    options.pause = std::chrono::milliseconds(-1);  // not even a yield
    words = ReplayStatusText(file, options, probe);
    probe.CheckEnd(words);
    for (const fuzz_probe::Packet& p : probe.packets)
        Check(p.slave == g_SlaveAddress[chip].load(), "a line went to the other chip");
    // The bar moves with the lines only: a section's end shows no 100.
    for (int percent : probe.progress)
        Check(percent < 100, "a line's progress reached 100");
    for (const ReplayedWord& w : words) {
        Check(w.chip == chip, "a word kept for the other chip");
        CheckHome(w.reg);
    }
}

void RoundTrip(const uint8_t* data, size_t size)
{
    CoefficientCfgWords saved;
    auto word = [&](size_t i) {
        uint32_t v = 0;
        for (size_t b = 0; b < 4; ++b)
            v = v << 8 | (i * 4 + b < size ? data[i * 4 + b] : 0);
        return v;
    };
    for (int k = 0; k < coefficient_cfg::kBiquadLines; ++k)
        saved.biquad[k] = word(k);
    for (int g = 0; g < coefficient_cfg::kSplitLines; ++g)
        saved.split[g] = word(coefficient_cfg::kBiquadLines + g);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kpa-fuzz-cfg-" + std::to_string(getpid()) + ".cfg")).string();
    Check(WriteCoefficientCfg(path, saved).ok, "the .cfg file was not written");
    std::string bytes;
    ReadWholeFile(path, bytes);
    std::filesystem::remove(path);

    fuzz_probe::CProbe probe;
    std::vector<ReplayedWord> words;
    Load(bytes, 1, probe, words);
    // 7E:03, the 80 biquad and 30 split words, 7E:00.
    Check(probe.packets.size() == 112 && words.size() == 110, "a saved file loads other lines");
    Check(probe.packets.front().width == 1 && probe.packets.front().reg == 0x7E && probe.packets.front().value == 3,
          "the head does not open bank 3");
    Check(probe.packets.back().width == 1 && probe.packets.back().reg == 0x7E && probe.packets.back().value == 0,
          "the tail does not close the bank");
    for (int k = 0; k < 110; ++k) {
        const bool biquad = k < coefficient_cfg::kBiquadLines;
        const uint8_t reg = biquad ? BiquadRegisterTable[k] : static_cast<uint8_t>(0x32 + k - 80);
        const uint32_t value = biquad ? saved.biquad[k] : saved.split[k - 80];
        Check(words[k].reg == reg && words[k].value == value, "a saved word loads back changed");
        Check(probe.packets[k + 1].bankRegister == 3, "a saved word outside bank 3");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    for (int chip : {0, 1}) {
        fuzz_probe::CProbe probe;
        std::vector<ReplayedWord> words;
        Load(file, chip, probe, words);
    }
    if (size >= 2 && data[0] == 'R' && data[1] == 'T')
        RoundTrip(data + 2, size - 2);
    return 0;
}
