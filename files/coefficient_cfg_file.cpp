#include "files/coefficient_cfg_file.h"

#include "files/register_line.h"
#include "files/status_file.h"
#include "filter/filter_registers.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"

using namespace coefficient_cfg;
using namespace status_file;

namespace {

// The one-byte gate line of the head or the tail.
void WriteGateSection(const std::string& path, const std::string& section, uint8_t bank)
{
    WritePrivateProfileString(section, kNumberOfData, "01", path);
    WritePrivateProfileString(section, kSizeOfData, "01", path);
    WritePrivateProfileString(section, DataKey(0), RegisterLine{0x7E, bank}.Format(RegisterLine::Width::OneByte), path);
}

}  // namespace

FileWriteResult WriteCoefficientCfg(const std::string& path, const CoefficientCfgWords& words,
                                    std::string_view nameSuffix)
{
    CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromEmpty);
    WritePrivateProfileString(kInformation, kNumberOfSection, "03", path);
    const std::string head = std::string(kHead).append(nameSuffix);
    const std::string body = std::string(kBody).append(nameSuffix);
    const std::string tail = std::string(kTail).append(nameSuffix);
    int n = 0;
    for (const std::string& section : {head, body, tail})
        WriteSectionName(path, n++, section);
    WriteGateSection(path, head, 3);
    WritePrivateProfileString(body, kNumberOfData, "00", path);
    WritePrivateProfileString(body, kSizeOfData, "04", path);
    int line = 0;
    auto writeLine = [&](uint8_t reg, uint32_t value) {
        WritePrivateProfileString(body, DataKey(line++),
                                  RegisterLine{reg, value}.Format(RegisterLine::Width::FourByte), path);
    };
    for (int k = 0; k < kBiquadLines; ++k)
        writeLine(BiquadRegisterTable[k], words.biquad[k]);
    for (int g = 0; g < kSplitLines; ++g)
        writeLine(static_cast<uint8_t>(kSplitFirstRegister + g), words.split[g]);
    WritePrivateProfileString(body, kNumberOfData, StrPrintf("%02X", line), path);
    WriteGateSection(path, tail, 0);
    return batch.Commit();
}

ReplayOptions CoefficientCfgReplayOptions(int chip)
{
    ReplayOptions options = UnpacedChipReplay(chip);
    options.progress = ReplayOptions::Progress::Lines;
    options.sizeLowByte = true;
    return options;
}
