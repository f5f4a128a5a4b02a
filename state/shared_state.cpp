/*
 * Defines the program-wide values with their start-up contents and a reset that writes the same
 * contents again. Each default stands twice, in the definition and in ResetSharedState, and the
 * two must be changed together.
 */
#include "state/shared_state.h"

std::atomic<int> g_TwoChipMode{0};
std::atomic<uint8_t> g_LoadSelector{255};
std::atomic<int> g_DownloadMode{0};
std::atomic<int> g_DownloadBusy{0};
CGuardedText g_DownloadFilePath;

std::array<std::atomic<int>, kChipCount> g_FilterEnabled{};
std::array<std::atomic<int>, kChipCount> g_SubrixFilterType{};
// Each text holds a mutex and can be neither copied nor moved, so the elements are built in place,
// one per chip. A larger kChipCount would leave the added texts empty at start-up.
std::array<CGuardedText, kChipCount> g_SubrixFc{CGuardedText("20"), CGuardedText("20")};
std::array<CGuardedText, kChipCount> g_SubrixQ{CGuardedText("0.7"), CGuardedText("0.7")};
std::array<std::array<std::atomic<double>, kChipCount>, kDrcBandCount> g_DrcThresholdDb{};
std::array<CGuardedText, kChipCount> g_PfcText{CGuardedText("0x00"), CGuardedText("0x00")};
std::array<CGuardedText, kChipCount> g_PpcText{CGuardedText("0x06"), CGuardedText("0x06")};
std::array<CGuardedText, kChipCount> g_PwmPhaseText{CGuardedText("90"), CGuardedText("90")};
std::array<std::array<std::array<uint8_t, 16>, 2>, kChipCount> g_BqModeSaved{};
std::array<std::atomic<int>, kChipCount> g_ReadbackValid{};
std::array<std::atomic<int>, kChipCount> g_ChannelOffsetSteps{};

// Values are stored one at a time, so another thread can see a half-reset state. Clearing
// g_DownloadBusy does not stop a running worker.
void ResetSharedState()
{
    g_TwoChipMode = 0;
    g_LoadSelector = 255;
    g_DownloadMode = 0;
    g_DownloadBusy = 0;
    g_DownloadFilePath.Set("");
    for (int chip = 0; chip < kChipCount; ++chip) {
        g_FilterEnabled[chip] = 0;
        g_SubrixFilterType[chip] = 0;
        g_SubrixFc[chip].Set("20");
        g_SubrixQ[chip].Set("0.7");
        // The chip is the second index here, unlike in the other arrays, so each band is visited.
        for (auto& band : g_DrcThresholdDb)
            band[chip] = 0.0;
        g_PfcText[chip].Set("0x00");
        g_PpcText[chip].Set("0x06");
        g_PwmPhaseText[chip].Set("90");
        g_BqModeSaved[chip] = {};
        g_ReadbackValid[chip] = 0;
        g_ChannelOffsetSteps[chip] = 0;
    }
}
