// Feeds arbitrary bytes to the Filter Design page's spec file reader and checks
// that only bands with a printable type are taken and the flags stay optional.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "filter/filter_spec.h"
#include "platform/private_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    const SpecFileSnapshot snap = ReadSpecFile(TextProfileReader(file));
    for (const SettingsBand& band : snap.bands) {
        if (!band.loaded && (!band.fcText.empty() || band.fc != 0 || band.type != 0))
            abort();
    }
    // The types that were read write back as "%d" and read again the same.
    std::string text;
    for (int b = 0; b < kEqBands; ++b)
        text = SetProfileStringInText(text, "Biquad" + std::to_string(b + 1), GetSpecKeyName(0), std::to_string(snap.bands[b].type));
    const SpecFileSnapshot again = ReadSpecFile(TextProfileReader(text));
    for (int b = 0; b < kEqBands; ++b) {
        if (!again.bands[b].loaded || again.bands[b].type != snap.bands[b].type)
            abort();
    }
    return 0;
}
