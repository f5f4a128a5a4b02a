/*
 * Simulates a serial bridge on a pseudo-terminal: a port opens the slave path, and a thread on the
 * master side cuts incoming bytes into packets, has the chip model answer them and writes the
 * answers back. The tests' threads steer faults and timing and read the records through members
 * guarded by m_mutex, with m_changed signalling new bytes, new packets and the stop request. The
 * thread is ended through Stop before any descriptor is closed.
 */
#include "tests/sim/bridge_sim.h"

#include <asm/ioctls.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>

#include "link/kernel_termios2.h"

namespace {

using Clock = std::chrono::steady_clock;

// Repeats after short writes and interrupted calls; any other failure silently drops the remaining
// bytes.
void WriteAllTo(int fd, const uint8_t* bytes, size_t count)
{
    while (count > 0) {
        ssize_t put = ::write(fd, bytes, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        bytes += put;
        count -= static_cast<size_t>(put);
    }
}

}  // namespace

// On failure the descriptors go back to -1 and no thread starts, which the line queries and Inject
// test for. The simulator keeps its own slave descriptor open, so the master does not see a
// hang-up whenever a port closes its end.
CBridgeSim::CBridgeSim()
{
    char name[128] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // Until a port sets its own modes the line must not echo our answers back.
    termios raw {};
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    m_slavePath = name;
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        ::close(m_master);
        ::close(m_slave);
        m_master = m_slave = -1;
        return;
    }
    // Started last, because Run uses the master and the wake pipe at once.
    m_thread = std::thread([this] { Run(); });
}

CBridgeSim::~CBridgeSim()
{
    Stop();
    // Descriptors already closed by HangUp are -1 and are skipped.
    for (int* fd : {&m_master, &m_slave, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// The thread can be waiting in two places, so it is woken twice: m_changed ends a gap between
// answer pieces, and the pipe byte ends poll. Calling it again does no harm, as a joined thread is
// no longer joinable.
void CBridgeSim::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_wake[1] >= 0) {
        const uint8_t byte = 1;
        WriteAllTo(m_wake[1], &byte, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
}

// The thread has to be gone first, or it could poll or read a descriptor number that has been
// closed and reused.
void CBridgeSim::HangUp()
{
    Stop();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
}

void CBridgeSim::Run()
{
    // Paced bytes are due every few hundred microseconds: wake on time, not within
    // the default 50 us of slack.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::vector<uint8_t> pending;
    Clock::time_point firstByte = Clock::now();
    uint8_t buffer[512];
    for (;;) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // Checked before the data, so a stop wins over waiting input. The wake byte is never read,
        // so a stop sent while an answer is going out is still seen at the next poll.
        if (ready < 0 || (fds[1].revents & POLLIN) != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got <= 0)
            continue;
        // Pacing counts from the arrival of a request's first byte, so later fragments leave the
        // time alone.
        if (pending.empty())
            firstByte = Clock::now();
        {
            std::lock_guard lock(m_mutex);
            m_received.insert(m_received.end(), buffer, buffer + got);
        }
        m_changed.notify_all();
        pending.insert(pending.end(), buffer, buffer + got);
        // Resynchronise on anything that is not a well-formed request.
        for (;;) {
            while (!pending.empty() && CBridgeChips::RequestLength(pending[0]) == 0)
                pending.erase(pending.begin());
            if (pending.size() < 2)
                break;
            const int length = CBridgeChips::RequestLength(pending[0]);
            // Drops only the command byte and looks again, since a real request may start right
            // behind it. With 9F 9F 02 54 10 the first 9F goes, and the remaining four bytes form
            // a byte read.
            if (pending[1] != length) {
                pending.erase(pending.begin());
                continue;
            }
            // An incomplete request stays in pending until later reads finish it.
            if (pending.size() < static_cast<size_t>(2 + length))
                break;
            std::vector<uint8_t> packet(pending.begin(), pending.begin() + 2 + length);
            pending.erase(pending.begin(), pending.begin() + 2 + length);
            HandlePacket(packet, firstByte);
            // A request already queued behind this one is timed from the end of the previous
            // answer.
            firstByte = Clock::now();
        }
    }
}

// Recording the packet and changing the registers happen under one lock, so whoever sees the
// packet also sees its effect. The answer goes out afterwards and may not have arrived yet.
void CBridgeSim::HandlePacket(const std::vector<uint8_t>& packet, Clock::time_point firstByte)
{
    std::vector<uint8_t> answer;
    {
        std::lock_guard lock(m_mutex);
        m_packets.push_back(packet);
        answer = m_chips.Answer(packet);
        // Silence suppresses just the answer; a write has still changed its register.
        if (m_silent)
            answer.clear();
        else
            answer.insert(answer.begin(), m_noise.begin(), m_noise.end());
    }
    m_changed.notify_all();
    if (!answer.empty())
        Send(std::move(answer), firstByte, packet.size());
}

// Uses one of two modes: with a baud rate set, bytes go out singly on a timetable and the pieces
// are ignored; otherwise the answer is split into pieces. The settings are copied first so that
// the lock is not held while sleeping or writing.
void CBridgeSim::Send(std::vector<uint8_t> answer, Clock::time_point firstByte, size_t inbound)
{
    std::vector<int> pieces;
    int gapMs = 0;
    int baud = 0;
    {
        std::lock_guard lock(m_mutex);
        pieces = m_pieces;
        gapMs = m_gapMs;
        baud = m_paceBaud;
    }
    if (baud > 0) {
        // Byte k of the answer is complete on the wire once the request and k + 1
        // answer bytes have passed at 10 bits each.
        const auto byteTime = std::chrono::nanoseconds(10LL * 1000000000LL / baud);
        for (size_t k = 0; k < answer.size(); ++k) {
            // At 10000 baud a byte takes 1 ms, so after a 4-byte request the first answer byte is
            // due 5 ms after firstByte. Absolute times keep one late wake-up from delaying all
            // later bytes.
            std::this_thread::sleep_until(firstByte + byteTime * static_cast<long>(inbound + k + 1));
            WriteAllTo(m_master, &answer[k], 1);
        }
        return;
    }
    size_t pos = 0;
    for (int piece : pieces) {
        if (pos >= answer.size())
            break;
        // Pieces {1, 2} send a 6-byte answer as 1, 2 and then the remaining 3 bytes. A zero or
        // negative piece sends nothing but still adds its gap.
        const size_t size = std::min(answer.size() - pos, static_cast<size_t>(std::max(piece, 0)));
        WriteAllTo(m_master, answer.data() + pos, size);
        pos += size;
        std::unique_lock lock(m_mutex);
        // The wait releases the lock and doubles as the gap; a stop cuts it short and leaves the
        // rest unsent.
        if (m_changed.wait_for(lock, std::chrono::milliseconds(gapMs), [this] { return m_stop; }))
            return;
    }
    if (pos < answer.size())
        WriteAllTo(m_master, answer.data() + pos, answer.size() - pos);
}

void CBridgeSim::SetChipAddresses(uint8_t chip1, uint8_t chip2)
{
    std::lock_guard lock(m_mutex);
    m_chips.SetAddresses(chip1, chip2);
}

uint8_t CBridgeSim::ByteRegister(int chip, uint8_t reg) const
{
    std::lock_guard lock(m_mutex);
    return m_chips.ByteRegister(chip, reg);
}

void CBridgeSim::SetByteRegister(int chip, uint8_t reg, uint8_t value)
{
    std::lock_guard lock(m_mutex);
    m_chips.SetByteRegister(chip, reg, value);
}

uint32_t CBridgeSim::WordRegister(int chip, uint8_t reg) const
{
    std::lock_guard lock(m_mutex);
    return m_chips.WordRegister(chip, reg);
}

void CBridgeSim::SetWordRegister(int chip, uint8_t reg, uint32_t value)
{
    std::lock_guard lock(m_mutex);
    m_chips.SetWordRegister(chip, reg, value);
}

std::vector<std::vector<uint8_t>> CBridgeSim::Packets() const
{
    std::lock_guard lock(m_mutex);
    return m_packets;
}

// Holds the raw input, including bytes that resynchronising later discards.
std::vector<uint8_t> CBridgeSim::ReceivedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void CBridgeSim::ClearRecords()
{
    std::lock_guard lock(m_mutex);
    m_packets.clear();
    m_received.clear();
}

// Counts from the last ClearRecords, not from this call: packets already recorded satisfy it at
// once. Returns false when the limit passes first.
bool CBridgeSim::WaitForPackets(size_t count, int limitMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs),
                              [&] { return m_packets.size() >= count; });
}

