/*
 * Captures what an action sends over the simulated bridge by bracketing it with two marker writes
 * and taking the packets and log lines recorded between them. Expect does the capturing;
 * ExpectPackets and ExpectNothingSent compare its result and report a mismatch at the caller's
 * source line. The constructor publishes the pty path in KPA_COM_PORTS, so a session must exist
 * before the port is opened.
 */
#include "tests/support/bridge_session.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "link/device_manager.h"
#include "tests/support/packets_so_far.h"
#include "tests/support/recording_host.h"

namespace {

// The log line that LogTransfer writes for a packet, without its time; empty for
// packets it does not log (everything but byte and word writes).
std::string ExpectedLogLine(const Bytes& p)
{
    // The first two bytes are not logged: 8D 03 54 0C 80 gives slave 0x54, address 0x0C, data
    // 0x80. Eight-byte packets show their four data bytes as one number in the order sent.
    char line[96];
    if (p.size() == 5)
        std::snprintf(line, sizeof line, "Slave[0x%02X]\tAddress[0x%02X]\tData[0x%02X]", p[2], p[3], p[4]);
    else if (p.size() == 8)
        std::snprintf(line, sizeof line, "Slave[0x%02X]\tAddress[0x%02X]\tData[0x%02X%02X%02X%02X]", p[2], p[3],
                      p[4], p[5], p[6], p[7]);
    else
        return {};
    return line;
}

const std::string& MarkerLogLine()
{
    // Built on first use, so it does not depend on kMarkerPacket being initialised before this
    // file's statics.
    static const std::string line = ExpectedLogLine(kMarkerPacket);
    return line;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "    " + line + "\n";
    return out.empty() ? "    (none)\n" : out;
}

std::string Describe(const CBridgeTraffic& traffic)
{
    std::string packets;
    std::istringstream hex(HexPackets(traffic.packets));
    for (std::string line; std::getline(hex, line);)
        packets += "    " + line + "\n";
    return "  packets:\n" + (packets.empty() ? std::string("    (none)\n") : packets) + "  log lines:\n" +
           Lines(traffic.logLines);
}

}  // namespace

std::string HexPackets(const std::vector<Bytes>& packets)
{
    std::string out;
    for (const Bytes& packet : packets) {
        for (size_t i = 0; i < packet.size(); ++i) {
            // Room for a blank, two digits and the terminating zero.
            char byte[4];
            std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", packet[i]);
            out += byte;
        }
        out += "\n";
    }
    return out;
}

std::string LogLineWithoutTime(const std::string& line)
{
    // Hours run from 00 to 23, so "Time[24:00:00]" does not match. Such a line comes back with the
    // "no time: " mark and cannot equal an expected line, which makes the check fail.
    static const std::regex kTime(R"(^Time\[([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\]\t)");
    std::smatch match;
    if (!std::regex_search(line, match, kTime))
        return "no time: " + line;
    return match.suffix().str();
}

// The log source keeps a reference to the host, so the host must outlive the session.
CBridgeSession::CBridgeSession(RecordingHost& host)
    : CBridgeSession([&host] { return host.Logs(); })
{
    CDeviceManager::GetInstance().SetMainWindow(&host);
}

CBridgeSession::CBridgeSession(LogSource logLines) : m_logLines(std::move(logLines))
{
    EXPECT_TRUE(m_sim.IsRunning()) << "no pseudo-terminal for the simulated bridge";
    ::setenv("KPA_COM_PORTS", (std::string(kCom) + "=" + m_sim.SlavePath()).c_str(), 1);
}

CBridgeSession::~CBridgeSession()
{
    // Closed here while m_sim still exists: members are destroyed after this body, and the pty
    // goes with them.
    CDeviceManager::GetInstance().Close();
    ::unsetenv("KPA_COM_PORTS");
}

void CBridgeSession::Open()
{
    CDeviceManager& dm = CDeviceManager::GetInstance();
    EXPECT_TRUE(dm.Connect(INTERFACE_SERIAL));
    EXPECT_TRUE(dm.OpenSerial(kCom, 38400, 0, 8, 0)) << "cannot open the simulated bridge";
}

CBridgeSession::Mark CBridgeSession::Flush()
{
    SendMarker(m_sim);
    // Taken after the marker has arrived, so both counts include it.
    return Mark{m_sim.Packets().size(), m_logLines().size()};
}

CBridgeTraffic CBridgeSession::Expect(const std::function<void()>& action)
{
    // With 3 packets recorded, the first marker makes the mark 4. If the action sends 2, the
    // second marker brings it to 7, and the slice from 4 to 7 holds those 2 and the closing
    // marker.
    const Mark before = Flush();
    action();
    const Mark after = Flush();
    CBridgeTraffic traffic;
    // The positions are clamped to the list size, because an action that clears the records leaves
    // fewer entries than the first mark counted.
    const std::vector<Bytes> packets = m_sim.Packets();
    traffic.packets.assign(packets.begin() + std::min(before.packets, packets.size()),
                           packets.begin() + std::min(after.packets, packets.size()));
    // Removes every packet equal to the marker, so an action's own write of the same bytes would
    // not show up either.
    std::erase(traffic.packets, kMarkerPacket);
    const std::vector<std::string> lines = m_logLines();
    const auto first = lines.begin() + std::min(before.logLines, lines.size());
    const auto last = lines.begin() + std::min(after.logLines, lines.size());
    for (auto it = first; it != last; ++it) {
        // Compared without the time, but kept with it, so callers get the line as logged.
        if (LogLineWithoutTime(*it) != MarkerLogLine())
            traffic.logLines.push_back(*it);
    }
    return traffic;
}

void CBridgeSession::ExpectPackets(const std::function<void()>& action, const std::vector<Bytes>& expected,
                                   std::source_location where)
{
    const CBridgeTraffic traffic = Expect(action);
    // The wanted log lines are derived from the packets, so a test lists packets alone. Order
    // counts within each list, but not between packets and log lines.
    CBridgeTraffic wanted{expected, {}};
    for (const Bytes& packet : expected) {
        if (std::string line = ExpectedLogLine(packet); !line.empty())
            wanted.logLines.push_back(line);
    }
    std::vector<std::string> seenLines;
    for (const std::string& line : traffic.logLines)
        seenLines.push_back(LogLineWithoutTime(line));
    if (traffic.packets == wanted.packets && seenLines == wanted.logLines)
        return;
    CBridgeTraffic seen{traffic.packets, seenLines};
    ADD_FAILURE_AT(where.file_name(), where.line()) << "The action sent other packets or log lines.\nExpected\n"
                                                    << Describe(wanted) << "Sent\n" << Describe(seen);
}

void CBridgeSession::ExpectNothingSent(const std::function<void()>& action, std::source_location where)
{
    const CBridgeTraffic traffic = Expect(action);
    // A log line without a packet fails too.
    if (traffic.packets.empty() && traffic.logLines.empty())
        return;
    ADD_FAILURE_AT(where.file_name(), where.line()) << "The action should send nothing, but sent\n"
                                                    << Describe(traffic);
}

std::vector<Bytes> CBridgeSession::PacketsSoFar()
{
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // argument.
    return ::PacketsSoFar(m_sim);
}
