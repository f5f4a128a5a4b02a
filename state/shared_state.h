#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// Program-wide state that more than one area reads, shared by the GUI thread and
// the download worker. It sits below the link, the filter pages and the amplifier
// pages, so that each of them can use it without reaching into another.

// Whether chip 2, its pages and its settings sections are in use (0 or 1).
extern std::atomic<int> g_TwoChipMode;
// Which chip a download serves: 0 or 1 one chip, 255 both (the initial value).
extern std::atomic<uint8_t> g_LoadSelector;
// The download mode handed to the worker.
extern std::atomic<int> g_DownloadMode;
// Set while a download worker runs; the worker clears it at its end.
extern std::atomic<int> g_DownloadBusy;

// A text read and written from more than one thread.
class CGuardedText {
public:
    CGuardedText() = default;
    explicit CGuardedText(std::string text) : m_text(std::move(text)) {}
    void Set(std::string text)
    {
        std::lock_guard lock(m_mutex);
        m_text = std::move(text);
    }
    std::string Get() const
    {
        std::lock_guard lock(m_mutex);
        return m_text;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

// The file a download worker reads.
extern CGuardedText g_DownloadFilePath;

constexpr int kChipCount = 2;

// Per chip (index 0 chip 1, 1 chip 2): the Filter Enable choice of the filter
// design page, 0 Bypass or 1 Enable; the bass-feature page reads it too.
extern std::array<std::atomic<int>, kChipCount> g_FilterEnabled;

// Per chip: the bass-feature filter that biquad 1 is designed from while the bass
// feature owns it (type 0 "LPF", 1 "BPF"; frequency and Q as the page's texts).
extern std::array<std::atomic<int>, kChipCount> g_SubrixFilterType;
extern std::array<CGuardedText, kChipCount> g_SubrixFc;
extern std::array<CGuardedText, kChipCount> g_SubrixQ;

// The DRC thresholds in dB as the DRC pages show them: [band][chip], bands in the
// order P, S, H, L. Register descriptions and the DRC output estimate read them.
enum DrcBand { kDrcBandP = 0, kDrcBandS = 1, kDrcBandH = 2, kDrcBandL = 3, kDrcBandCount = 4 };
extern std::array<std::array<std::atomic<double>, kChipCount>, kDrcBandCount> g_DrcThresholdDb;

// Per chip: the PWM timing of the Output page's last refresh, as it shows them
// ("0x%02X", "0x%02X", "%3.2f" degrees).
extern std::array<CGuardedText, kChipCount> g_PfcText;
extern std::array<CGuardedText, kChipCount> g_PpcText;
extern std::array<CGuardedText, kChipCount> g_PwmPhaseText;

// Per chip, [channel][band] (BQ1 = 0): bit 0 of a band's mode field as it was
// before a special mode was copied onto that channel, so that the channel returns
// to it when the mode is left on the other channel. GUI thread only.
extern std::array<std::array<std::array<uint8_t, 16>, 2>, kChipCount> g_BqModeSaved;

// Per chip: set once the chip's part of the readback snapshot is filled; nothing
// clears it.
extern std::array<std::atomic<int>, kChipCount> g_ReadbackValid;

// Per chip: the channel offset, in 0.5 dB steps, that the Volume page last
// applied to that chip's channel volumes.
extern std::array<std::atomic<int>, kChipCount> g_ChannelOffsetSteps;

// Puts every value above back to its start-up state (the test scaffold's reset).
void ResetSharedState();
