#include "files/status_replay.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "files/status_file.h"
#include "link/device_manager.h"
#include "link/frame_lock.h"
#include "link/hex_string.h"
#include "link/register_images.h"
#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"

using namespace status_file;

namespace {

constexpr uint8_t kBankRegister = 0x7E;
constexpr uint8_t kCoefficientBank = 3;
constexpr const char* kInvalidHex = "Invalid Hexa string";

using Clock = std::chrono::steady_clock;
// A sleep ends up to the kernel's timer slack late; the last part is waited out
// by yielding, so that a thousand pauses cost a thousand milliseconds.
constexpr auto kSleepMargin = std::chrono::microseconds(150);

// A time already past returns at once, without sleeping or yielding.
void PauseUntil(Clock::time_point end)
{
    std::this_thread::sleep_until(end - kSleepMargin);
    while (Clock::now() < end)
        std::this_thread::yield();
}

class CReplay {
public:
    CReplay(std::string_view bytes, const ReplayOptions& options, IReplayHost& host)
        : m_text(bytes), m_options(options), m_host(host)
    {
    }

    std::vector<ReplayedWord> Run()
    {
        const std::string countText = Value(kInformation, kNumberOfSection);
        // A missing or negative count replays nothing.
        int count = countText.empty() ? 0 : std::max(0, ParseDecimalInt(countText));
        if (count > kMaxSections) {
            m_host.Warn("Too many sections: the first 100 are used");
            count = kMaxSections;
        }
        for (int n = 0; n < count; ++n) {
            // Reported for every section, including those that are then passed over.
            m_host.OnSection(n, count);
            const std::string name = Value(kInformation, SectionNameKey(n));
            const std::optional<int> chip = TargetChip(name);
            if (chip && (!m_options.replays || m_options.replays(name)))
                ReplaySection(name, *chip);
        }
        // Needed for a file that opens a bank and never writes 0x7E back to 0; the frame lock
        // would otherwise stay held until the writer is destroyed.
        m_writer.End();
        // The words are moved out, so Run is meant for one call per object.
        return std::move(m_words);
    }

private:
    std::string Value(std::string_view section, std::string_view key) const
    {
        return m_text.Get(section, key, "");
    }

    std::optional<int> TargetChip(const std::string& name) const
    {
        const uint8_t selector = m_options.selector;
        // With one chip the section's name plays no part: the selector is the target, and anything
        // above 1 selects no chip.
        if (m_options.oneChip)
            return selector <= 1 ? std::optional<int>(selector) : std::nullopt;
        const int chip = StatusSectionChip(name);
        // Selector 255 takes both chips. With selector 0, "DRC #2" routes to chip 2 and is passed
        // over.
        const bool wanted = chip == 0 ? (selector == 0 || selector == 255) : (selector == 1 || selector == 255);
        return wanted ? std::optional<int>(chip) : std::nullopt;
    }

    // A hex key of the section; bad hex tells the user once and reads as 0.
    uint64_t ReadHex(const std::string& section, const char* key)
    {
        const std::string text = Value(section, key);
        const std::optional<uint64_t> value = ParseHexStringChecked(text);
        if (!value && !text.empty())
            WarnBadHex();
        return value.value_or(0);
    }

    int ReadCount(const std::string& section, const char* key)
    {
        // Clamped before the cast, so that FFFFFFFF cannot turn into a negative int. The clamped
        // value is still far above kMaxLines and so still brings the warning.
        return static_cast<int>(std::min<uint64_t>(ReadHex(section, key), 0xFFFFFFu));
    }

    int ReadSize(const std::string& section)
    {
        if (m_options.oneByteLines)
            return 1;
        // Only the low byte counts here: "104" reads as size 4, where ReadCount would give 260 and
        // no line would be written.
        if (m_options.sizeLowByte)
            return static_cast<int>(ReadHex(section, kSizeOfData) & 0xFFu);
        return ReadCount(section, kSizeOfData);
    }

    void ReplaySection(const std::string& section, int chip)
    {
        const uint8_t slave = g_SlaveAddress[chip].load();
        int lines = ReadCount(section, kNumberOfData);
        const int size = ReadSize(section);
        if (lines > kMaxLines) {
            if (!m_warnedLines)
                m_host.Warn("Too many lines in " + section + ": the first 256 are used");
            m_warnedLines = true;
            lines = kMaxLines;
        }
        if (m_options.gate && (size == 1 || size == 4))
            m_writer.SwitchBank(chip, slave, size == 1 ? 0 : kCoefficientBank);
        Pause(Clock::now());
        const bool lineProgress = m_options.progress != ReplayOptions::Progress::None;
        for (int i = 0; i < lines; ++i) {
            const std::string text = Value(section, DataKey(i));
            const SettingsLineRead line = ReadSettingsLine(text, size == 4);
            if (line.status == SettingsLineRead::Status::BadHex)
                WarnBadHex();
            if (line.status == SettingsLineRead::Status::Ok) {
                if (size == 1) {
                    const auto value = static_cast<uint8_t>(line.value);
                    m_writer.WriteByte(chip, slave, line.reg, value);
                    m_host.OnByteWritten(chip, line.reg, value);
                } else if (size == 4) {
                    m_writer.WriteWord(slave, line.reg, line.value);
                    m_words.push_back(ReplayedWord{chip, line.reg, line.value});
                }
            }
            // The pause runs from the line's end; the progress report takes its
            // share of it instead of adding to it.
            const Clock::time_point lineEnd = Clock::now();
            if (lineProgress)
                m_host.SetProgress(i * 100 / lines);
            Pause(lineEnd);
        }
        if (m_options.progress == ReplayOptions::Progress::LinesAndSectionEnd)
            m_host.SetProgress(100);
    }

