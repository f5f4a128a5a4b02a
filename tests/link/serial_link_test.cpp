/*
 * Drives the device manager over a pseudo terminal against a simulated bridge and compares what it
 * leaves behind: the global register images, the bytes on the line, the simulated chips'
 * registers, and the statuses, logs and boxes collected by a recording host. A byte write takes
 * its data from the image, so tests fill the image before the call; a word write carries its value
 * and stores it as well. The manager is a singleton, and the images, slave addresses and mode flag
 * are globals, so the fixture connects and opens the link anew for every test. The conversion of
 * line settings is also checked on a bare termios structure, with no port involved.
 */
#include "link/device_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "link/register_images.h"
#include "tests/sim/bridge_sim.h"
#include "tests/support/bridge_session.h"
#include "tests/support/packets_so_far.h"
#include "tests/support/program_state_scope.h"
#include "tests/support/recording_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Enough for the simulated bridge to answer, so the time-out cases need not wait 2 s.
constexpr std::chrono::milliseconds kShortAnswerTimeout{200};

// The device manager connected over a pty to the simulated bridge as COM200.
class SerialLink : public ::testing::Test {
protected:
    // The order matters: the COM mapping must be in the environment before OpenSerial looks up
    // COM200, and Connect only selects the serial link without opening a port. The final Clear
    // drops what connecting reported, so a test counts its own events from zero.
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.IsRunning());
        Dm().SetMainWindow(&m_host);
        ::setenv("KPA_COM_PORTS", ("COM200=" + m_sim.SlavePath()).c_str(), 1);
        ASSERT_TRUE(Dm().Connect(INTERFACE_SERIAL));
        // After the speed come parity, data bits and stop bits, so 0, 8, 0 means no parity, 8 data
        // bits and one stop bit. Port info strings put the data bits before the parity instead.
        ASSERT_TRUE(Dm().OpenSerial("COM200", 38400, 0, 8, 0));
        ASSERT_TRUE(Dm().IsConnected());
        m_host.Clear();
    }

    static CDeviceManager& Dm() { return CDeviceManager::GetInstance(); }

    // The helper puts a five-byte marker on the line itself, so the link has to be open and
    // sending when this is called. Tests that closed, suppressed or diverted the link undo that
    // first.
    std::vector<Bytes> PacketsSoFar() { return ::PacketsSoFar(m_sim); }

    // Members are built top down and destroyed in reverse, so the state scope is there before the
    // host and the simulator and goes after both.
    CProgramStateScope m_state;
    RecordingHost m_host;
    CBridgeSim m_sim;
};

enum class Call { Byte, Bits, Word };

// One row of the write table. Rows are filled by position, so a new field has to be added to every
// row at the same place. `value` is ignored by Byte calls, and `width` and `shift` count only for
// Bits calls.
struct WriteCase {
    const char* name;
    bool linkOpen;
    int imageBefore;  // 1, 2 or 32: which image `index` names
    int index;
    uint32_t before;
    Call call;
    uint8_t slave;
    uint8_t reg;
    uint32_t value;
    int width;
    int shift;
    uint32_t after;      // image entry `index` after the call
    Bytes sent;          // empty: nothing on the line
    // 3 is the length of the bridge's answer to a write; 0 means that nothing was sent.
    int result;
    std::string logLine; // without the time; "" none
};

uint32_t ImageEntry(int image, int index)
{
    if (image == 1)
        return g_RegisterImage1[index];
    if (image == 2)
        return g_RegisterImage2[index];
    return g_RegisterImage32[index];
}

// The byte images keep only the low 8 bits of `value`. Any image number other than 1 or 2 means
// the word image, here as in ImageEntry.
void SetImageEntry(int image, int index, uint32_t value)
{
    if (image == 1)
        g_RegisterImage1[index] = static_cast<uint8_t>(value);
    else if (image == 2)
        g_RegisterImage2[index] = static_cast<uint8_t>(value);
    else
        g_RegisterImage32[index] = value;
}

