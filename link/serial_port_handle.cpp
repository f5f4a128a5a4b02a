/*
 * Drives one serial port through a non-blocking tty descriptor. Open checks the settings, claims
 * the device and sets up a raw line; the transfer methods then use the descriptor until Close.
 * Waiting is done in poll against an absolute deadline, so retries never extend the total time.
 * Reads, writes and waits record a lost line in a flag that stays set until the next successful
 * Open.
 */
#include "link/serial_port_handle.h"

#include <asm/ioctls.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "link/kernel_termios2.h"

namespace {

struct SpeedCode {
    int baud;
    speed_t code;
};

constexpr SpeedCode kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// B0 doubles as "not in the table"; ApplySettings then sets the rate as a plain number.
speed_t SpeedCodeFor(int baud)
{
    for (const SpeedCode& speed : kSpeeds) {
        if (speed.baud == baud)
            return speed.code;
    }
    return B0;
}

// Rounds up, so that 0.4 ms left becomes 1 and the wait does not end early. A passed deadline
// gives 0, because a negative timeout would make poll wait without limit.
int RemainingMs(CSerialPortHandle::Clock::time_point deadline)
{
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - CSerialPortHandle::Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

bool IsLineGone(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV;
}

}  // namespace

CSerialPortHandle::~CSerialPortHandle()
{
    Close();
}

// Any positive rate passes here; whether the driver takes an unusual one shows only in
// ApplySettings.
bool CSerialPortHandle::SettingsSupported(int baud, int parity, int byteSize, int stopBits)
{
    // B0 would hang the line up instead of setting a rate.
    if (baud <= 0)
        return false;
    if (byteSize < 5 || byteSize > 8)
        return false;
    if (parity < 0 || parity > 4)
        return false;
    // termios has one stop-bit switch: two stop bits, which a UART sends as one
    // and a half with 5-bit characters. So 1.5 exists only with 5 data bits and
    // 2 only with 6 to 8.
    switch (stopBits) {
    case 0:
        return true;
    case 1:
        return byteSize == 5;
    case 2:
        return byteSize != 5;
    default:
        return false;
    }
}

int CSerialPortHandle::Open(const std::string& path, int baud, int parity, int byteSize, int stopBits)
{
    Close();
    if (!SettingsSupported(baud, parity, byteSize, stopBits) || path.empty())
        return 0;

    // Only a character device that is a tty: a corrupt profile must not make us
    // write packets into a regular file or a FIFO.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return 0;
    // O_NONBLOCK keeps the open from waiting for a carrier and later makes a full output queue
    // return EAGAIN. O_NOCTTY keeps the port from becoming the process's controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    // Checked again on the descriptor, since the path could have come to name something else after
    // the first check.
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || !::isatty(fd)) {
        ::close(fd);
        return 0;
    }
    // Not shared: flock keeps out other well-behaved programs (and a second port
    // object of ours), TIOCEXCL everything else that is not root.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return 0;
    }
    if (::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return 0;
    }
    ::tcflush(fd, TCIOFLUSH);
    if (!ApplySettings(fd, baud, parity, byteSize, stopBits)) {
        // From here on the exclusive mode is set, so a plain close is no longer enough.
        CloseFd(fd);
        return 0;
    }
    // DTR and RTS on, as the bridge expects; a pty refuses modem lines, which is
    // no reason to fail.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIS, &lines);
    ::tcflush(fd, TCIOFLUSH);

    m_path = path;
    m_baud = baud;
    m_hungUp = false;
    // Stored last, so that IsOpen on another thread reports true only once the set-up is complete.
    m_fd = fd;
    return 1;
}

