#include "tests/sim/tv_shell_sim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "link/shell_commands.h"

namespace {

constexpr uint8_t kBankRegister = 0x7E;

// The JSON part of a line: between its first and its last single quote.
std::string JsonPart(const std::string& line)
{
    // With no quote at all, or just one (open and close are then the same position), the result is
    // empty and every JsonNumber lookup on it fails.
    size_t open = line.find('\'');
    size_t close = line.rfind('\'');
    if (open == std::string::npos || close <= open)
        return {};
    return line.substr(open + 1, close - open - 1);
}

// The number after "key": (blanks and a quote allowed before it), hex with 0x.
std::optional<unsigned long> JsonNumber(const std::string& json, const char* key)
{
    // The key is searched with its quotes, so "address" cannot match inside a longer key such as
    // "slaveAddress".
    std::string quoted = std::string("\"") + key + "\"";
    size_t at = json.find(quoted);
    if (at == std::string::npos)
        return std::nullopt;
    size_t colon = json.find(':', at + quoted.size());
    if (colon == std::string::npos)
        return std::nullopt;
    size_t p = colon + 1;
    // Skipping '[' as well lets an array be read by its first element: "data": ["0x12"] gives
    // 0x12.
    while (p < json.size() && (json[p] == ' ' || json[p] == '"' || json[p] == '['))
        ++p;
    const char* start = json.c_str() + p;
    char* end = nullptr;
    // Base 0 takes the base from the prefix: 0x10 is 16, 10 is ten and 010 is octal 8. If no digit
    // was consumed, end stays at start and the key counts as missing.
    unsigned long value = std::strtoul(start, &end, 0);
    if (end == start)
        return std::nullopt;
    return value;
}

// Pads with zeros to the given width: Hex(0x0C, 2) gives "0x0C", Hex(0x800000, 8) gives
// "0x00800000".
std::string Hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

}  // namespace

CTvShellSim::CTvShellSim()
{
    // Indexing the map creates the chip with all registers zero. Answer refuses slaves that are
    // not in the map.
    m_chips[0x54];
    m_chips[0x56];
    char name[256] = {};
    if (openpty(&m_masterFd, &m_slaveFd, name, nullptr, nullptr) != 0) {
        // IsOpen() then reports false, and no thread is started.
        m_masterFd = m_slaveFd = -1;
        return;
    }
    m_slavePath = name;
    termios tio {};
    if (tcgetattr(m_slaveFd, &tio) == 0) {
        // Without raw mode the tty itself would echo and translate line ends, mixing its own bytes
        // with the echo that HandleLine sends.
        cfmakeraw(&tio);
        tcsetattr(m_slaveFd, TCSANOW, &tio);
    }
    int wake[2];
    if (pipe(wake) == 0) {
        m_wakeRead = wake[0];
        m_wakeWrite = wake[1];
    }
    // Started last, because Run uses the descriptors set above without a lock.
    m_thread = std::thread([this] { Run(); });
}

CTvShellSim::~CTvShellSim()
{
    HangUp();
    for (int fd : {m_wakeRead, m_wakeWrite})
        if (fd >= 0)
            close(fd);
}

void CTvShellSim::HangUp()
{
    m_stop = true;
    if (m_wakeWrite >= 0) {
        char c = 0;
        (void)!write(m_wakeWrite, &c, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int* fd : {&m_masterFd, &m_slaveFd}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

void CTvShellSim::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

void CTvShellSim::SetRefuse(bool refuse)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refuse = refuse;
}

void CTvShellSim::SetPieceSize(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pieceSize = bytes;
}

void CTvShellSim::SetPieceDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pieceDelayMs = ms;
}

void CTvShellSim::Hold()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = true;
}

void CTvShellSim::Release()
{
    {
        // The lock ends before the wake byte is written, so the woken thread finds m_holding
        // already false. If Hold() is called again before it wakes, the text stays held.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holding = false;
    }
    // The shell's own thread writes what was held.
    char c = 1;
    (void)!write(m_wakeWrite, &c, 1);
}

uint8_t CTvShellSim::ByteRegister(uint8_t slave, uint8_t reg) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto chip = m_chips.find(slave);
    // Masking keeps the index inside the 128 registers, so 0x85 reads register 0x05. An unknown
    // slave reads as 0.
    return chip == m_chips.end() ? 0 : chip->second.bytes[reg & 0x7F];
}

void CTvShellSim::SetByteRegister(uint8_t slave, uint8_t reg, uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Setting a register of an unknown slave adds that chip, and Answer accepts its address from
    // then on.
    m_chips[slave].bytes[reg & 0x7F] = value;
}

uint32_t CTvShellSim::WordRegister(uint8_t slave, uint8_t bank, uint8_t reg) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto chip = m_chips.find(slave);
    if (chip == m_chips.end())
        return 0;
    // Looked up with find, because a const method cannot insert. A bank never written reads as 0.
    auto words = chip->second.words.find(bank);
    return words == chip->second.words.end() ? 0 : words->second[reg & 0x7F];
}

void CTvShellSim::SetWordRegister(uint8_t slave, uint8_t bank, uint8_t reg, uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chips[slave].words[bank][reg & 0x7F] = value;
}

std::string CTvShellSim::Received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

std::vector<std::string> CTvShellSim::Lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

bool CTvShellSim::WaitForLines(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // HandleLine records a line before its echo and answer go out, so a true result does not mean
    // that the reply has been sent.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_lines.size() >= count; });
}

size_t CTvShellSim::SentCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent;
}