TEST_F(SerialLink, RegisterWritesTable)
{
    // A byte packet is 0x8D, the count 3, slave, register and data; a word packet is 0x86, the
    // count 6, slave, register and four data bytes, highest first. In the masked row 0xFF is cut
    // to 3 bits, 7, and shifted by 2 to 0x1C, so 0x81 becomes 0x9D. Chip 2's words start at 128,
    // so register 0x10 lands at 0x90, while register 0x80 gives 256, past the end. That row
    // watches entry 0x80, where the word would land if the offset were lost.
    const WriteCase cases[] = {
        {"bit merge", true, 1, 0x20, 0x05, Call::Bits, 0x54, 0x20, 1, 1, 7, 0x85,
         {0x8D, 0x03, 0x54, 0x20, 0x85}, 3, "Slave[0x54]\tAddress[0x20]\tData[0x85]"},
        {"field masked to its width", true, 2, 0x21, 0x81, Call::Bits, 0x56, 0x21, 0xFF, 3, 2, 0x9D,
         {0x8D, 0x03, 0x56, 0x21, 0x9D}, 3, "Slave[0x56]\tAddress[0x21]\tData[0x9D]"},
        {"width 8 takes the value", true, 1, 0x22, 0x11, Call::Bits, 0x54, 0x22, 0x1AB, 8, 0, 0xAB,
         {0x8D, 0x03, 0x54, 0x22, 0xAB}, 3, "Slave[0x54]\tAddress[0x22]\tData[0xAB]"},
        {"width 0", true, 1, 0x20, 0x05, Call::Bits, 0x54, 0x20, 1, 0, 0, 0x05, {}, 0, ""},
        {"width 9", true, 1, 0x20, 0x05, Call::Bits, 0x54, 0x20, 1, 9, 0, 0x05, {}, 0, ""},
        {"byte write sends the image", true, 1, 0x0C, 0xC8, Call::Byte, 0x54, 0x0C, 0, 0, 0, 0xC8,
         {0x8D, 0x03, 0x54, 0x0C, 0xC8}, 3, "Slave[0x54]\tAddress[0x0C]\tData[0xC8]"},
        {"third slave uses chip 2's bytes", true, 2, 0x10, 0x3C, Call::Byte, 0x58, 0x10, 0, 0, 0, 0x3C,
         {0x8D, 0x03, 0x58, 0x10, 0x3C}, 3, "Slave[0x58]\tAddress[0x10]\tData[0x3C]"},
        {"chip 2 word at +128", true, 32, 0x90, 0, Call::Word, 0x56, 0x10, 0x11000000, 0, 0, 0x11000000,
         {0x86, 0x06, 0x56, 0x10, 0x11, 0x00, 0x00, 0x00}, 3, "Slave[0x56]\tAddress[0x10]\tData[0x11000000]"},
        {"chip 1 word at +0", true, 32, 0x7F, 0, Call::Word, 0x54, 0x7F, 0x1F7FFFFF, 0, 0, 0x1F7FFFFF,
         {0x86, 0x06, 0x54, 0x7F, 0x1F, 0x7F, 0xFF, 0xFF}, 3, "Slave[0x54]\tAddress[0x7F]\tData[0x1F7FFFFF]"},
        {"third slave word in chip 1's half", true, 32, 0x10, 0, Call::Word, 0x58, 0x10, 0xCAFEBABE, 0, 0,
         0xCAFEBABE, {0x86, 0x06, 0x58, 0x10, 0xCA, 0xFE, 0xBA, 0xBE}, 3,
         "Slave[0x58]\tAddress[0x10]\tData[0xCAFEBABE]"},
        {"chip 2 word index above 255 is sent, not stored", true, 32, 0x80, 0x5A5A5A5A, Call::Word, 0x56, 0x80,
         0x12345678, 0, 0, 0x5A5A5A5A, {0x86, 0x06, 0x56, 0x80, 0x12, 0x34, 0x56, 0x78}, 3,
         "Slave[0x56]\tAddress[0x80]\tData[0x12345678]"},
        {"word stored while closed", false, 32, 0x05, 0, Call::Word, 0x54, 0x05, 0x20000000, 0, 0, 0x20000000,
         {}, 0, "Slave[0x54]\tAddress[0x05]\tData[0x20000000]"},
        {"byte write while closed sends nothing", false, 1, 0x03, 0x42, Call::Byte, 0x54, 0x03, 0, 0, 0, 0x42,
         {}, 0, "Slave[0x54]\tAddress[0x03]\tData[0x42]"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRegisterImages();
        SetImageEntry(c.imageBefore, c.index, c.before);
        if (!c.linkOpen)
            Dm().Close();
        // Cleared after the optional Close, so that the records hold nothing but the effects of
        // the call under test.
        m_sim.ClearRecords();
        m_host.Clear();

        int result = 0;
        switch (c.call) {
        case Call::Byte:
            // No value is passed: the manager sends the image entry that was set above.
            result = Dm().WriteRegister(c.slave, c.reg);
            break;
        case Call::Bits:
            result = Dm().WriteRegisterBits(c.slave, c.reg, static_cast<int>(c.value), c.width, c.shift);
            break;
        case Call::Word:
            result = Dm().WriteRegister32(c.slave, c.reg, c.value);
            break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ImageEntry(c.imageBefore, c.index), c.after);
        std::vector<std::string> logs = m_host.Logs();
        if (c.logLine.empty()) {
            EXPECT_TRUE(logs.empty());
        } else {
            // An ASSERT rather than an EXPECT, because logs[0] must not be read from an empty
            // list.
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_EQ(LogLineWithoutTime(logs[0]), c.logLine);
        }
        // The port is reopened before the packets are collected, since the collecting helper has
        // to write its marker, and the next row expects an open link.
        if (!c.linkOpen) {
            ASSERT_TRUE(Dm().OpenSerial("COM200", 38400, 0, 8, 0));
        }
        std::vector<Bytes> packets = PacketsSoFar();
        if (c.sent.empty()) {
            EXPECT_TRUE(packets.empty());
        } else {
            ASSERT_EQ(packets.size(), 1u);
            EXPECT_EQ(packets[0], c.sent);
        }
    }
    // Nothing stored at 256 or above wrapped into the chip-1 half.
    ResetRegisterImages();
    // Chip 2's register 0xFF gives index 128 + 255 = 383. Cut to 8 bits that would be 127, the
    // last word of the chip 1 half, so one nonzero entry anywhere in the freshly reset image shows
    // a wrap.
    Dm().WriteRegister32(0x56, 0xFF, 0x01020304);
    for (int i = 0; i < kWordImageSize; ++i)
        EXPECT_EQ(g_RegisterImage32[i].load(), 0u) << i;
}

// Follows a write through to the simulated chips, where index 0 is the chip at 0x54 and index 1
// the one at 0x56. The same register gets different values in the two chips, so a mix-up of images
// or slaves shows.
TEST_F(SerialLink, AcknowledgedWritesReachTheChips)
{
    g_RegisterImage1[0x0C] = 0x9A;
    g_RegisterImage2[0x0C] = 0x3B;
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x0C), 3);
    EXPECT_EQ(Dm().WriteRegister(0x56, 0x0C), 3);
    EXPECT_EQ(Dm().WriteRegister32(0x56, 0x33, 0x20000000), 3);
    EXPECT_EQ(m_sim.ByteRegister(0, 0x0C), 0x9A);
    EXPECT_EQ(m_sim.ByteRegister(1, 0x0C), 0x3B);
    EXPECT_EQ(m_sim.WordRegister(1, 0x33), 0x20000000u);
    // The return value cannot prove acceptance, because a refused write returns 3 as well. It is
    // the absence of appended NAK text that does.
    EXPECT_TRUE(m_host.Appended().empty());
    EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(SerialLink, ChangedSlaveAddressSelectsTheImageAtOnce)
{
    g_SlaveAddress[0] = 0x60;
    // The simulator has to move its chip along with the program's address, or the write would not
    // reach chip register 0x01.
    m_sim.SetChipAddresses(0x60, 0x56);
    g_RegisterImage1[0x01] = 0x11;
    g_RegisterImage2[0x01] = 0x22;
    // Value 0xF with width 4 and shift 4 replaces the high half of 0x11, which gives 0xF1.
    EXPECT_EQ(Dm().WriteRegisterBits(0x60, 0x01, 0xF, 4, 4), 3);
    EXPECT_EQ(g_RegisterImage1[0x01], 0xF1);
    EXPECT_EQ(m_sim.ByteRegister(0, 0x01), 0xF1);
    // The old chip-1 address is now just another slave: chip 2's byte image.
    EXPECT_EQ(Dm().WriteRegisterBits(0x54, 0x01, 0, 1, 1), 3);
    // Clearing one bit at shift 1 turns 0x22 into 0x20. Had the old address still meant chip 1,
    // that chip's image would have changed and this one stayed at 0x22.
    EXPECT_EQ(g_RegisterImage2[0x01], 0x20);
}

