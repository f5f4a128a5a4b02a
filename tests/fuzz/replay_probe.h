#pragma once

// What the replay harnesses watch while a settings file's sections are replayed:
// every packet the link is asked to send (from its log line), every host call, and
// whether the bank frame is held exactly while a chip's register 0x7E points at a
// coefficient bank. A broken rule aborts, so that libFuzzer keeps the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/status_replay.h"
#include "link/device_manager.h"
#include "link/frame_lock.h"
#include "link/link_host.h"
#include "link/register_images.h"
#include "platform/user_notify.h"

namespace fuzz_probe {

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "replay rule broken: %s\n", what);
    std::abort();
}

inline void Check(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}

// One packet as the link logged it.
struct Packet {
    uint8_t slave = 0;
    uint8_t reg = 0;
    int width = 0;  // 1 or 4 bytes of data
    uint32_t value = 0;
    uint8_t bankRegister = 0;  // the slave's image of 0x7E when it went out
    int section = -1;          // the host's last OnSection index
};

inline bool HexField(std::string_view line, std::string_view tag, uint32_t& value, int& digits)
{
    const size_t at = line.find(tag);
    if (at == std::string_view::npos)
        return false;
    value = 0;
    digits = 0;
    for (size_t i = at + tag.size(); i < line.size() && line[i] != ']'; ++i) {
        const char c = line[i];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            return false;
        value = value << 4 | static_cast<uint32_t>(d);
        ++digits;
    }
    return digits > 0;
}

inline bool BankOpen()
{
    return ByteImageForSlave(g_SlaveAddress[0].load())[0x7E].load() != 0 ||
           ByteImageForSlave(g_SlaveAddress[1].load())[0x7E].load() != 0;
}

// The frame is held by the replaying thread exactly while a bank is open.
inline void CheckFrame()
{
    Check(CDeviceManager::GetInstance().FrameLock().IsHeldByThisThread() == BankOpen(),
          "frame held while no bank is open, or a bank open without the frame");
}

class CProbe : public ILinkHost, public IReplayHost, public IUserNotify {
public:
    CProbe()
    {
        ResetRegisterImages();
        g_OnBoardMode = 0;
        CDeviceManager& dm = CDeviceManager::GetInstance();
        dm.SetTransferSuppressed(true);
        dm.SetMainWindow(this);
        SetUserNotify(this);
    }
    ~CProbe() override
    {
        CDeviceManager::GetInstance().SetMainWindow(nullptr);
        SetUserNotify(nullptr);
    }

    // ILinkHost
    void RegisterLog(const std::string& line) override
    {
        Packet p;
        uint32_t slave = 0;
        uint32_t reg = 0;
        int digits = 0;
        Check(HexField(line, "Slave[0x", slave, digits) && digits == 2, "log line without its slave");
        Check(HexField(line, "Address[0x", reg, digits) && digits == 2, "log line without its register");
        Check(HexField(line, "Data[0x", p.value, digits) && (digits == 2 || digits == 8), "log line without data");
        p.slave = static_cast<uint8_t>(slave);
        p.reg = static_cast<uint8_t>(reg);
        p.width = digits / 2;
        p.bankRegister = ByteImageForSlave(p.slave)[0x7E].load();
        p.section = m_section;
        packets.push_back(p);
    }
    void SetLinkStatusText(const std::string&) override {}
    void AppendLogText(const std::string&) override {}

    // IReplayHost
    void SetProgress(int percent) override
    {
        Check(percent >= 0 && percent <= 100, "progress outside 0-100");
        progress.push_back(percent);
        CheckFrame();
    }
    void Warn(const std::string& text) override
    {
        warnings.push_back(text);
        CheckFrame();
    }
    void OnSection(int index, int count) override
    {
        Check(index == m_section + 1, "sections out of order");
        Check(count > 0 && count <= 100 && index < count, "section count outside 1-100");
        m_section = index;
        sectionCount = count;
        CheckFrame();
    }
    void OnByteWritten(int chip, uint8_t reg, uint8_t value) override
    {
        Check(chip == 0 || chip == 1, "a byte for no chip");
        Check(!packets.empty() && packets.back().width == 1 && packets.back().reg == reg &&
                  packets.back().value == value && packets.back().slave == g_SlaveAddress[chip].load(),
              "a byte reported that did not go out");
        bytes.push_back(packets.size() - 1);
        CheckFrame();
    }

    // IUserNotify: the core code's boxes (ParseHexString's message).
    void MessageBox(const std::string& text) override { boxes.push_back(text); }

    // After the replay: nothing is held any more, the warnings are the known
    // ones (each once), and the words returned are the words that went out.
    void CheckEnd(const std::vector<ReplayedWord>& words) const
    {
        Check(!CDeviceManager::GetInstance().FrameLock().IsHeldByThisThread(), "frame still held after the replay");
        int hex = 0;
        int lines = 0;
        int sections = 0;
        for (const std::string& w : warnings) {
            if (w == "Invalid Hexa string")
                ++hex;
            else if (w == "Too many sections: the first 100 are used")
                ++sections;
            else if (w.starts_with("Too many lines in ") && w.ends_with(": the first 256 are used"))
                ++lines;
            else
                Fail("unknown warning");
        }
        Check(hex <= 1 && lines <= 1 && sections <= 1, "a warning repeated");
        Check(boxes.empty(), "a message box beside the host's warnings");
        size_t w = 0;
        for (const Packet& p : packets) {
            if (p.width != 4)
                continue;
            Check(w < words.size() && words[w].reg == p.reg && words[w].value == p.value &&
                      g_SlaveAddress[words[w].chip].load() == p.slave,
                  "a word went out that the replay did not return");
            ++w;
        }
        Check(w == words.size(), "a word returned that did not go out");
    }

    std::vector<Packet> packets;
    std::vector<size_t> bytes;  // indices into packets of the bytes the host heard of
    std::vector<int> progress;
    std::vector<std::string> warnings;
    std::vector<std::string> boxes;
    int sectionCount = 0;

private:
    int m_section = -1;
};

}  // namespace fuzz_probe
