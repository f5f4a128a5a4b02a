// The Cypress bulk bridge as the device manager drives it, against a scripted
// bridge behind the device interface: answers, refusals, silence, a bridge that
// goes away, and which of several devices is taken. The real libusb path runs
// against an emulated device in tests/usb.
#include "link/device_manager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/register_images.h"
#include "tests/sim/bridge_sim.h"
#include "tests/support/program_state_scope.h"
#include "tests/support/recording_host.h"
#include "tests/support/scripted_cypress_device.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The device manager is a singleton, so every test gives it this fixture's host and device
// factory. The devices made by the factory share m_bridges, which holds both the script (opens,
// answers, failWith) and the record of what the manager did (sent, inRequests, liveDevices).
class CypressUsb : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dm().SetMainWindow(&m_host);
        Dm().SetCypressDeviceFactory(
            [this] { return std::make_unique<ScriptedCypressDevice>(m_bridges); });
    }
    static CDeviceManager& Dm() { return CDeviceManager::GetInstance(); }

    void ConnectOne()
    {
        // One entry for each device present, true if it can be opened.
        m_bridges.opens = {true};
        ASSERT_TRUE(Dm().Connect(INTERFACE_CYPRESS_USB));
        ASSERT_TRUE(Dm().IsConnected());
        // Drops what connecting reported, so the tests compare only what happens afterwards.
        m_host.Clear();
    }

    CProgramStateScope m_state;
    ScriptedBridges m_bridges;
    RecordingHost m_host;
};

