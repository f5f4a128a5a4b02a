#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "tests/sim/bridge_sim.h"

class RecordingHost;

using Bytes = std::vector<uint8_t>;

// What one action sent: the packets the bridge received and the log lines the
// main window (or the recording host) got for them, in order.
struct CBridgeTraffic {
    std::vector<Bytes> packets;
    std::vector<std::string> logLines;
};

// Packets as hex, one per line: "8D 03 54 0C 80".
std::string HexPackets(const std::vector<Bytes>& packets);
// A register log line without its "Time[HH:MM:SS]\t" part; a line without that
// part is returned marked "no time: ...".
std::string LogLineWithoutTime(const std::string& line);

// The simulated bridge on a pty, reachable as COM3 (KPA_COM_PORTS is set for the
// session's lifetime, so a saved "...(COM3);..." port opens it too), with checks of
// what an action sends. The checks need the link open on the bridge (Open(), or a
// page that opened it): they end with a marker write to chip 1 register 0xFE and
// wait for it, so everything the action sent has arrived. The marker changes the
// simulated chip's register 0xFE, not the register image; markers are left out
// of every result.
class CBridgeSession {
public:
    static constexpr const char* kCom = "COM3";
    // Where the register log lines of the device manager end up.
    using LogSource = std::function<std::vector<std::string>()>;

    // Core tests: the host becomes the device manager's main window and records
    // the log lines.
    explicit CBridgeSession(RecordingHost& host);
    // Widget tests: the main window is the host; logLines reads its log window.
    explicit CBridgeSession(LogSource logLines);
    ~CBridgeSession();
    CBridgeSession(const CBridgeSession&) = delete;
    CBridgeSession& operator=(const CBridgeSession&) = delete;

    CBridgeSim& Sim() { return m_sim; }
    // Connects the serial link and opens COM3 at the bridge's 38400 baud.
    void Open();

    // Runs the action and returns what it sent.
    CBridgeTraffic Expect(const std::function<void()>& action);
    // The action sends exactly these packets, and a log line for each register
    // write among them (byte and word writes), none for the rest.
    void ExpectPackets(const std::function<void()>& action, const std::vector<Bytes>& expected,
                       std::source_location where = std::source_location::current());
    // The action sends nothing and logs nothing (a refresh from the images).
    void ExpectNothingSent(const std::function<void()>& action,
                           std::source_location where = std::source_location::current());
    // Everything received so far, without the markers.
    std::vector<Bytes> PacketsSoFar();

private:
    struct Mark {
        size_t packets;
        size_t logLines;
    };
    Mark Flush();

    CBridgeSim m_sim;
    LogSource m_logLines;
};