TEST_F(SerialLink, ReadsReturnTheChipsValues)
{
    struct Case {
        bool word;
        uint8_t slave;
        int chip;
        uint8_t reg;
        uint32_t value;
    };
    // Register 0x2F holds different values in the two chips, so an answer from the wrong one is
    // caught. The bytes of 0x0D0A1113 are carriage return, line feed, XON and XOFF, which a line
    // not in raw mode would translate or swallow.
    const Case cases[] = {
        {false, 0x54, 0, 0x2F, 0x5A}, {false, 0x56, 1, 0x2F, 0xA5}, {false, 0x54, 0, 0x0A, 0x0A},
        {true, 0x54, 0, 0x10, 0x11000000}, {true, 0x56, 1, 0x7F, 0x1F7FFFFF}, {true, 0x56, 1, 0x00, 0x0D0A1113},
    };
    // The registers are filled before the first read, so that a read which picks the wrong chip or
    // register finds another value there.
    for (const Case& c : cases) {
        if (c.word)
            m_sim.SetWordRegister(c.chip, c.reg, c.value);
        else
            m_sim.SetByteRegister(c.chip, c.reg, static_cast<uint8_t>(c.value));
    }
    for (const Case& c : cases) {
        uint8_t reply[10] = {};
        if (c.word) {
            auto packet = BuildReadWordPacket(c.slave, c.reg);
            // A read request is 4 bytes long, as it has no data. A word answer takes 6 bytes, with
            // the value in bytes 2 to 5, highest first; a byte answer takes 3, with the value in
            // byte 2.
            EXPECT_EQ(Dm().TransferSerial(packet.data(), 4, reply), 6);
            EXPECT_EQ(reply[0], 0xA4);
            uint32_t got = static_cast<uint32_t>(reply[2]) << 24 | static_cast<uint32_t>(reply[3]) << 16 |
                           static_cast<uint32_t>(reply[4]) << 8 | reply[5];
            EXPECT_EQ(got, c.value);
        } else {
            auto packet = BuildReadBytePacket(c.slave, c.reg);
            EXPECT_EQ(Dm().TransferSerial(packet.data(), 4, reply), 3);
            EXPECT_EQ(reply[0], 0xA1);
            EXPECT_EQ(reply[2], c.value);
        }
    }
    // Reads make no log line.
    EXPECT_TRUE(m_host.Logs().empty());
}

