#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

// Kept out of the header: <termios.h> defines many short macros (B0, ECHO, CR0).
struct termios;

// One COM port on a POSIX tty: raw mode, exclusive, waits bounded by poll()
// deadlines. Not synchronised itself: the device manager's transfer lock
// serialises every use except IsOpen, which any thread may call.
class CSerialPortHandle {
public:
    using Clock = std::chrono::steady_clock;

    enum class WaitResult { Readable, TimedOut, HungUp };

    CSerialPortHandle() = default;
    CSerialPortHandle(const CSerialPortHandle&) = delete;
    CSerialPortHandle& operator=(const CSerialPortHandle&) = delete;
    // Closes the port if it is still open, so that no tty stays exclusive.
    virtual ~CSerialPortHandle();

    // Opens the tty at `path` with the given settings (parity and stop bits as
    // the Windows codes: parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits
    // 0 one, 1 one and a half, 2 two). Closes an open port first. Settings the
    // line cannot take fail before the device is opened. Returns 1 or 0.
    virtual int Open(const std::string& path, int baud, int parity, int byteSize, int stopBits);
    void Close();
    bool IsOpen() const;

    // Whether the settings can be applied to a tty (checked before any open).
    static bool SettingsSupported(int baud, int parity, int byteSize, int stopBits);

    // Turns `tio` into a raw line with the given frame (rate untouched).
    static void MakeRawLine(termios& tio, int parity, int byteSize, int stopBits);

    // Reads what is waiting, without blocking. Returns the count; 0 when nothing
    // waits, the port is closed or the line has gone.
    int ReadAvailable(uint8_t* buffer, int capacity);
    // Writes all bytes unless the deadline passes first. Returns the count
    // written, -1 when the line has gone (removed or hung up).
    int WriteAll(const uint8_t* bytes, int count, Clock::time_point deadline);
    // Waits until input is readable, the deadline passes or the line goes.
    WaitResult WaitReadable(Clock::time_point deadline);
    // Drops bytes received but not yet read.
    void FlushInput();
    // Whether a read or poll has seen the line go away since the open.
    bool HasHungUp() const;

    // The device path given to the last successful Open ("" when never opened).
    std::string Path() const { return m_path; }
    int Baud() const { return m_baud; }

private:
    bool ApplySettings(int fd, int baud, int parity, int byteSize, int stopBits);
    void CloseFd(int fd);

    std::atomic<int> m_fd{-1};
    std::atomic<bool> m_hungUp{false};
    std::string m_path;
    int m_baud = 0;
};
