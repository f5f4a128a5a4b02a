/*
 * Carries register writes and raw packets to whichever link is selected, and keeps that link's
 * open, close and status handling in one place. Register writes take their data from the byte
 * images or the caller, build a packet and pass it to Transfer, which picks the serial or the USB
 * path by m_nInterface. Methods ending in Locked, and SerialTransaction, expect m_transferLock to
 * be held already. A transaction only records what is left to tell the user, and FinishTransfer
 * does the telling after that lock is released.
 */
#include "link/device_manager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "link/com_port_names.h"
#include "link/ftdi_latency.h"
#include "link/port_info.h"
#include "platform/user_notify.h"

std::atomic<int> g_OnBoardMode{0};
// On, as the log window's Local Echo box starts ticked.
std::atomic<int> g_LocalEcho{1};

namespace {

using Clock = CSerialPortHandle::Clock;
using std::chrono::milliseconds;

constexpr int kReceiveCapacity = 4096;
// This many bytes are copied however short the answer was, so a reply buffer needs room for 10;
// places past the received bytes hold zero.
constexpr int kReplyCopy = 10;
constexpr char kDisconnected[] = "Disconnected";

// How long a started answer may pause before the transfer takes it as ended:
// ten characters at the line rate plus room for a USB adapter's latency timer.
Clock::duration SettleTime(int baud)
{
    // A rate of zero or less would break the division, so 38400 stands in. At 38400 the ten
    // characters of ten bits take 2604 us, giving about 22.6 ms in all; at 9600 they take 10416
    // us, giving about 30.4 ms.
    const int rate = baud > 0 ? baud : 38400;
    return milliseconds(20) + std::chrono::microseconds(10LL * 10 * 1000000 / rate);
}

}  // namespace

CDeviceManager& CDeviceManager::GetInstance()
{
    static CDeviceManager instance;
    return instance;
}

CDeviceManager::~CDeviceManager() = default;

void CDeviceManager::SetMainWindow(ILinkHost* host)
{
    // Both pointers are set, so status texts and log lines reach the host even before the first
    // Connect.
    m_pHost = host;
    m_pMainWnd = host;
}

void CDeviceManager::SetApplicationSerialPort(CSerialPortHandle* port)
{
    m_pAppSerialPort = port;
}

void CDeviceManager::ResetState()
{
    m_pHost = nullptr;
    m_pMainWnd = nullptr;
    {
        std::lock_guard lock(m_transferLock);
        // The ports must be closed before their pointers are cleared, because ClosePortLocked
        // finds them through those pointers.
        CloseAllLocked();
        m_pSerialPort = nullptr;
        m_pAppSerialPort = nullptr;
        m_cypressFactory = nullptr;
        m_atUsbHidPaths.clear();
    }
    m_nInterface = INTERFACE_SERIAL;
    m_bSuppressTransfer = 0;
    m_answerTimeout = kDefaultAnswerTimeout;
    m_writeTimeout = kDefaultWriteTimeout;
}

CSerialPortHandle* CDeviceManager::ApplicationPort()
{
    // Read once into a local, so that the null test and the returned value agree even if another
    // thread changes the pointer.
    CSerialPortHandle* port = m_pAppSerialPort;
    return port != nullptr ? port : &m_ownSerialPort;
}

// For the serial kind this only selects the port and returns true; OpenSerial does the opening.
// The USB kinds are opened here through ConnectUsb, which takes m_transferLock itself and so must
// be called after the locked block ends. An unknown kind still closes the old link and is stored,
// but gives false.
bool CDeviceManager::Connect(int kind)
{
    m_pMainWnd = static_cast<ILinkHost*>(m_pHost);
    bool closed = false;
    {
        // Whatever link was open goes first, so that a switch of bridges never
        // leaves the old device held.
        std::lock_guard lock(m_transferLock);
        closed = CloseAllLocked();
        m_nInterface = kind;
        if (kind == INTERFACE_SERIAL)
            m_pSerialPort = ApplicationPort();
    }
    if (kind == INTERFACE_CYPRESS_USB || kind == INTERFACE_ATMEL_HID)
        return ConnectUsb();
    if (closed)
        SetStatusText(kDisconnected);
    return kind == INTERFACE_SERIAL;
}

void CDeviceManager::Disconnect()
{
    Close();
}

void CDeviceManager::SetStatusText(const std::string& text)
{
    if (ILinkHost* host = m_pMainWnd)
        host->SetLinkStatusText(text);
}

