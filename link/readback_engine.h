#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/block_on_board_readback.h"
#include "platform/kpa_messages.h"

// What the engine needs of the COM port that carries the TV shell.
class IShellPort {
public:
    virtual ~IShellPort() = default;
    // Reads what has arrived, at most `capacity` bytes, without waiting. Returns the
    // count, or -1 when the port is busy with a transfer (the tick is skipped).
    virtual int ReadAvailable(uint8_t* buffer, int capacity) = 0;
    virtual void WriteRaw(const uint8_t* bytes, int count) = 0;
};

// Where the engine's output goes: the log window and the main window.
class IReadbackSink {
public:
    virtual ~IReadbackSink() = default;
    // Text for the log edit, UTF-8.
    virtual void AppendLog(const std::string& text) = 0;
    // A message to the main window, sent synchronously.
    virtual int64_t SendToMain(KpaMessage msg) = 0;
};

// The real port: the device manager's serial port. A read takes the link's
// transfer lock without waiting, so a transfer in progress keeps its answer.
class CDeviceShellPort : public IShellPort {
public:
    int ReadAvailable(uint8_t* buffer, int capacity) override;
    void WriteRaw(const uint8_t* bytes, int count) override;
};

// The On Board readback: command lines queued for the shell are sent one at a
// time, each answer is gathered from the shell's output and parsed against the
// oldest registered block, and the main window hears of results, progress and
// the end. Driven by Tick() every 10 ms while the port carries the shell.
// Texts inside the engine are the port's bytes, one character per byte.
class CReadbackEngine {
public:
    static constexpr int kReadChunk = 4097;
    static constexpr int kIdleTimeoutTicks = 500;

    CReadbackEngine(IShellPort& port, IReadbackSink& sink);

    // Registers a command line (read lines with pending 1, write lines with 0).
    // FALSE, and nothing registered, outside On Board mode or when the line
    // cannot be taken apart.
    bool AddReadbackBlock(const std::string& line, uint32_t pending, uint32_t bank8Mark);
    // Appends a line (bytes, line end included) to the lines the timer sends.
    void QueueCommandLine(const std::string& line);

    bool IsReplyComplete(const std::string& text) const;
    bool ParseReadbackReply(const std::string& text);

    void Tick();

    const std::deque<BlockOnBoardReadback>& PendingBlocks() const { return m_pending; }
    const std::deque<std::string>& CommandQueue() const { return m_commands; }
    int ReadbackState() const { return m_readbackState; }
    int ReadbackIdleTicks() const { return m_readbackIdleTicks; }
    const std::string& ShellReplyText() const { return m_shellReplyText; }

    // One character per byte, as UTF-8.
    static std::string BytesToUtf8(const std::string& bytes);

private:
    void Send(uint32_t message, int64_t wParam = 0, int64_t lParam = 0, std::string text = {});
    void Log(const std::string& bytes);
    void HandleInput(const uint8_t* bytes, int count);
    void SendNextLine();
    void TimeOut();

    IShellPort& m_port;
    IReadbackSink& m_sink;
    std::deque<BlockOnBoardReadback> m_pending;
    std::deque<std::string> m_commands;
    int m_readbackState = 0;  // 0 idle, 2 a line was sent and its answer is awaited
    int m_readbackIdleTicks = 0;
    std::string m_shellReplyText;
    std::array<uint8_t, kReadChunk> m_readBuffer {};
};
