/*
 * Runs a dialogue with the TV shell, one command line at a time, from a periodic tick. A tick
 * first reads the port; input goes to the log or, while an answer is awaited, into the reply text
 * until that parses as complete. A tick without input sends the next line, counts idle time or
 * gives up. Lines and registered blocks sit in two separate queues, so read and write lines must
 * be registered in the order they are queued, or an answer meets the wrong block.
 */
#include "link/readback_engine.h"

#include <algorithm>
#include <mutex>

#include "link/device_manager.h"
#include "link/shell_commands.h"

namespace {

constexpr char kProgressText[] = "Progress On Board Reading";

}  // namespace

// -1 means the link is busy and the tick is to be skipped; 0 means nothing arrived or no port is
// open. A negative result of the port itself is raised to 0 so that it is not taken for busy.
int CDeviceShellPort::ReadAvailable(uint8_t* buffer, int capacity)
{
    CDeviceManager& manager = CDeviceManager::GetInstance();
    std::unique_lock<std::mutex> lock(manager.TransferLock(), std::try_to_lock);
    if (!lock.owns_lock())
        return -1;
    CSerialPortHandle* port = manager.SerialPort();
    if (port == nullptr || !port->IsOpen())
        return 0;
    return std::max(0, port->ReadAvailable(buffer, capacity));
}

void CDeviceShellPort::WriteRaw(const uint8_t* bytes, int count)
{
    CDeviceManager::GetInstance().WriteRaw(bytes, count);
}

// Both references are kept, so port and sink must outlive the engine.
CReadbackEngine::CReadbackEngine(IShellPort& port, IReadbackSink& sink)
    : m_port(port)
    , m_sink(sink)
{
}

std::string CReadbackEngine::BytesToUtf8(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            text += c;
        } else {
            // Bytes from 0x80 up become two: 0xE9 gives 0xC3 (0xC0 with the top two bits) and 0xA9
            // (0x80 with the low six).
            text += static_cast<char>(0xC0 | b >> 6);
            text += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return text;
}

bool CReadbackEngine::AddReadbackBlock(const std::string& line, uint32_t pending, uint32_t bank8Mark)
{
    if (g_OnBoardMode == 0)
        return false;
    auto block = ParseShellCommandLine(line);
    if (!block)
        return false;
    block->bank8Mark = bank8Mark;
    block->pending = pending;
    m_pending.push_back(*block);
    return true;
}

void CReadbackEngine::QueueCommandLine(const std::string& line) { m_commands.push_back(line); }

// Parses without consuming anything. With no block registered it stays false, so an awaited answer
// then ends by the time-out alone.
bool CReadbackEngine::IsReplyComplete(const std::string& text) const
{
    if (m_pending.empty())
        return false;
    const BlockOnBoardReadback& head = m_pending.front();
    return ParseShellReply(text, head.pending != 0, head.numberOfByte).status != ShellReplyStatus::Incomplete;
}

// False means no block, an incomplete answer or a malformed one; in the last case the block is
// gone all the same. An answer that is complete but carries no value returns true and sends no
// result.
bool CReadbackEngine::ParseReadbackReply(const std::string& text)
{
    if (m_pending.empty())
        return false;
    BlockOnBoardReadback block = m_pending.front();
    ShellReply reply = ParseShellReply(text, block.pending != 0, block.numberOfByte);
    if (reply.status == ShellReplyStatus::Incomplete)
        return false;
    // A complete answer always consumes its block, also when it makes no sense:
    // its text is gone, and a block kept at the head would take the next answer.
    m_pending.pop_front();
    switch (reply.status) {
    case ShellReplyStatus::Value:
        // The block's byte count chooses the result field; the other one keeps what it held at
        // registration.
        if (block.numberOfByte == 1)
            block.byteResult = static_cast<uint8_t>(reply.value);
        else
            block.wordResult = reply.value;
        {
            KpaMessage msg;
            msg.message = WM_KPA_READBACK_RESULT;
            msg.payload = block;
            m_sink.SendToMain(std::move(msg));
        }
        m_readbackState = 0;
        return true;
    case ShellReplyStatus::Malformed:
        return false;
    default:
        return true;
    }
}

void CReadbackEngine::Send(uint32_t message, int64_t wParam, int64_t lParam, std::string text)
{
    KpaMessage msg;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.text = std::move(text);
    m_sink.SendToMain(std::move(msg));
}