// SetApplicationSerialPort may have changed the port since the last Connect, so the current
// application port and the linked one are both checked. Returns true if at least one was open.
bool CDeviceManager::ClosePortLocked()
{
    CSerialPortHandle* port = ApplicationPort();
    CSerialPortHandle* linked = m_pSerialPort;
    bool closed = false;
    for (CSerialPortHandle* p : {port, linked}) {
        if (p != nullptr && p->IsOpen()) {
            p->Close();
            closed = true;
        }
    }
    return closed;
}

// Closes only the link of the selected kind, unlike Connect, which closes all of them. The status
// text is sent even when nothing was open.
void CDeviceManager::Close()
{
    {
        std::lock_guard lock(m_transferLock);
        switch (m_nInterface.load()) {
        case INTERFACE_SERIAL:
            ClosePortLocked();
            break;
        case INTERFACE_CYPRESS_USB:
            CloseCypressLocked();
            break;
        case INTERFACE_ATMEL_HID:
            CloseAtmelLocked();
            break;
        default:
            break;
        }
    }
    SetStatusText(kDisconnected);
}

// Takes no lock, so the transactions can call it while they hold m_transferLock.
bool CDeviceManager::IsConnected() const
{
    if (m_bSuppressTransfer.load() != 0)
        return false;
    switch (m_nInterface.load()) {
    case INTERFACE_SERIAL: {
        CSerialPortHandle* port = m_pSerialPort;
        return port != nullptr && port->IsOpen();
    }
    case INTERFACE_CYPRESS_USB:
        return m_bCypressOpen.load();
    case INTERFACE_ATMEL_HID:
        return m_bAtmelOpen.load() != 0;
    default:
        return false;
    }
}

int CDeviceManager::Transfer(const uint8_t* packet, int length, uint8_t* reply)
{
    if (m_nInterface.load() == INTERFACE_SERIAL)
        return TransferSerial(packet, length, reply);
    return TransferUsb(packet, length, reply);
}

// The data byte comes from the image, so a caller changes the image first and then calls this.
int CDeviceManager::WriteRegister(uint8_t slave, uint8_t reg)
{
    auto packet = BuildWriteBytePacket(slave, reg, ByteImageForSlave(slave)[reg].load());
    return Transfer(packet.data(), static_cast<int>(packet.size()), nullptr);
}

// Merges a field into the image byte and sends the whole byte. With the byte at 0xA5, value 3,
// width 2 and shift 3, the mask is 3, the field lands as 0x18 and the byte becomes 0xBD. A width
// outside 1 to 8 changes and sends nothing.
int CDeviceManager::WriteRegisterBits(uint8_t slave, uint8_t reg, int value, int width, int shift)
{
    if (width < 1 || width > 8)
        return 0;
    std::atomic<uint8_t>& cell = ByteImageForSlave(slave)[reg];
    // A failed exchange reloads this with the byte's current value, so each retry merges into
    // fresh data.
    uint8_t before = cell.load();
    uint8_t after = 0;
    // A merge that races another writer of the same byte retries, so neither
    // field is lost.
    do {
        // A full-width field replaces the byte and ignores the shift.
        if (width == 8) {
            after = static_cast<uint8_t>(value);
        } else {
            const unsigned mask = (1u << width) - 1u;
            const unsigned field = static_cast<unsigned>(value) & mask;
            if (shift < 0 || shift > 31)
                after = before;  // the field lies outside the byte
            else
                after = static_cast<uint8_t>((static_cast<uint64_t>(field) << shift) |
                                             (before & ~(static_cast<uint64_t>(mask) << shift)));
        }
    } while (!cell.compare_exchange_weak(before, after));
    // The image is read again here, so a merge made by another thread in the meantime goes out as
    // well.
    return WriteRegister(slave, reg);
}

int CDeviceManager::WriteRegister32(uint8_t slave, uint8_t reg, uint32_t value)
{
    auto packet = BuildWriteWordPacket(slave, reg, value);
    int result = Transfer(packet.data(), static_cast<int>(packet.size()), nullptr);
    // The image takes the value whatever the transfer returned, so it holds the last value asked
    // for, not one the chip has confirmed. An index past the image is sent but not stored.
    int index = WordImageIndex(slave, reg);
    if (index < kWordImageSize)
        g_RegisterImage32[index] = value;
    return result;
}

// Only lengths 5 and 8, a write of one data byte or of four, make a line; other packets are passed
// over silently.
void CDeviceManager::LogTransfer(const uint8_t* packet, int length)
{
    if (packet == nullptr || (length != 5 && length != 8))
        return;
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    char line[96];
    if (length == 5)
        std::snprintf(line, sizeof line, "Time[%s]\tSlave[0x%02X]\tAddress[0x%02X]\tData[0x%02X]", clock,
                      packet[2], packet[3], packet[4]);
    else
        std::snprintf(line, sizeof line,
                      "Time[%s]\tSlave[0x%02X]\tAddress[0x%02X]\tData[0x%02X%02X%02X%02X]", clock,
                      packet[2], packet[3], packet[4], packet[5], packet[6], packet[7]);
    if (ILinkHost* host = m_pMainWnd)
        host->RegisterLog(line);
}

