#include "link/device_manager.h"

#include <string>
#include <vector>

#include "link/shell_commands.h"

namespace {

// Raw writes take at most this many bytes at a time.
constexpr size_t kMaxRawWrite = 4097;

}  // namespace

// In On Board mode the port is the TV's shell: a register write becomes one
// command line, and nothing waits for its answer (the log window's timer reads
// the shell's output). Reads produce no line. Returns the bytes handed to the port.
int CDeviceManager::SendShellWrite(const uint8_t* packet, int length)
{
    if (packet == nullptr)
        return 0;
    std::string line;
    if (length == 5) {
        line = FormatShellWriteByte(packet[2], 0, packet[3], packet[4]);
    } else if (length == 8) {
        uint32_t value = static_cast<uint32_t>(packet[4]) << 24 | static_cast<uint32_t>(packet[5]) << 16
            | static_cast<uint32_t>(packet[6]) << 8 | packet[7];
        line = FormatShellWriteWord(packet[2], 0, packet[3], value);
    } else {
        return 0;
    }
    if (g_LocalEcho != 0) {
        if (ILinkHost* host = m_pMainWnd)
            host->RegisterLog(line);
    }
    if (!IsConnected())
        return 0;
    std::vector<uint8_t> bytes(line.begin(), line.end());
    bytes.push_back(0x0A);
    if (bytes.size() > kMaxRawWrite)
        bytes.resize(kMaxRawWrite);
    WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
    return static_cast<int>(bytes.size());
}
