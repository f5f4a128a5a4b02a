// Feeds arbitrary bytes to a Filter Design page's settings reader as a settings
// file, with both chips' section names, and checks what the loader would use as
// positions and what it would write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "filter/filter_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    for (const FilterSectionNames& names : {FilterSectionNames{}, FilterSectionNames{"#2 ", "Subrix #2"}}) {
        const FilterSettingsSnapshot snap = ReadFilterSettings(TextProfileReader(file), names);
        bool any = false;
        for (int b = 0; b < kEqBands; ++b)
            any = any || snap.bands[b].loaded;
        if (any != snap.anyBand)
            abort();
        for (int k = 0; k < kApeqBands; ++k) {
            const SettingsApeq& apeq = snap.apeq[k];
            // A threshold position indexes the threshold table of 128 words.
            if (apeq.thresholdPos > 127)
                abort();
            if ((apeq.details && !apeq.enable) || (apeq.read && !snap.bands[kFirstApeqBand + k].loaded))
                abort();
        }
        std::array<BiquadWords, kEqBands> words{};
        std::array<CoefficientWord, kApeqWordCount> apeqWords{};
        const bool apeq = snap.apeq[1].enable != 0;
        if (SettingsLoadFrame(words, apeq, apeqWords).size() != (apeq ? 115u : 84u))
            abort();
    }
    return 0;
}