int CDeviceManager::TransferSerial(const uint8_t* packet, int length, uint8_t* reply)
{
    const CFrameScope frame(m_frameLock);
    if (g_OnBoardMode.load() != 0) {
        // Called without m_transferLock, because SendShellWrite reaches WriteRaw, which locks it.
        // The result is 0 since no answer is received.
        SendShellWrite(packet, length);
        return 0;
    }
    LogTransfer(packet, length);
    if (packet == nullptr || length <= 0 || m_bSuppressTransfer.load() != 0)
        return 0;

    AfterTransfer after = AfterTransfer::Nothing;
    uint8_t firstBytes[6] = {};
    int count = 0;
    {
        std::lock_guard lock(m_transferLock);
        count = SerialTransaction(packet, length, reply, after, firstBytes);
    }
    FinishTransfer(after, firstBytes);
    return count;
}

void CDeviceManager::FinishTransfer(AfterTransfer after, const uint8_t (&firstBytes)[6])
{
    // The GUI hand-offs wait for the GUI thread: never under the lock.
    switch (after) {
    case AfterTransfer::Nak:
        if (ILinkHost* host = m_pMainWnd)
            host->AppendLogText("NAK\r\n");
        break;
    case AfterTransfer::TimedOut: {
        SetStatusText(kDisconnected);
        char text[64];
        // With no bytes received this reads "00 00 00 00 00 00", the same as six real zeros.
        std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X\r\n", firstBytes[0],
                      firstBytes[1], firstBytes[2], firstBytes[3], firstBytes[4], firstBytes[5]);
        NotifyUser(std::string(text) + "Time out\r\nClose serial");
        break;
    }
    case AfterTransfer::HungUp:
        SetStatusText(kDisconnected);
        break;
    case AfterTransfer::UsbNak:
        NotifyUser("NAK");
        break;
    case AfterTransfer::UsbSilent:
        SetStatusText(kDisconnected);
        NotifyUser("USB is Disconnected!!!");
        break;
    case AfterTransfer::Reconnected:
        SetStatusText("USB (Atmel)");
        break;
    case AfterTransfer::ReconnectFailed:
        SetStatusText(kDisconnected);
        NotifyUser("Can not Connect USB Interface!");
        break;
    case AfterTransfer::Nothing:
        break;
    }
}

