// Feeds arbitrary bytes, as a preset file, to the replay of a preset load into
// the FR (chip 1) and the WF (chip 2) part of a slot: only the chip's
// "PreProcessor", "DRC", "RS DRC" and "Volume" sections replay, every line as a
// one-byte line, each line kept in the part's register pairs (255 at most) and
// the part's DRC flag set by the chip's "DRC" section, whose band-split
// frequencies the band-split page then takes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/preset_file.h"
#include "files/preset_slot.h"
#include "files/status_file.h"
#include "pages/band_split_rules.h"
#include "platform/private_profile.h"
#include "tests/fuzz/replay_probe.h"

using fuzz_probe::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    for (int chip : {0, 1}) {
        FilterPreset part;
        // The load's host: every byte the chip got goes into the pair list.
        struct CPresetProbe : fuzz_probe::CProbe {
            explicit CPresetProbe(FilterPreset& p) : part(p) {}
            void OnByteWritten(int c, uint8_t reg, uint8_t value) override
            {
                CProbe::OnByteWritten(c, reg, value);
                AppendPresetPair(part, reg, value);
            }
            FilterPreset& part;
        };
        CPresetProbe host(part);
        ReplayOptions options = PresetReplayOptions(chip, part);
        options.pause = std::chrono::milliseconds(-1);  // not even a yield
        const std::vector<ReplayedWord> words = ReplayStatusText(file, options, host);
        host.CheckEnd(words);
        Check(words.empty() && host.progress.empty(), "a preset load wrote a word or moved the bar by lines");

        const PresetSectionNames names = PresetNames(chip);
        const CProfileText text(file);
        std::vector<std::string> sections;
        bool drcNamed = false;
        for (int n = 0; n < host.sectionCount; ++n) {
            sections.push_back(text.Get(status_file::kInformation, status_file::SectionNameKey(n), ""));
            drcNamed = drcNamed || sections.back() == names.drc;
        }
        Check((part.drc != 0) == drcNamed, "the DRC flag does not follow the chip's DRC section");
        // With DRC the band-split page takes its frequencies from the DRC section:
        // a design frequency and a slider position in their ranges, whatever the text.
        if (part.drc) {
            for (const char* key : {"Frequency", "SubFrequency"}) {
                const int f = SplitFrequencyOfText(text.Get(names.drc, key, "20"));
                Check(f >= 0 && f <= kSplitTypedMaxHz, "a split frequency outside 0-50000");
                const int position = SplitSliderPosition(f);
                Check(position >= 0 && position <= kSplitSliderMaxPosition, "a split slider off its track");
            }
        }
        for (const fuzz_probe::Packet& p : host.packets) {
            Check(p.width == 1 && p.slave == g_SlaveAddress[chip].load(), "a preset line that is no byte of the chip");
            const std::string& name = sections.at(p.section);
            Check(name == names.preprocessor || name == names.drc || name == names.rsDrc || name == names.volume,
                  "a section replayed that no preset names");
        }
        // The pairs are the bytes in order, the first 255 of them.
        const size_t kept = std::min<size_t>(host.bytes.size(), 255);
        Check(part.registerPairCount == kept, "pairs lost or made up");
        for (size_t i = 0; i < kept; ++i) {
            const fuzz_probe::Packet& p = host.packets[host.bytes[i]];
            Check(part.registerPairs[i].reg == p.reg && part.registerPairs[i].value == p.value, "a pair changed");
        }
    }
    return 0;
}
