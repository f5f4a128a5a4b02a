#include "app/default_cfg.h"

#include "app/register_defaults.h"
#include "dsp/band_split.h"
#include "filter/filter_bands.h"

std::string DefaultCfgFileName(int chip)
{
    return chip == 0 ? std::string("Default.cfg") : std::string("Default ") + "#2" + ".cfg";
}

CoefficientCfgWords StartupCoefficientWords(int chip)
{
    CoefficientCfgWords words;
    CFilterBands bands(chip);
    for (int k = 0; k < coefficient_cfg::kBiquadLines; ++k)
        words.biquad[k] = bands.GetCoeff(k / 5, k % 5);
    const SplitFilterSet split = StartupSplitFilterSet();
    for (int g = 0; g < coefficient_cfg::kSplitLines; ++g)
        words.split[g] = SplitWordAt(split, g);
    return words;
}

FileWriteResult WriteDefaultCfgFiles(const std::string& folder)
{
    InitRegisterDefaults();
    for (int chip = 0; chip < 2; ++chip) {
        const std::string path = folder + "/" + DefaultCfgFileName(chip);
        FileWriteResult result = WriteCoefficientCfg(path, StartupCoefficientWords(chip), chip == 0 ? "" : " #2");
        if (!result)
            return FileWriteResult::Failure(path + ": " + result.reason);
    }
    return FileWriteResult::Success();
}
