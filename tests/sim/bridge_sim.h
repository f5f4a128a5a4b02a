#pragma once

#include <termios.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/sim/bridge_chips.h"

// A serial I2C bridge with two chips on the far side of a pseudo-terminal. Its
// thread reads packets from the pty master, answers them as the bridge does and
// records them. Switches make it misbehave the ways a real line can.
class CBridgeSim {
public:
    CBridgeSim();
    ~CBridgeSim();
    CBridgeSim(const CBridgeSim&) = delete;
    CBridgeSim& operator=(const CBridgeSim&) = delete;

    // False when no pty could be made.
    bool IsRunning() const { return m_master >= 0; }
    // The device path a port opens: /dev/pts/N.
    std::string SlavePath() const { return m_slavePath; }

    // The chips' I2C address bytes (0x54 and 0x56 at the start).
    void SetChipAddresses(uint8_t chip1, uint8_t chip2);
    // chip is 0 or 1.
    uint8_t ByteRegister(int chip, uint8_t reg) const;
    void SetByteRegister(int chip, uint8_t reg, uint8_t value);
    uint32_t WordRegister(int chip, uint8_t reg) const;
    void SetWordRegister(int chip, uint8_t reg, uint32_t value);

    // Every complete packet received, in order, and every byte received.
    std::vector<std::vector<uint8_t>> Packets() const;
    std::vector<uint8_t> ReceivedBytes() const;
    void ClearRecords();
    // Waits until at least `count` packets have come or `limitMs` passed.
    bool WaitForPackets(size_t count, int limitMs = 5000) const;
    // Waits until at least `count` raw bytes have come or `limitMs` passed.
    bool WaitForBytes(size_t count, int limitMs = 5000) const;

    // Misbehaviour switches.
    void SetSilent(bool silent);                      // record, answer nothing
    void SetNak(bool nak);                            // refuse writes (status 0x00)
    void SetNoise(const std::vector<uint8_t>& noise); // bytes sent before each answer
    void SetWrongLength(bool wrong);                  // replies carry length byte + 1
    // Sends each answer in pieces of the given sizes, `gapMs` apart (the rest in
    // one last piece).
    void SetSplit(const std::vector<int>& pieces, int gapMs);
    // Paces both directions at this line rate with 10 bits per byte (8N1); 0 off.
    void SetPacing(int baud);

    // Writes bytes to the port's side as if the bridge had sent them.
    void Inject(const std::vector<uint8_t>& bytes);
    // How many bytes wait, unread, in the port's input queue.
    int PendingForPort() const;
    // The line settings the port applied, read from the pty itself.
    bool LineSettings(termios& settings) const;
    // The line rate, also one without a Bxxx constant.
    int LineSpeed() const;
    // Whether the port has made the tty exclusive (TIOCEXCL).
    bool IsExclusive() const;
    // Closes the master, as when a USB adapter is pulled.
    void HangUp();

private:
    void Run();
    void HandlePacket(const std::vector<uint8_t>& packet, std::chrono::steady_clock::time_point firstByte);
    void Send(std::vector<uint8_t> answer, std::chrono::steady_clock::time_point firstByte, size_t inbound);
    void Stop();

    int m_master = -1;
    int m_slave = -1;  // kept open so the master never sees a hang-up between users
    int m_wake[2] = {-1, -1};
    std::string m_slavePath;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stop = false;
    CBridgeChips m_chips;
    std::vector<std::vector<uint8_t>> m_packets;
    std::vector<uint8_t> m_received;
    bool m_silent = false;
    std::vector<uint8_t> m_noise;
    std::vector<int> m_pieces;
    int m_gapMs = 0;
    int m_paceBaud = 0;
};