TEST_F(CypressUsb, AnswersToAWrite)
{
    // The result tells whether something was received, not whether it was good: a refusal and a
    // cut acknowledgement both return 1 and keep the link. Only silence returns 0, and it closes
    // the link. The box with NAK needs the full three bytes with 00 at the end.
    const struct {
        const char* name;
        Bytes answer;
        int result;
        std::vector<std::string> boxes;
        bool openAfter;
    } cases[] = {
        {"acknowledged", {0xB0, 0x01, 0xFF}, 1, {}, true},
        {"refused", {0xB0, 0x01, 0x00}, 1, {"NAK"}, true},
        {"one byte of an acknowledgement", {0xB0}, 1, {}, true},
        {"two bytes of an acknowledgement", {0xB0, 0x01}, 1, {}, true},
        {"another first byte", {0xA1, 0x01, 0x00}, 1, {}, true},
        {"nothing", {}, 0, {"USB is Disconnected!!!"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectOne();
        // With no answer queued the scripted bridge stays silent, which is the last case.
        if (!c.answer.empty())
            m_bridges.answers.push_back(c.answer);
        m_bridges.sent.clear();
        g_RegisterImage1[0x0C] = 0x40;
        EXPECT_EQ(Dm().WriteRegister(0x54, 0x0C), c.result);
        EXPECT_EQ(m_bridges.sent, (std::vector<Bytes>{{0x8D, 0x03, 0x54, 0x0C, 0x40}}));
        EXPECT_EQ(m_host.Boxes(), c.boxes);
        EXPECT_EQ(Dm().IsConnected(), c.openAfter);
        EXPECT_EQ(m_host.Statuses(), c.openAfter ? std::vector<std::string>{}
                                                 : std::vector<std::string>{"Disconnected"});
        // The write is logged once in every case, the silent one included.
        ASSERT_EQ(m_host.Logs().size(), 1u);
        EXPECT_NE(m_host.Logs()[0].find("\tSlave[0x54]\tAddress[0x0C]\tData[0x40]"), std::string::npos);
        EXPECT_FALSE(m_bridges.lockFreeDuringTransfer);
        EXPECT_FALSE(m_bridges.frameFreeDuringTransfer);
        // The script outlives the connection, so an answer left unread here could be taken for the
        // next case's.
        m_bridges.answers.clear();
    }
}

TEST_F(CypressUsb, ReadsCopyAtMostTenBytesOfTheAnswer)
{
    const struct {
        const char* name;
        Bytes answer;
        Bytes reply;  // all 12 bytes of the caller's buffer afterwards
    } cases[] = {
        {"one-byte reply", {0xA1, 0x01, 0x42}, {0xA1, 0x01, 0x42, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE}},
        {"four-byte reply", {0xA4, 0x04, 0x11, 0x22, 0x33, 0x44},
         {0xA4, 0x04, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0, 0xEE, 0xEE}},
        {"long answer", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xEE, 0xEE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectOne();
        m_bridges.answers = {c.answer};
        Bytes reply(12, 0);
        // Marks the two bytes past the limit of ten. They must survive in every row, even the one
        // where the bridge sends twelve bytes and the last two are dropped.
        reply[10] = reply[11] = 0xEE;
        auto packet = BuildReadWordPacket(0x54, 0x10);
        // The same word read is sent in each row, so the 1 means that an answer came, not that it
        // fits the command: the one-byte reply and the plain count from 1 to 12 pass as well.
        EXPECT_EQ(Dm().Transfer(packet.data(), 4, reply.data()), 1);
        EXPECT_EQ(reply, c.reply);
        EXPECT_TRUE(m_host.Boxes().empty());
        EXPECT_TRUE(m_host.Logs().empty()) << "a read makes no log line";
    }
}

TEST_F(CypressUsb, ASilentBridgeIsReportedOnceAndClosesTheLink)
{
    ConnectOne();
    // The first write meets the silence and closes the link. The other four find no link, so they
    // return 0 without a packet or a box but are still logged: one packet, one box, five log
    // lines.
    for (uint8_t reg = 0; reg < 5; ++reg)
        EXPECT_EQ(Dm().WriteRegister32(0x54, reg, 0x11000000), 0);
    EXPECT_EQ(m_bridges.sent.size(), 1u) << "the writes after the silence send nothing";
    EXPECT_EQ(m_host.Boxes(), (std::vector<std::string>{"USB is Disconnected!!!"}));
    EXPECT_EQ(m_host.LastStatus(), "Disconnected");
    EXPECT_EQ(m_host.Logs().size(), 5u);
    EXPECT_EQ(m_bridges.liveDevices, 0) << "the device was closed and released";
}

TEST_F(CypressUsb, TheInRequestIsWholePackets)
{
    // The sizes asked for fit the smallest multiple of the packet size that reaches 128: 64 gives
    // 2 x 64 = 128, 96 gives 2 x 96 = 192, and 512 is enough by itself. A packet size of 0 has no
    // such multiple and gives 128.
    const struct {
        int maxPacketSize;
        int requested;
    } cases[] = {{64, 128}, {512, 512}, {96, 192}, {1024, 1024}, {0, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxPacketSize);
        m_bridges.maxPacketSize = c.maxPacketSize;
        // Emptied each round because the check below compares the whole list with a single
        // request.
        m_bridges.inRequests.clear();
        ConnectOne();
        m_bridges.answers = {{0xB0, 0x01, 0xFF}};
        g_RegisterImage1[1] = 1;
        EXPECT_EQ(Dm().WriteRegister(0x54, 1), 1);
        EXPECT_EQ(m_bridges.inRequests, std::vector<int>{c.requested});
    }
}

TEST_F(CypressUsb, FailuresOfTheDevice)
{
    // Both failures make the write return 0 and, unlike silence, show no box. A failed transfer
    // keeps the link for another try, while a device that has gone closes it.
    const struct {
        const char* name;
        int failure;
        bool openAfter;
        std::vector<std::string> statuses;
    } cases[] = {
        {"transfer failed", ICypressUsbDevice::kTransferFailed, true, {}},
        {"bridge unplugged", ICypressUsbDevice::kDeviceGone, false, {"Disconnected"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectOne();
        m_bridges.failWith = c.failure;
        g_RegisterImage1[1] = 1;
        EXPECT_EQ(Dm().WriteRegister(0x54, 1), 0);
        EXPECT_TRUE(m_host.Boxes().empty());
        EXPECT_EQ(Dm().IsConnected(), c.openAfter);
        EXPECT_EQ(m_host.Statuses(), c.statuses);
        // Back to no failure, since the script is shared with the device that the next round
        // opens.
        m_bridges.failWith = 0;
    }
}

TEST_F(CypressUsb, WhichDeviceIsTaken)
{
    // The devices are tried in order and the first that opens is taken; opened is its index, or -1
    // when there is none.
    const struct {
        const char* name;
        std::vector<bool> opens;
        bool connected;
        int opened;
        const char* status;
    } cases[] = {
        {"no device", {}, false, -1, "Disconnected"},
        {"only the second opens", {false, true}, true, 1, "USB (Cypress)"},
        {"the first of two", {true, true}, true, 0, "USB (Cypress)"},
        {"none opens", {false, false, false}, false, -1, "Disconnected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_bridges.opens = c.opens;
        m_host.Clear();
        EXPECT_EQ(Dm().Connect(INTERFACE_CYPRESS_USB), c.connected);
        EXPECT_EQ(Dm().IsConnected(), c.connected);
        EXPECT_EQ(m_bridges.openedIndex, c.opened);
        EXPECT_EQ(m_host.LastStatus(), c.status);
        // No Close runs between the rounds. The second and third both connect, so a count of 1
        // after the third shows that Connect released the earlier device.
        EXPECT_EQ(m_bridges.liveDevices, c.connected ? 1 : 0);
    }
    Dm().Close();
    EXPECT_EQ(m_host.LastStatus(), "Disconnected");
    EXPECT_EQ(m_bridges.liveDevices, 0);
}

TEST_F(CypressUsb, SuppressedTransfersOnlyLog)
{
    ConnectOne();
    Dm().SetTransferSuppressed(true);
    // Suppression makes the link look closed without closing it: the device is connected again at
    // the end with no new Connect.
    EXPECT_FALSE(Dm().IsConnected());
    g_RegisterImage1[0x0C] = 0x40;
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x0C), 0);
    EXPECT_EQ(Dm().WriteRegister32(0x54, 0x10, 0x20000000), 0);
    EXPECT_TRUE(m_bridges.sent.empty());
    // Both kinds of write are logged although nothing was sent and both returned 0.
    EXPECT_EQ(m_host.Logs().size(), 2u);
    EXPECT_TRUE(m_host.Boxes().empty());
    Dm().SetTransferSuppressed(false);
    EXPECT_TRUE(Dm().IsConnected());
}

TEST_F(CypressUsb, ConnectClosesTheSerialPortAndSerialClosesTheBridge)
{
    CBridgeSim sim;
    ASSERT_TRUE(sim.IsRunning());
    ::setenv("KPA_COM_PORTS", ("COM200=" + sim.SlavePath()).c_str(), 1);  // the scope restores it
    ASSERT_TRUE(Dm().Connect(INTERFACE_SERIAL));
    // Connect only selects the serial kind; the port itself is opened here and is then held
    // exclusively, which is what the check after the switch relies on.
    ASSERT_TRUE(Dm().OpenSerial("COM200", 38400, 0, 8, 0));
    ASSERT_TRUE(sim.IsExclusive());
    ConnectOne();
    EXPECT_FALSE(sim.IsExclusive()) << "the port is still held";
    ASSERT_TRUE(Dm().Connect(INTERFACE_SERIAL));
    EXPECT_EQ(m_bridges.liveDevices, 0);
    // ConnectOne cleared the host, so this one status comes from the switch back to serial, which
    // closed the bridge.
    EXPECT_EQ(m_host.Statuses(), std::vector<std::string>{"Disconnected"});
}

TEST_F(CypressUsb, AnUnknownKindClosesTheLinkAndConnectsNothing)
{
    ConnectOne();
    // 7 is not a known kind. The old link is closed even though the new one is refused, so a
    // failed Connect does not leave the earlier bridge in use.
    EXPECT_FALSE(Dm().Connect(7));
    EXPECT_FALSE(Dm().IsConnected());
    EXPECT_EQ(m_bridges.liveDevices, 0);
    EXPECT_EQ(m_host.Statuses(), std::vector<std::string>{"Disconnected"});
    uint8_t packet[5] = {0x8D, 0x03, 0x54, 0x01, 0x01};
    // Without a link Transfer returns 0 before anything is sent, and no reply buffer is needed on
    // this path.
    EXPECT_EQ(Dm().Transfer(packet, 5, nullptr), 0);
    EXPECT_TRUE(m_bridges.sent.empty());
}

}  // namespace