TEST_F(SerialLink, AnswersInPiecesOrAfterNoiseAreAccepted)
{
    struct Case {
        const char* name;
        Bytes noise;
        std::vector<int> pieces;
    };
    // `pieces` gives the sizes of the first parts and the rest follows as the last one. With {2,
    // 1} the two noise bytes come alone, then one byte of the answer, then its other two.
    const Case cases[] = {
        {"two pieces", {}, {1}},
        {"three pieces", {}, {1, 1}},
        {"noise first", {0x00, 0x13, 0x0D, 0xB0}, {}},
        {"noise in its own piece", {0x55, 0x55}, {2, 1}},
    };
    m_sim.SetByteRegister(1, 0x44, 0x99);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.SetNoise(c.noise);
        m_sim.SetSplit(c.pieces, 30);
        uint8_t reply[10] = {};
        auto packet = BuildReadBytePacket(0x56, 0x44);
        // The returned count includes the noise, for example 3 + 4 = 7, yet the reply buffer
        // starts at the answer itself. A caller therefore must not use the count as an index into
        // the reply.
        EXPECT_EQ(Dm().TransferSerial(packet.data(), 4, reply), static_cast<int>(3 + c.noise.size()));
        EXPECT_EQ(reply[0], 0xA1);
        EXPECT_EQ(reply[1], 0x01);
        EXPECT_EQ(reply[2], 0x99);
        EXPECT_TRUE(Dm().IsConnected());
    }
}

TEST_F(SerialLink, SilentBridgeTimesOutAndClosesTheLink)
{
    Dm().SetAnswerTimeout(kShortAnswerTimeout);
    m_sim.SetSilent(true);
    g_RegisterImage1[0x0C] = 0x40;
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x0C), 0);
    // The box shows the first six reply bytes in hex, which are zero here because nothing arrived.
    EXPECT_EQ(m_host.Boxes(), (std::vector<std::string>{"00 00 00 00 00 00\r\nTime out\r\nClose serial"}));
    EXPECT_EQ(m_host.LastStatus(), "Disconnected");
    EXPECT_FALSE(Dm().IsConnected());
    // Read straight from the simulator: the link is closed by now, so the PacketsSoFar helper
    // could not send its marker.
    EXPECT_EQ(m_sim.Packets(), (std::vector<Bytes>{{0x8D, 0x03, 0x54, 0x0C, 0x40}}));
    // Later writes are skipped until the user connects again.
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x0C), 0);
    EXPECT_EQ(m_host.Boxes().size(), 1u);
    // The skipped write is still logged, which makes two lines, but it opens no second box.
    EXPECT_EQ(m_host.Logs().size(), 2u);
}

TEST_F(SerialLink, WrongLengthReplyIsNeverAccepted)
{
    Dm().SetAnswerTimeout(kShortAnswerTimeout);
    m_sim.SetWrongLength(true);
    m_sim.SetByteRegister(0, 0x2F, 0x5A);
    uint8_t reply[10] = {};
    auto packet = BuildReadBytePacket(0x54, 0x2F);
    // The three bytes that came are counted although the answer is rejected, so a result of 3 does
    // not by itself mean success. The closed link and the box tell the difference.
    EXPECT_EQ(Dm().TransferSerial(packet.data(), 4, reply), 3);
    // The second byte is 02 where a one-byte answer carries 01, and that mismatch keeps the
    // manager waiting until the time-out.
    EXPECT_EQ(m_host.Boxes(), (std::vector<std::string>{"A1 02 5A 00 00 00\r\nTime out\r\nClose serial"}));
    EXPECT_FALSE(Dm().IsConnected());
}

TEST_F(SerialLink, SuppressedTransfersSendNothingButStillLog)
{
    Dm().SetTransferSuppressed(true);
    // Suppression makes the link read as not connected although the port stays open, as the marker
    // sent later in this test shows.
    EXPECT_FALSE(Dm().IsConnected());
    g_RegisterImage2[0x05] = 0x77;
    EXPECT_EQ(Dm().WriteRegister(0x56, 0x05), 0);
    EXPECT_EQ(Dm().WriteRegister32(0x56, 0x05, 0x01020304), 0);
    const uint8_t raw[] = {'l', 's', '\n'};
    Dm().WriteRaw(raw, 3);
    // Word register 5 of chip 2 sits at 0x80 + 0x05 = 0x85. The image is updated even though
    // nothing goes out.
    EXPECT_EQ(g_RegisterImage32[0x85], 0x01020304u);
    // The two register writes are logged; the raw write in between leaves no line.
    ASSERT_EQ(m_host.Logs().size(), 2u);
    EXPECT_EQ(LogLineWithoutTime(m_host.Logs()[0]), "Slave[0x56]\tAddress[0x05]\tData[0x77]");
    // Lifted before PacketsSoFar is called, because suppression would hold back the marker as
    // well.
    Dm().SetTransferSuppressed(false);
    EXPECT_TRUE(PacketsSoFar().empty());
    EXPECT_EQ(m_sim.ReceivedBytes().size(), 5u);  // the marker write only
}