void CTvShellSim::Run()
{
    char buffer[4096];
    while (!m_stop) {
        pollfd fds[2] = {{m_masterFd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            (void)!read(m_wakeRead, drain, sizeof drain);
            std::string held;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Swapping under the lock empties m_held in the same step, so no held text is
                // written twice. WriteAll locks the mutex itself and must run after this scope.
                if (!m_holding)
                    held.swap(m_held);
            }
            WriteAll(held);
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        ssize_t got = read(m_masterFd, buffer, sizeof buffer);
        if (got <= 0)
            continue;
        std::vector<std::string> complete;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.append(buffer, static_cast<size_t>(got));
            // m_partial carries an unfinished line over to the next read, as a read may end
            // anywhere in a line.
            m_partial.append(buffer, static_cast<size_t>(got));
            // Function keys arrive as escape sequences ending in '~': not part of a line.
            for (size_t esc; (esc = m_partial.find('\x1B')) != std::string::npos;) {
                size_t tilde = m_partial.find('~', esc);
                // The rest of the sequence may come with the next read, so it stays in m_partial.
                // Once complete, "\x1B[11~s\n" leaves the line "s".
                if (tilde == std::string::npos)
                    break;
                m_partial.erase(esc, tilde - esc + 1);
            }
            for (size_t lf; (lf = m_partial.find('\n')) != std::string::npos;) {
                std::string line = m_partial.substr(0, lf);
                m_partial.erase(0, lf + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                complete.push_back(line);
            }
        }
        // Handled after the lock is released, because Answer and HandleLine take it again.
        for (const std::string& line : complete)
            HandleLine(line);
    }
}

void CTvShellSim::HandleLine(const std::string& line)
{
    // The command is carried out before the line is recorded, so a test woken by WaitForLines
    // already sees the register it wrote.
    std::string answer = Answer(line);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    }
    m_changed.notify_all();
    Output(line + "\r\n");
    Output(answer + kPromptLine);
}

std::string CTvShellSim::Answer(const std::string& line)
{
    std::string prefix = std::string(kShellBusTool) + " -n 1 -f " + kShellAudioService;
    // An empty line gets no answer text, just the echoed line end and the prompt.
    if (line.empty())
        return {};
    if (line == "s")
        return "audio service: running\r\n";
    size_t blank = line.find(' ');
    std::string command = line.substr(0, blank);
    if (command != kShellBusTool)
        return "sh: " + command + ": not found\r\n";
    // A starts-with test: a line shorter than the prefix compares unequal, so it counts as neither
    // write nor read.
    bool isWrite = line.compare(0, prefix.size() + std::strlen(kShellWriteMethod),
                       prefix + kShellWriteMethod) == 0;
    bool isRead = line.compare(0, prefix.size() + std::strlen(kShellReadMethod), prefix + kShellReadMethod) == 0;
    std::string json = JsonPart(line);
    auto slave = JsonNumber(json, "slaveAddress");
    auto port = JsonNumber(json, "portNumber");
    auto reg = JsonNumber(json, "address");
    auto count = JsonNumber(json, "numberOfByte");
    auto data = JsonNumber(json, "data");

    // Held to the end, because c refers into m_chips, which tests may change from their own
    // threads.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto chip = slave ? m_chips.find(static_cast<uint8_t>(*slave)) : m_chips.end();
    // One byte addresses a byte register and four bytes a word register; other counts are refused.
    // A write also needs data. A refused line changes no register.
    bool valid = (isWrite || isRead) && chip != m_chips.end() && port && *port == 0 && reg && *reg < 0x80 && count
        && (*count == 1 || *count == 4) && (!isWrite || data);
    if (!valid || m_refuse)
        return "{\r\n    \"returnValue\": false\r\n}\r\n";
    Chip& c = chip->second;
    auto r = static_cast<uint8_t>(*reg);
    // Word accesses go to the bank currently in byte register 0x7E: after a one-byte write of 0x02
    // there, four-byte accesses use words[0x02].
    uint8_t bank = c.bytes[kBankRegister];
    if (isWrite) {
        if (*count == 1)
            c.bytes[r] = static_cast<uint8_t>(*data);
        else
            c.words[bank][r] = static_cast<uint32_t>(*data);
        return "{\r\n    \"returnValue\": true\r\n}\r\n";
    }
    std::string value = *count == 1 ? Hex(c.bytes[r], 2) : Hex(c.words[bank][r], 8);
    return "{\r\n    \"returnValue\": true,\r\n    \"data\": [\r\n        \"" + value + "\"\r\n    ]\r\n}\r\n";
}

void CTvShellSim::Output(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Silence comes before holding, so text dropped here, the echo included, does not reappear
        // on Release(). The command itself has already been carried out.
        if (m_silent)
            return;
        if (m_holding) {
            m_held += text;
            return;
        }
    }
    WriteAll(text);
}

void CTvShellSim::WriteAll(const std::string& text)
{
    size_t piece;
    int delayMs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Size 0 means the whole text. With size 4, ten bytes go out as 4, 4 and 2. Both settings
        // are read once, so a change applies from the next text on.
        piece = m_pieceSize == 0 ? text.size() : m_pieceSize;
        delayMs = m_pieceDelayMs;
    }
    for (size_t at = 0; at < text.size(); at += piece) {
        size_t n = std::min(piece, text.size() - at);
        size_t done = 0;
        // write may take fewer bytes than asked, so the piece is continued from where it stopped.
        // An error abandons the rest of the text.
        while (done < n) {
            ssize_t w = write(m_masterFd, text.data() + at + done, n - done);
            if (w <= 0)
                return;
            done += static_cast<size_t>(w);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Counted after the full piece is written, so SentCount() grows by whole pieces.
            m_sent += n;
        }
        // No pause follows the last piece, and the sleep runs without the lock so tests can still
        // read state.
        if (delayMs > 0 && at + n < text.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
}
