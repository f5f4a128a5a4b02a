/*
 * Converts a measured level and phase curve to tab-separated text and back. Lines are matched to
 * graph frequencies by position, so the order of lines matters and the frequency column is written
 * for the reader only. Export adds the equaliser's level to the measurement, so reading such a
 * file back gives the combined curve.
 */
#include "filter/spl_file.h"

#include "dsp/frequency_table.h"
#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/user_notify.h"

std::string FormatSplFile(const CurveInts& eqDb65536, const SplCurveDb& db, const SplCurveDb& phase)
{
    std::string text;
    for (int i = 0; i < kSplFileLines; ++i) {
        // In double: the EQ level keeps its fraction of a dB.
        const double level = eqDb65536[i] / 65536.0 + db[i];
        // An EQ value of 98304 is 1.5 dB, so a measured 80 dB is written as 81.50.
        text += StrPrintf("%d\t%3.2f\t%3.2f\r\n", GraphFrequencyTable[i], level, phase[i]);
    }
    return text;
}

SplFilePoints ParseSplFile(std::string_view text)
{
    SplFilePoints points;
    size_t pos = 0;
    // An empty line still counts as a point with zeros, while a line break at the very end adds
    // none.
    while (points.count < kSplFileLines && pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        double fields[2] = {0.0, 0.0};
        // field is the position of the TAB before the next value. In "1000", TAB, "80.00", TAB,
        // "12.50" it is 4, then 4 + 1 + 5 = 10.
        size_t field = line.find('\t');
        for (double& value : fields) {
            if (field == std::string_view::npos)
                break;
            const std::string_view rest = line.substr(field + 1);
            value = ParseDouble(rest.substr(0, rest.find('\t')));
            field = rest.find('\t') == std::string_view::npos ? std::string_view::npos : field + 1 + rest.find('\t');
        }
        points.db[points.count] = fields[0];
        points.phase[points.count] = fields[1];
        ++points.count;
    }
    return points;
}

std::optional<SplFilePoints> ReadSplFile(const std::string& path)
{
    std::string text;
    if (!ReadWholeFile(path, text)) {
        NotifyUser("Can not fine SPL.txt");
        return std::nullopt;
    }
    // A text with no lines still gives a result, with count 0; nullopt means the read failed.
    return ParseSplFile(text);
}
