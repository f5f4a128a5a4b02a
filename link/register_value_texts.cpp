#include "link/register_value_texts.h"

#include "platform/c_format.h"

// The gains and the master level are worked out in single precision and the
// periods in double precision, as the Windows tool did, so that no rounding
// moves a saved text by a digit.

std::string MixerGainText(int code)
{
    if (code == 0)
        return "-150 dB";
    if (code < 0 || code > 127)
        return {};
    float gain;
    if (code < 56)
        gain = static_cast<float>(code) * 0.5f - 33.0f;
    else if (code < 102)
        gain = static_cast<float>(code - 54) * 0.25f - 6.0f;
    else
        gain = static_cast<float>(code - 100) * 0.5f + 5.0f;
    return StrPrintf("%2.1f dB", static_cast<double>(gain));
}

std::string MasterVolumeText(int master, int fine)
{
    if (master < 4)
        return "-295.000 dB";
    const float level = static_cast<float>(master - 255) * 0.5f + static_cast<float>(fine) * 0.125f;
    return StrPrintf("%3.3f dB", static_cast<double>(level));
}

std::string ChannelVolumeText(int value)
{
    if (value == 0)
        return "-295.0 dB";
    return StrPrintf("%3.1f dB", (value - 159) * 0.5);
}

std::string RsPeriodText(int value)
{
    const double period = value <= 10 ? value * 0.1 : (value - 10) * 0.7 + 1.0;
    return StrPrintf("%3.1f ms", period);
}

std::string ThresholdMappingText(int value)
{
    return StrPrintf("%3.1f", static_cast<double>(static_cast<float>(30 - value) / 10.0f));
}