TEST_F(SerialLink, RefusedWriteAddsNakToTheLogText)
{
    m_sim.SetNak(true);
    g_RegisterImage1[0x07] = 0x01;
    // A refusal is still a complete three-byte answer, so the result is 3 and the link stays open.
    // The appended text is what reports it.
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x07), 3);
    EXPECT_EQ(m_host.Appended(), (std::vector<std::string>{"NAK\r\n"}));
    EXPECT_EQ(m_host.Logs().size(), 1u);
    EXPECT_TRUE(m_host.Statuses().empty());
    EXPECT_TRUE(Dm().IsConnected());
    m_sim.SetNak(false);
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x07), 3);
    // Still one entry: the accepted write added no text of its own.
    EXPECT_EQ(m_host.Appended().size(), 1u);
}

TEST_F(SerialLink, StaleInputIsNotTakenForTheAnswer)
{
    // The first three bytes have the form of a valid byte answer with the value 0x77, so a manager
    // that read old input would return that instead of 0x42.
    m_sim.Inject({0xA1, 0x01, 0x77, 0xB0, 0x01, 0xFF});
    // Waits up to about a second for the bytes to reach the port's side. Without this they could
    // arrive after the request, and the test would no longer be about input left from before.
    for (int i = 0; i < 1000 && m_sim.PendingForPort() < 6; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(m_sim.PendingForPort(), 6);
    m_sim.SetByteRegister(0, 0x2F, 0x42);
    uint8_t reply[10] = {};
    auto packet = BuildReadBytePacket(0x54, 0x2F);
    // The count is 3 and not 9: old input is dropped before the request, not skipped afterwards
    // like noise, which would be counted.
    EXPECT_EQ(Dm().TransferSerial(packet.data(), 4, reply), 3);
    EXPECT_EQ(reply[2], 0x42);
}

TEST_F(SerialLink, ControlBytesPassUnchangedBothWays)
{
    // These bytes have a meaning to a terminal that is not raw, such as line ends, flow control,
    // erase, interrupt and suspend. A single translation left on would change, drop or act on one
    // of them.
    const Bytes control = {0x0A, 0x0D, 0x11, 0x13, 0x00, 0x7F, 0x03, 0x1A, 0xFF};
    Dm().WriteRaw(control.data(), static_cast<int>(control.size()));
    ASSERT_TRUE(m_sim.WaitForBytes(control.size()));
    EXPECT_EQ(m_sim.ReceivedBytes(), control);

    m_sim.Inject(control);
    for (int i = 0; i < 1000 && m_sim.PendingForPort() < static_cast<int>(control.size()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    uint8_t buffer[64] = {};
    int got = 0;
    {
        // The port is read directly here, so the transfer lock is held to keep a register transfer
        // from taking the same bytes.
        std::lock_guard lock(Dm().TransferLock());
        got = Dm().SerialPort()->ReadAvailable(buffer, sizeof buffer);
    }
    EXPECT_EQ(Bytes(buffer, buffer + got), control);
}

TEST_F(SerialLink, RemovedPortClosesTheLink)
{
    m_sim.HangUp();
    g_RegisterImage1[0x0C] = 0x40;
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x0C), 0);
    EXPECT_FALSE(Dm().IsConnected());
    // The port object outlives the closing; it is closed but not gone, so the pointer can still be
    // used.
    EXPECT_FALSE(Dm().SerialPort()->IsOpen());
    EXPECT_EQ(m_host.LastStatus(), "Disconnected");
    // A lost port is told by the status alone, unlike a time-out, which also opens a box.
    EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(SerialLink, HangUpSeenByAReaderClosesTheLinkAtTheNextWrite)
{
    m_sim.HangUp();
    uint8_t buffer[16];
    {
        std::lock_guard lock(Dm().TransferLock());
        // The reader gets 0 bytes and the port just remembers the hang-up. Closing the link and
        // telling the host are left to the next write, which is why one status is expected below
        // and not two.
        EXPECT_EQ(Dm().SerialPort()->ReadAvailable(buffer, sizeof buffer), 0);
    }
    EXPECT_TRUE(Dm().SerialPort()->HasHungUp());
    const uint8_t line[] = {'l', 's', '\r'};
    Dm().WriteRaw(line, 3);
    EXPECT_FALSE(Dm().IsConnected());
    EXPECT_EQ(m_host.Statuses(), (std::vector<std::string>{"Disconnected"}));
}

TEST_F(SerialLink, PortInfoOpensItsComMapping)
{
    // The mapping is changed after the port was first opened, so this also shows that the variable
    // is read again at a later open.
    Dm().Close();
    ::setenv("KPA_COM_PORTS", ("COM12=" + m_sim.SlavePath()).c_str(), 1);
    m_host.Clear();
    // The fields after the name are speed, data bits, parity and stop bits. The COM number is
    // taken from the parentheses and looked up in the mapping.
    EXPECT_TRUE(Dm().OpenSerialFromInfo("USB Serial Port (COM12);38400;8;0;0;"));
    EXPECT_EQ(m_host.Statuses(), (std::vector<std::string>{"COM12"}));
    EXPECT_EQ(m_sim.LineSpeed(), 38400);
    g_RegisterImage1[0x01] = 0x02;
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x01), 3);

    // Without ")" nothing is opened and nothing is said; the open port stays.
    m_host.Clear();
    EXPECT_FALSE(Dm().OpenSerialFromInfo("USB Serial Port COM12;38400;8;0;0;"));
    EXPECT_TRUE(m_host.Statuses().empty());
    EXPECT_TRUE(m_host.Boxes().empty());
    EXPECT_TRUE(Dm().IsConnected());

    // This name has no COM number at all, and that case is reported with a box, whereas the
    // missing parenthesis above stays silent.
    EXPECT_FALSE(Dm().OpenSerialFromInfo("Bluetooth;38400;8;0;0;"));
    EXPECT_EQ(m_host.Boxes(), (std::vector<std::string>{"Invalid COM port name"}));

    // A name that maps to nothing fails and reads "Disconnected".
    m_host.Clear();
    EXPECT_FALSE(Dm().OpenSerialFromInfo("Gone (COM150);38400;8;0;0;"));
    EXPECT_EQ(m_host.Statuses(), (std::vector<std::string>{"Disconnected"}));
    // The port opened from COM12 is lost as well: a failed open does not leave the earlier
    // connection in place.
    EXPECT_FALSE(Dm().IsConnected());
}

