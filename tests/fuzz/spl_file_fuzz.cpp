// Feeds arbitrary bytes to the SPL file reader and checks that it never takes
// more than its 121 lines and that what it reads writes back as 121 lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "filter/spl_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SplFilePoints points = ParseSplFile(text);
    if (points.count < 0 || points.count > kSplFileLines)
        abort();
    SplCurveDb db{};
    SplCurveDb phase{};
    for (int i = 0; i < points.count; ++i) {
        db[i] = points.db[i];
        phase[i] = points.phase[i];
    }
    const std::string saved = FormatSplFile(CurveInts{}, db, phase);
    if (ParseSplFile(saved).count != kSplFileLines)
        abort();
    return 0;
}