bool CBridgeSim::WaitForBytes(size_t count, int limitMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs),
                              [&] { return m_received.size() >= count; });
}

void CBridgeSim::SetSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void CBridgeSim::SetNak(bool nak)
{
    std::lock_guard lock(m_mutex);
    m_chips.SetNak(nak);
}

void CBridgeSim::SetNoise(const std::vector<uint8_t>& noise)
{
    std::lock_guard lock(m_mutex);
    m_noise = noise;
}

void CBridgeSim::SetWrongLength(bool wrong)
{
    std::lock_guard lock(m_mutex);
    m_chips.SetWrongLength(wrong);
}

void CBridgeSim::SetSplit(const std::vector<int>& pieces, int gapMs)
{
    std::lock_guard lock(m_mutex);
    m_pieces = pieces;
    m_gapMs = gapMs;
}

void CBridgeSim::SetPacing(int baud)
{
    std::lock_guard lock(m_mutex);
    m_paceBaud = baud;
}

// Writes from the caller's thread without taking the lock, so the bytes can land between the
// pieces of an answer in progress.
void CBridgeSim::Inject(const std::vector<uint8_t>& bytes)
{
    if (m_master >= 0)
        WriteAllTo(m_master, bytes.data(), bytes.size());
}

// Asks the slave side how many bytes the port has yet to read; -1 means there is no line or the
// query failed.
int CBridgeSim::PendingForPort() const
{
    int waiting = 0;
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &waiting) != 0)
        return -1;
    return waiting;
}

// Both descriptors refer to one terminal, so the modes a port sets are visible through ours.
bool CBridgeSim::LineSettings(termios& settings) const
{
    return m_slave >= 0 && ::tcgetattr(m_slave, &settings) == 0;
}

// Reads the speed as a plain number, which also covers rates that have no termios constant.
int CBridgeSim::LineSpeed() const
{
    KernelTermios2 settings {};
    if (m_slave < 0 || ::ioctl(m_slave, kTcGets2, &settings) != 0)
        return -1;
    return static_cast<int>(settings.c_ospeed);
}

// A failed query also reads as not exclusive.
bool CBridgeSim::IsExclusive() const
{
    int exclusive = 0;
    return m_slave >= 0 && ::ioctl(m_slave, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}