struct LineCase {
    int baud, dataBits, parity, stopBits;
    tcflag_t frame;
};

// Parity counts 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits count 0 for one, 1 for one and a
// half, 2 for two. Mark and space both use CMSPAR and differ in PARODD. One and a half goes with 5
// data bits and is set through CSTOPB. 7200 and 14400 have no speed constant in Linux termios, so
// they cover the path for other rates.
const LineCase kLineCases[] = {
    {38400, 8, 0, 0, CS8},
    {9600, 7, 2, 2, CS7 | PARENB | CSTOPB},
    {115200, 8, 1, 0, CS8 | PARENB | PARODD},
    {19200, 8, 3, 0, CS8 | PARENB | CMSPAR | PARODD},
    {4800, 8, 4, 0, CS8 | PARENB | CMSPAR},
    {7200, 8, 0, 0, CS8},
    {14400, 6, 0, 2, CS6 | CSTOPB},
    {1200, 5, 0, 1, CS5 | CSTOPB},
};
constexpr tcflag_t kFrame = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

TEST(SerialLine, RawLineTakesTheFrameAndDropsEveryTranslation)
{
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.baud);
        // Start from a cooked line with every translation and flow control on.
        termios tio {};
        tio.c_iflag = ICRNL | INLCR | IGNCR | IXON | IXOFF | IXANY | ISTRIP | PARMRK | INPCK | BRKINT;
        tio.c_oflag = OPOST | ONLCR;
        tio.c_lflag = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
        // Every frame flag is set beforehand, so a plain 8-bit row passes only if MakeRawLine
        // clears the parity and stop flags and does not merely add its own.
        tio.c_cflag = CS8 | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL;
        tio.c_cc[VMIN] = 1;
        CSerialPortHandle::MakeRawLine(tio, c.parity, c.dataBits, c.stopBits);
        EXPECT_EQ(tio.c_cflag & kFrame, c.frame);
        EXPECT_EQ(tio.c_cflag & (CREAD | CLOCAL | CRTSCTS), static_cast<tcflag_t>(CREAD | CLOCAL));
        EXPECT_EQ(tio.c_iflag, 0u);
        // Checking OPOST is enough for output, since the other output flags have no effect without
        // it.
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        EXPECT_EQ(tio.c_lflag, 0u);
        // With VMIN and VTIME both 0 a read returns at once with whatever is there, even nothing,
        // so waiting for an answer is up to the caller.
        EXPECT_EQ(tio.c_cc[VMIN], 0);
        EXPECT_EQ(tio.c_cc[VTIME], 0);
    }
}

// A pty keeps the rate, the stop bits and the modes; this kernel's pty forces
// 8 bits without parity, so those are checked on the settings above.
TEST_F(SerialLink, LineSettingsAreAppliedToTheTty)
{
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.baud);
        // There is no Close between the rows, so each open after the first also has to replace the
        // settings of a port in use.
        ASSERT_TRUE(Dm().OpenSerial("COM200", c.baud, c.parity, c.dataBits, c.stopBits));
        termios tio {};
        ASSERT_TRUE(m_sim.LineSettings(tio));
        EXPECT_EQ(m_sim.LineSpeed(), c.baud);
        EXPECT_EQ(tio.c_cflag & CSTOPB, c.frame & CSTOPB);
        EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | PARMRK), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_TRUE(m_sim.IsExclusive());
    }
}