void CSerialPortHandle::MakeRawLine(termios& tio, int parity, int byteSize, int stopBits)
{
    // Raw both ways: every byte value (0x0A, 0x0D, 0x11, 0x13 included) passes unchanged.
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR |
                                          IGNCR | ICRNL | IUCLC | IXON | IXANY | IXOFF | IMAXBEL);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    // Cleared before anything is set, so no frame or flow-control bit of an earlier user of the
    // tty survives.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // CREAD turns the receiver on; CLOCAL ignores the modem status lines, so a missing carrier
    // does not count as a hang-up.
    tio.c_cflag |= CREAD | CLOCAL;
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (byteSize >= 5 && byteSize <= 8)
        tio.c_cflag |= kSizes[byteSize - 5];
    switch (parity) {
    case 1:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case 2:
        tio.c_cflag |= PARENB;
        break;
    case 3:
        // CMSPAR makes the parity bit constant: with PARODD it is mark, without it space.
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case 4:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    if (stopBits != 0)
        tio.c_cflag |= CSTOPB;
    // With both at zero a read returns at once with whatever is there, even nothing.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

// Sets frame and rate together for a listed speed. For any other, such as 250000, it sets the
// frame first and then the rate through the kernel's termios2 call.
bool CSerialPortHandle::ApplySettings(int fd, int baud, int parity, int byteSize, int stopBits)
{
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    MakeRawLine(tio, parity, byteSize, stopBits);

    speed_t code = SpeedCodeFor(baud);
    if (code != B0) {
        ::cfsetispeed(&tio, code);
        ::cfsetospeed(&tio, code);
    }
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return false;
    if (code == B0) {
        // Read back from the tty so that the frame just applied is kept while only the rate
        // changes.
        KernelTermios2 tio2 {};
        if (::ioctl(fd, kTcGets2, &tio2) != 0)
            return false;
        // The speed bits exist twice: the output rate in CBAUD and the input rate 16 bits higher.
        // Both must be cleared before the "other rate" flag goes in.
        tio2.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << 16));
        tio2.c_cflag |= kBother | (kBother << 16);
        tio2.c_ispeed = static_cast<speed_t>(baud);
        tio2.c_ospeed = static_cast<speed_t>(baud);
        if (::ioctl(fd, kTcSets2, &tio2) != 0)
            return false;
    }
    return true;
}

// Output still queued is discarded with the input, so bytes accepted by WriteAll may never leave
// the port if it is closed right away.
void CSerialPortHandle::CloseFd(int fd)
{
    ::tcflush(fd, TCIOFLUSH);
    // Undo the exclusive mode, or the tty refuses the next open by a normal user.
    (void)::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

void CSerialPortHandle::Close()
{
    // Swapping in -1 hands the descriptor to one caller only, so a repeated Close cannot close a
    // number the system has since reused.
    int fd = m_fd.exchange(-1);
    if (fd >= 0)
        CloseFd(fd);
}

bool CSerialPortHandle::IsOpen() const
{
    return m_fd.load() >= 0;
}

bool CSerialPortHandle::HasHungUp() const
{
    return m_hungUp.load();
}

// Zero has several causes; HasHungUp tells a lost line from a quiet one.
int CSerialPortHandle::ReadAvailable(uint8_t* buffer, int capacity)
{
    int fd = m_fd.load();
    if (fd < 0 || buffer == nullptr || capacity <= 0)
        return 0;
    for (;;) {
        ssize_t got = ::read(fd, buffer, static_cast<size_t>(capacity));
        if (got > 0)
            return static_cast<int>(got);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && IsLineGone(errno)) {
            m_hungUp = true;
        } else if (got == 0) {
            // A raw tty reads 0 both when nothing waits and once it has hung up.
            pollfd check {fd, POLLIN, 0};
            if (::poll(&check, 1, 0) > 0 && (check.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
                m_hungUp = true;
        }
        return 0;
    }
}

// The count is what the tty accepted, not what has been sent. If 6 of 10 bytes fit and the
// deadline passes, it returns 6; if the line goes instead, it returns -1 and the partial count is
// lost.
int CSerialPortHandle::WriteAll(const uint8_t* bytes, int count, Clock::time_point deadline)
{
    int fd = m_fd.load();
    if (fd < 0)
        return 0;
    int written = 0;
    while (written < count) {
        ssize_t put = ::write(fd, bytes + written, static_cast<size_t>(count - written));
        if (put > 0) {
            written += static_cast<int>(put);
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && IsLineGone(errno)) {
            m_hungUp = true;
            return -1;
        }
        if (put < 0 && errno != EAGAIN)
            return written;
        // Reached when the output queue is full: sleep until there is room rather than retrying in
        // a loop.
        pollfd wait {fd, POLLOUT, 0};
        int ready = ::poll(&wait, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return written;
        if (wait.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            m_hungUp = true;
            return -1;
        }
    }
    return written;
}

// A closed port also reports HungUp, but without setting the flag. A deadline already past still
// gets one check for waiting input.
CSerialPortHandle::WaitResult CSerialPortHandle::WaitReadable(Clock::time_point deadline)
{
    int fd = m_fd.load();
    if (fd < 0)
        return WaitResult::HungUp;
    for (;;) {
        pollfd wait {fd, POLLIN, 0};
        int ready = ::poll(&wait, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return WaitResult::TimedOut;
        if (ready < 0 || (wait.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            // Bytes that came before the hang-up are still worth reading.
            int waiting = 0;
            if (ready > 0 && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0)
                return WaitResult::Readable;
            // A poll that fails for a reason other than an interrupting signal is treated as a
            // lost line too.
            m_hungUp = true;
            return WaitResult::HungUp;
        }
        return WaitResult::Readable;
    }
}

void CSerialPortHandle::FlushInput()
{
    int fd = m_fd.load();
    if (fd >= 0)
        ::tcflush(fd, TCIFLUSH);
}