void CReadbackEngine::Log(const std::string& bytes)
{
    if (!bytes.empty())
        m_sink.AppendLog(BytesToUtf8(bytes));
}

void CReadbackEngine::Tick()
{
    int count = m_port.ReadAvailable(m_readBuffer.data(), kReadChunk);
    if (count < 0)
        return;
    // Keeps a port that reports more than the buffer holds from causing a read past its end.
    count = std::min(count, kReadChunk);
    if (count > 0) {
        HandleInput(m_readBuffer.data(), count);
        return;
    }
    // The time-out also runs while the last answer is awaited, or a lost answer
    // would keep the engine waiting and swallow all later shell output.
    if (m_commands.empty() && m_readbackState == 0)
        return;
    // The count rises on ticks without input while an answer is awaited. At 501 the next such tick
    // gives up, after about five seconds at 10 ms a tick.
    if (m_readbackIdleTicks > kIdleTimeoutTicks)
        TimeOut();
    else if (m_readbackState != 0)
        ++m_readbackIdleTicks;
    else
        SendNextLine();
}

void CReadbackEngine::HandleInput(const uint8_t* bytes, int count)
{
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    // The prompt message goes out once per character from the one that completes
    // the prompt (found after the first character) to the end of the chunk.
    size_t prompt = text.find(kShellPrompt, 1);
    if (prompt != std::string::npos) {
        // The array size includes the closing zero, so minus 2 gives the prompt's last character.
        // A prompt of 3 characters found at 5 ends at 7; in a chunk of 10 the message goes out for
        // 7, 8 and 9.
        size_t firstChar = prompt + sizeof kShellPrompt - 2;
        for (size_t i = firstChar; i < text.size(); ++i)
            Send(WM_KPA_SHELL_PROMPT);
    }
    // No answer is awaited, so this is ordinary shell output for the log.
    if (m_readbackState != 2) {
        Log(text);
        m_readbackIdleTicks = 0;
        return;
    }
    // An answer may come in several chunks. A partial one does not restart the idle count, so a
    // trickling answer can still time out.
    m_shellReplyText += text;
    if (!IsReplyComplete(m_shellReplyText))
        return;
    ParseReadbackReply(m_shellReplyText);
    Log(m_shellReplyText);
    // The last line was sent earlier and its answer has now arrived, so the main window can take
    // the finished readback.
    if (m_commands.empty()) {
        Send(WM_KPA_MAIN_COMMAND, KPA_CMD_TWO_CHIP_LAYOUT, 0);
        Send(WM_KPA_SNAPSHOT_READBACK);
        Send(WM_KPA_READBACK_DONE);
    }
    m_shellReplyText.clear();
    m_readbackState = 0;
    m_readbackIdleTicks = 0;
}

// Tick calls this with at least one line queued and no answer awaited; front() relies on that.
void CReadbackEngine::SendNextLine()
{
    m_readbackState = 2;
    std::string line = std::move(m_commands.front());
    m_commands.pop_front();
    // A longer line is cut to 4097 bytes, the size of a read chunk.
    if (line.size() > static_cast<size_t>(kReadChunk))
        line.resize(kReadChunk);
    if (!line.empty()) {
        if (g_LocalEcho)
            Log(line);
        m_port.WriteRaw(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int>(line.size()));
    }
    Send(WM_KPA_READBACK_PROGRESS, static_cast<int64_t>(m_commands.size()), 0, kProgressText);
    // Sent as soon as the last line is out, while its answer is still awaited; HandleInput reports
    // done again when that answer is complete.
    if (m_commands.empty()) {
        Send(WM_KPA_READBACK_END);
        Send(WM_KPA_READBACK_DONE);
        Send(WM_KPA_READBACK_IDLE);
    }
    m_readbackIdleTicks = 0;
}

// Gives up the whole readback, not just the current line: the remaining lines and blocks are
// dropped together, so a later readback starts with matching queues. The partial answer still
// reaches the log.
void CReadbackEngine::TimeOut()
{
    m_readbackIdleTicks = 0;
    m_readbackState = 0;
    m_pending.clear();
    m_commands.clear();
    Log(m_shellReplyText);
    m_shellReplyText.clear();
    Send(WM_KPA_READBACK_END);
}