TEST_F(SerialLink, SettingsTheLineCannotTakeFailBeforeTheOpen)
{
    // Leaves 1200 baud and two stop bits on the tty as a trace. If a refused open below touched
    // the line at all, these would change.
    ASSERT_TRUE(Dm().OpenSerial("COM200", 1200, 0, 8, 2));
    Dm().Close();
    struct Case {
        int baud, dataBits, parity, stopBits;
    };
    // In order: zero speed, too few and too many data bits, an unknown parity, one and a half stop
    // bits with 8 data bits, two stop bits with 5, a negative speed, and an unknown stop bit
    // index.
    const Case cases[] = {{0, 8, 0, 0}, {38400, 4, 0, 0}, {38400, 9, 0, 0}, {38400, 8, 5, 0},
                          {38400, 8, 0, 1}, {38400, 5, 0, 2}, {-9600, 8, 0, 0}, {38400, 8, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        m_host.Clear();
        EXPECT_FALSE(Dm().OpenSerial("COM200", c.baud, c.parity, c.dataBits, c.stopBits));
        EXPECT_EQ(m_host.Statuses(), (std::vector<std::string>{"Disconnected"}));
        termios tio {};
        ASSERT_TRUE(m_sim.LineSettings(tio));
        EXPECT_EQ(m_sim.LineSpeed(), 1200);
        EXPECT_EQ(tio.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
        EXPECT_FALSE(m_sim.IsExclusive());
    }
}

TEST_F(SerialLink, OnlyTtysAreOpened)
{
    char pattern[] = "/tmp/kpa-notatty-XXXXXX";
    int fd = ::mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ::setenv("KPA_COM_PORTS", (std::string("COM201=") + pattern + ";COM202=/dev/null;COM203=/tmp").c_str(), 1);
    // A regular file, a character device that is no terminal, and a folder. All three exist, so
    // the refusal is not about a missing path.
    for (const char* name : {"COM201", "COM202", "COM203"}) {
        EXPECT_FALSE(Dm().OpenSerial(name, 38400, 0, 8, 0)) << name;
        EXPECT_EQ(m_host.LastStatus(), "Disconnected");
    }
    // With no port open this write must go nowhere. The size check below would catch a byte
    // written into the temporary file.
    Dm().WriteRegister(0x54, 0x00);
    struct stat info {};
    ASSERT_EQ(::stat(pattern, &info), 0);
    EXPECT_EQ(info.st_size, 0);
    ::unlink(pattern);
}

TEST_F(SerialLink, SecondPortObjectCannotShareTheTty)
{
    CSerialPortHandle other;
    // Open returns 1 for success and 0 for failure. The refusal is tried both ways: first the
    // manager holds the tty, later the other object does.
    EXPECT_EQ(other.Open(m_sim.SlavePath(), 38400, 0, 8, 0), 0);
    EXPECT_FALSE(other.IsOpen());
    Dm().Close();
    EXPECT_EQ(other.Open(m_sim.SlavePath(), 38400, 0, 8, 0), 1);
    EXPECT_FALSE(Dm().OpenSerial("COM200", 38400, 0, 8, 0));
    other.Close();
}

TEST_F(SerialLink, ConcurrentWritesAndReadsKeepTheirAnswers)
{
    constexpr int kRounds = 200;
    // Each register holds its own number XOR 0xA5, so no two of the 200 values are equal and an
    // answer given to the wrong request is noticed.
    for (int i = 0; i < kRounds; ++i)
        m_sim.SetByteRegister(1, static_cast<uint8_t>(i), static_cast<uint8_t>(i ^ 0xA5));
    int writeFailures = 0;
    int readFailures = 0;
    // Both threads change register 0x40, the writer bit 0 and the reader bit 1. Merging into the
    // image and sending must be one step under the lock, or one thread would undo the other's bit.
    // Each thread ends by setting its own bit, which gives 0x03.
    std::thread writer([&] {
        for (int i = 0; i < kRounds; ++i) {
            if (Dm().WriteRegister32(0x54, static_cast<uint8_t>(i % 128), 0x11000000u + static_cast<uint32_t>(i)) != 3)
                ++writeFailures;
            if (Dm().WriteRegisterBits(0x54, 0x40, i & 1, 1, 0) != 3)
                ++writeFailures;
        }
        Dm().WriteRegisterBits(0x54, 0x40, 1, 1, 0);
    });
    std::thread reader([&] {
        for (int i = 0; i < kRounds; ++i) {
            uint8_t reply[10] = {};
            auto packet = BuildReadBytePacket(0x56, static_cast<uint8_t>(i));
            if (Dm().TransferSerial(packet.data(), 4, reply) != 3 || reply[2] != (i ^ 0xA5))
                ++readFailures;
            if (Dm().WriteRegisterBits(0x54, 0x40, i & 1, 1, 1) != 3)
                ++readFailures;
        }
        Dm().WriteRegisterBits(0x54, 0x40, 1, 1, 1);
    });
    writer.join();
    reader.join();
    // Each counter is changed by one thread only and read after the joins, so plain integers are
    // enough.
    EXPECT_EQ(writeFailures, 0);
    EXPECT_EQ(readFailures, 0);
    EXPECT_EQ(g_RegisterImage1[0x40], 0x03);
    EXPECT_EQ(m_sim.ByteRegister(0, 0x40), 0x03);
    // The last 128 rounds, 72 to 199, write every index once for the final time. Index 5, for
    // example, was last written in round 133 and holds 0x11000085.
    for (int i = kRounds - 128; i < kRounds; ++i) {
        EXPECT_EQ(m_sim.WordRegister(0, static_cast<uint8_t>(i % 128)), 0x11000000u + static_cast<uint32_t>(i));
        EXPECT_EQ(g_RegisterImage32[i % 128], 0x11000000u + static_cast<uint32_t>(i));
    }
    EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(SerialLink, OnBoardModeSendsNoBridgePacket)
{
    g_OnBoardMode = 1;
    uint8_t reply[10] = {};
    auto read = BuildReadBytePacket(0x54, 0x2F);
    EXPECT_EQ(Dm().TransferSerial(read.data(), 4, reply), 0);
    g_RegisterImage1[0x0C] = 0x40;
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x0C), 0);
    // Switched back before the packets are collected, as the helper needs the bridge path for its
    // marker.
    g_OnBoardMode = 0;
    EXPECT_EQ(reply[0], 0);
    EXPECT_TRUE(PacketsSoFar().empty());
}

TEST_F(SerialLink, EnumerationListsTheMappedPort)
{
    const std::vector<std::string> names = Dm().EnumerateComPorts();
    const std::string entry = "Serial Port " + m_sim.SlavePath() + " (COM200)";
    EXPECT_EQ(std::count(names.begin(), names.end(), entry), 1);
    // The machine may have ports of its own, so the other entries are checked only for the (COM
    // part that OpenSerialFromInfo depends on.
    for (const std::string& name : names)
        EXPECT_NE(name.find(" (COM"), std::string::npos) << name;
}

TEST_F(SerialLink, ResetStateGoesBackToTheStartUpState)
{
    // Moves the settings off their defaults and selects another interface, so that the checks
    // after ResetState cannot pass by chance.
    Dm().SetAnswerTimeout(kShortAnswerTimeout);
    Dm().SetWriteTimeout(std::chrono::milliseconds(50));
    Dm().SetTransferSuppressed(true);
    EXPECT_FALSE(Dm().Connect(INTERFACE_ATMEL_HID));
    m_host.Clear();
    Dm().ResetState();
    EXPECT_EQ(Dm().GetInterface(), INTERFACE_SERIAL);
    EXPECT_FALSE(Dm().IsTransferSuppressed());
    EXPECT_EQ(Dm().AnswerTimeout(), std::chrono::milliseconds(2000));
    EXPECT_EQ(Dm().WriteTimeout(), std::chrono::milliseconds(1000));
    // The port object itself is gone after a reset, not just closed, so the pointer must not be
    // used before the next Connect.
    EXPECT_EQ(Dm().SerialPort(), nullptr);
    EXPECT_FALSE(Dm().IsConnected());
    EXPECT_FALSE(m_sim.IsExclusive()) << "the port was closed, though the link named USB";
    // No host hears of the close, nor of what comes after it.
    g_RegisterImage1[0x0C] = 0x40;
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x0C), 0);
    EXPECT_TRUE(m_host.Statuses().empty());
    // A write on a closed link normally still logs. The empty log therefore shows that the host
    // was forgotten too.
    EXPECT_TRUE(m_host.Logs().empty());
    ASSERT_TRUE(Dm().Connect(INTERFACE_SERIAL));
    EXPECT_FALSE(Dm().IsConnected());
}