int CDeviceManager::SerialTransaction(const uint8_t* packet, int length, uint8_t* reply,
                                      AfterTransfer& after, uint8_t (&firstBytes)[6])
{
    // Checked again under the lock, since another thread may have switched or closed the link
    // after Transfer chose this path.
    CSerialPortHandle* port = m_pSerialPort;
    if (m_nInterface.load() != INTERFACE_SERIAL || port == nullptr || !port->IsOpen())
        return 0;
    // The log window's reads may have seen the line go first.
    if (port->HasHungUp()) {
        ClosePortLocked();
        after = AfterTransfer::HungUp;
        return 0;
    }

    const Clock::time_point start = Clock::now();
    // Counted from before the write, so a slow write uses up answer time: with the default 2000
    // ms, a write that takes 900 ms leaves 1100 ms.
    const Clock::time_point deadline = start + AnswerTimeout();
    const Clock::duration settle = SettleTime(port->Baud());
    const uint8_t command = packet[0];
    const bool isWrite = IsBridgeWriteCommand(command);

    // A late answer to an earlier packet must not be taken for this one's.
    port->FlushInput();
    if (port->WriteAll(packet, length, start + WriteTimeout()) < 0) {
        ClosePortLocked();
        after = AfterTransfer::HungUp;
        return 0;
    }

    std::array<uint8_t, kReceiveCapacity> received {};
    int count = 0;
    Clock::time_point lastByte = start;
    BridgeAnswer answer;
    for (;;) {
        // Suppression can be switched on without the lock while this waits. The transfer then
        // stops with the link still open and the reply buffer untouched.
        if (!IsConnected())
            return count;
        // The whole buffer is matched again on each round, so an answer split over several reads
        // is still found.
        answer = MatchBridgeAnswer(command, received.data(), count);
        if (answer.complete)
            break;
        // A write ends once its answer pauses; without a reply buffer any answer
        // ends the transfer the same way.
        const bool endsWhenQuiet = count > 0 && (reply == nullptr || (isWrite && answer.start >= 0));
        // Once an answer may end by pausing, the wait shrinks to the settle time: at 38400 baud, a
        // last byte at 5 ms ends it near 27.6 ms instead of at the deadline.
        Clock::time_point waitUntil = deadline;
        if (endsWhenQuiet)
            waitUntil = std::min(deadline, lastByte + settle);
        CSerialPortHandle::WaitResult wait = count < kReceiveCapacity
                                                 ? port->WaitReadable(waitUntil)
                                                 : CSerialPortHandle::WaitResult::TimedOut;
        if (wait == CSerialPortHandle::WaitResult::HungUp) {
            ClosePortLocked();
            after = AfterTransfer::HungUp;
            return count;
        }
        if (wait == CSerialPortHandle::WaitResult::TimedOut) {
            if (endsWhenQuiet)
                break;
            // Reached only when a pause may not end the transfer. A wait that returned before the
            // deadline just goes round again.
            if (Clock::now() >= deadline) {
                ClosePortLocked();
                std::memcpy(firstBytes, received.data(), sizeof firstBytes);
                after = AfterTransfer::TimedOut;
                return count;
            }
            continue;
        }
        int got = port->ReadAvailable(received.data() + count, kReceiveCapacity - count);
        // A port that reported readable yet gives no bytes may have lost its device, so the
        // hang-up is tested here too.
        if (got == 0 && port->HasHungUp()) {
            ClosePortLocked();
            after = AfterTransfer::HungUp;
            return count;
        }
        if (got > 0) {
            count += got;
            lastByte = Clock::now();
        }
    }

    // The status is the third byte of the acknowledgement, so a shorter answer is not judged. A
    // refusal leaves the link open and the byte count unchanged.
    if (isWrite && answer.start >= 0 && count - answer.start >= kBridgeAckLength &&
        received[answer.start + 2] != kBridgeAckOk)
        after = AfterTransfer::Nak;
    if (reply != nullptr) {
        // Bytes ahead of the answer are skipped in the copy but still counted in the result: with
        // two stray bytes first, the reply starts at index 2.
        const int from = answer.start >= 0 ? answer.start : 0;
        std::memcpy(reply, received.data() + from, kReplyCopy);
    }
    return count;
}

// Sends without waiting for an answer and without taking the frame lock.
void CDeviceManager::WriteRaw(const uint8_t* bytes, int count)
{
    if (bytes == nullptr || count <= 0 || !IsConnected())
        return;
    bool hungUp = false;
    {
        std::lock_guard lock(m_transferLock);
        CSerialPortHandle* port = m_pSerialPort;
        // IsConnected was asked before the lock was taken, and it accepts the USB links too, so
        // the serial link is confirmed here.
        if (m_nInterface.load() != INTERFACE_SERIAL || port == nullptr || !port->IsOpen())
            return;
        if (port->HasHungUp() || port->WriteAll(bytes, count, Clock::now() + WriteTimeout()) < 0) {
            ClosePortLocked();
            hungUp = true;
        }
    }
    if (hungUp)
        SetStatusText(kDisconnected);
}

// Opens the application's port without changing the selected kind, so transfers use it only once
// Connect(INTERFACE_SERIAL) has linked it. An empty name leaves the port as it was, while a name
// that maps to no device closes it.
bool CDeviceManager::OpenSerial(const std::string& name, int baud, int parity, int dataBits, int stopBits)
{
    if (name.empty())
        return false;
    const std::string path = ResolveComPortPath(name);
    int opened = 0;
    {
        std::lock_guard lock(m_transferLock);
        CSerialPortHandle* port = ApplicationPort();
        if (path.empty())
            port->Close();
        else
            opened = port->Open(path, baud, parity, dataBits, stopBits);
    }
    SetStatusText(opened ? name : std::string(kDisconnected));
    return opened != 0;
}

bool CDeviceManager::OpenSerialFromInfo(const std::string& portInfo)
{
    PortInfo info;
    // Text that does not parse is reported and leaves an open port alone.
    if (!PortInfo::Parse(portInfo, info)) {
        NotifyUser("Invalid COM port name");
        return false;
    }
    return OpenSerial(info.portName, info.baud, info.parity, info.dataBits, info.stopBits);
}

// Looks the ports up afresh on each call and takes no lock, so it does not wait for a running
// transfer.
std::vector<std::string> CDeviceManager::EnumerateComPorts()
{
    std::vector<std::string> names;
    for (const ComPortEntry& entry : ListComPorts())
        names.push_back(entry.FriendlyName());
    return names;
}

int CDeviceManager::SetFtdiLatency()
{
    return SetFtdiLatencyTimers();
}