    void Pause(Clock::time_point from) const
    {
        if (m_options.pause.count() > 0)
            PauseUntil(from + m_options.pause);
        else if (m_options.pause.count() == 0)
            std::this_thread::yield();
    }

    void WarnBadHex()
    {
        if (!m_warnedHex)
            m_host.Warn(kInvalidHex);
        m_warnedHex = true;
    }

    // Parsed once: a replay asks for every line of every section it names.
    CProfileText m_text;
    // Both references must outlive the replay; only the file's text is held as a copy.
    const ReplayOptions& m_options;
    IReplayHost& m_host;
    CRegisterLineWriter m_writer;
    std::vector<ReplayedWord> m_words;
    bool m_warnedHex = false;
    bool m_warnedLines = false;
};

}  // namespace

CRegisterLineWriter::CRegisterLineWriter() : m_dm(CDeviceManager::GetInstance()) {}

// Writes one byte register and keeps the frame lock in step with the bank register. The lock is
// taken before the write that opens a bank and released after the write that closes it, so both
// writes are covered. With both chips open, closing one keeps the lock until the other is closed
// too.
void CRegisterLineWriter::WriteByte(int chip, uint8_t slave, uint8_t reg, uint8_t value)
{
    const int bank = chip == 1 ? 1 : 0;
    if (reg == kBankRegister && value != 0) {
        m_bankOpen[bank] = true;
        if (!m_frame)
            m_frame.emplace(m_dm.FrameLock());
    }
    // The image is set first because WriteRegister is given only the register number and no value.
    ByteImageForSlave(slave)[reg] = value;
    m_dm.WriteRegister(slave, reg);
    if (reg == kBankRegister && value == 0) {
        m_bankOpen[bank] = false;
        if (!m_bankOpen[0] && !m_bankOpen[1])
            m_frame.reset();
    }
}

void CRegisterLineWriter::SwitchBank(int chip, uint8_t slave, uint8_t bank)
{
    // Looked at inside the frame: another thread's frame may hold this very bank
    // open just now and put it back to 0 before the section's lines go out.
    const CFrameScope frame(m_dm.FrameLock());
    if (ByteImageForSlave(slave)[kBankRegister].load() != bank) {
        WriteByte(chip, slave, kBankRegister, bank);
        return;
    }
    // Already switched: a coefficient bank is held all the same until it is put back.
    if (bank != 0) {
        m_bankOpen[chip == 1 ? 1 : 0] = true;
        if (!m_frame)
            m_frame.emplace(m_dm.FrameLock());
    }
}

void CRegisterLineWriter::WriteWord(uint8_t slave, uint8_t reg, uint32_t value)
{
    m_dm.WriteRegister32(slave, reg, value);
}

// Writes nothing to the chip, and does no harm when no bank was open.
void CRegisterLineWriter::End()
{
    m_bankOpen[0] = m_bankOpen[1] = false;
    m_frame.reset();
}

// The chip must be 0 or 1; with 2, for example, TargetChip finds no target and the replay writes
// nothing.
ReplayOptions UnpacedChipReplay(int chip)
{
    ReplayOptions options;
    options.selector = static_cast<uint8_t>(chip);
    options.oneChip = true;
    options.gate = false;
    options.pause = std::chrono::milliseconds(0);
    return options;
}

// A missing key leaves its field empty, so the caller can tell it from a stored "0".
StatusHeader ReadStatusHeader(const std::string& path)
{
    StatusHeader header;
    header.twoChipMode = GetPrivateProfileString(kInformation, kTwoChipMode, "", path);
    header.phaseWeighting = GetPrivateProfileString(kInformation, kPhaseWeighting, "", path);
    return header;
}

std::optional<int> TwoChipModeSwitch(std::string_view twoChipMode, int current)
{
    const char first = twoChipMode.empty() ? '\0' : twoChipMode[0];
    if (first == '1' && current == 0)
        return 1;
    if (first == '0' && current == 1)
        return 0;
    return std::nullopt;
}

std::vector<ReplayedWord> ReplayStatusSections(const std::string& path, const ReplayOptions& options,
                                               IReplayHost& host)
{
    // Read once: the line pacing is the chip's, not the disk's.
    std::string bytes;
    ReadWholeFile(path, bytes);
    return ReplayStatusText(bytes, options, host);
}

std::vector<ReplayedWord> ReplayStatusText(std::string_view fileBytes, const ReplayOptions& options,
                                           IReplayHost& host)
{
    return CReplay(fileBytes, options, host).Run();
}