TEST_F(SerialLink, ConnectingABridgeWithoutADeviceClosesThePortFirst)
{
    // No Cypress bridge and no AtUsbHid library to be found.
    Dm().SetCypressDeviceFactory([] { return std::unique_ptr<ICypressUsbDevice>(); });
    Dm().SetAtUsbHidPaths({"/nonexistent/libAtUsbHid.so"});
    for (int kind : {INTERFACE_CYPRESS_USB, INTERFACE_ATMEL_HID}) {
        ASSERT_TRUE(Dm().Connect(INTERFACE_SERIAL));
        // Opened again in every round, so that there is a held port which Connect has to give up.
        ASSERT_TRUE(Dm().OpenSerial("COM200", 38400, 0, 8, 0));
        ASSERT_TRUE(m_sim.IsExclusive());
        m_host.Clear();
        // Keeps what the failing connect may print out of the test output; the captured text is
        // dropped.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Dm().Connect(kind));
        testing::internal::GetCapturedStderr();
        // The chosen interface changes even though the connect failed, so GetInterface says
        // nothing about whether a device is present.
        EXPECT_EQ(Dm().GetInterface(), kind);
        EXPECT_EQ(m_host.LastStatus(), "Disconnected");
        EXPECT_FALSE(Dm().IsConnected());
        EXPECT_FALSE(m_sim.IsExclusive()) << "the port is still held";
    }
    // Choosing the serial link again opens no port by itself.
    ASSERT_TRUE(Dm().Connect(INTERFACE_SERIAL));
    EXPECT_FALSE(Dm().IsConnected());
}

}  // namespace
