// The Cypress bridge on the real libusb, against an emulated usbdevfs device that
// answers as the simulated bridge does.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/device_manager.h"
#include "link/register_images.h"
#include "platform/profile_store.h"
#include "tests/support/program_state_scope.h"
#include "tests/support/recording_host.h"
#include "tests/usb/usb_testbed.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the device manager's Cypress link through libusb and checks both ends: the results, status
// and message boxes on the program's side, and the packets, claims and open descriptors on the
// bridge's side. Each test adds its bridges to the testbed first, then connects, and the writes
// and transfers that follow reach the bridge as URBs. The device manager is one shared instance
// that outlives a test, so every test leaves it disconnected at its end. Without the preload
// wrapper the tests are skipped before a testbed is made.
class CypressOnLibusb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CUsbTestbed::IsAvailable())
            GTEST_SKIP() << "needs umockdev's preload wrapper (umockdev-wrapper)";
        Dm().SetMainWindow(&m_host);
        m_testbed = std::make_unique<CUsbTestbed>();
    }
    static CDeviceManager& Dm() { return CDeviceManager::GetInstance(); }

    CEmulatedCypressBridge& AddBridge(const CEmulatedCypressBridge::Options& options)
    {
        // Held by pointer so that a bridge keeps its address when the vector grows: the returned
        // reference and the callbacks registered with the bridge's address both depend on it.
        m_bridges.push_back(std::make_unique<CEmulatedCypressBridge>(*m_testbed, options));
        // An EXPECT, since the fatal ASSERT forms only compile in functions that return void.
        EXPECT_TRUE(m_bridges.back()->IsAttached());
        return *m_bridges.back();
    }

    // Destroyed in reverse order: the bridges go before the testbed they are attached to, and the
    // program state goes last.
    CProgramStateScope m_state;
    RecordingHost m_host;
    std::unique_ptr<CUsbTestbed> m_testbed;
    std::vector<std::unique_ptr<CEmulatedCypressBridge>> m_bridges;
};

TEST_F(CypressOnLibusb, WritesAndReadsRegisters)
{
    CEmulatedCypressBridge& bridge = AddBridge({});
    bridge.Chips().SetByteRegister(0, 0x2F, 0x5A);
    bridge.Chips().SetWordRegister(1, 0x10, 0x11223344);

    ASSERT_TRUE(Dm().Connect(INTERFACE_CYPRESS_USB));
    EXPECT_EQ(m_host.LastStatus(), "USB (Cypress)");
    EXPECT_EQ(bridge.ClaimedInterfaces(), 1);
    EXPECT_EQ(bridge.OpenDescriptors(), 1);

    // WriteRegister is given no value; it sends what the register image holds, so the image must
    // be set before the call.
    g_RegisterImage1[0x0C] = 0x40;
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x0C), 1);
    EXPECT_EQ(Dm().WriteRegister32(0x56, 0x20, 0x20000000), 1);
    EXPECT_EQ(bridge.Chips().ByteRegister(0, 0x0C), 0x40);
    EXPECT_EQ(bridge.Chips().WordRegister(1, 0x20), 0x20000000u);

    uint8_t reply[10] = {};
    auto readByte = BuildReadBytePacket(0x54, 0x2F);
    EXPECT_EQ(Dm().Transfer(readByte.data(), 4, reply), 1);
    // Code, count of data bytes, then the data: one byte, the 0x5A seeded above.
    EXPECT_EQ(Bytes(reply, reply + 3), (Bytes{0xA1, 0x01, 0x5A}));
    uint8_t word[10] = {};
    auto readWord = BuildReadWordPacket(0x56, 0x10);
    EXPECT_EQ(Dm().Transfer(readWord.data(), 4, word), 1);
    EXPECT_EQ(Bytes(word, word + 6), (Bytes{0xA4, 0x04, 0x11, 0x22, 0x33, 0x44}));

    // The second byte counts what follows it: 3 for address, register and one data byte, 6 with a
    // four-byte word, 2 for a read. Words travel high byte first, so 0x20000000 goes out as 20 00
    // 00 00.
    EXPECT_EQ(bridge.Packets(), (std::vector<Bytes>{{0x8D, 0x03, 0x54, 0x0C, 0x40},
                                                    {0x86, 0x06, 0x56, 0x20, 0x20, 0x00, 0x00, 0x00},
                                                    {0x9F, 0x02, 0x54, 0x2F},
                                                    {0xA7, 0x02, 0x56, 0x10}}));
    // One IN request follows each packet, writes included. The number is the length of the buffer
    // offered, not that of the answer.
    EXPECT_EQ(bridge.InRequests(), (std::vector<int>{128, 128, 128, 128}));
    EXPECT_EQ(m_host.Logs().size(), 2u);
    EXPECT_TRUE(m_host.Boxes().empty());

    Dm().Close();
    EXPECT_EQ(m_host.LastStatus(), "Disconnected");
    EXPECT_EQ(bridge.ClaimedInterfaces(), 0);
    EXPECT_EQ(bridge.OpenDescriptors(), 0);
}

TEST_F(CypressOnLibusb, RefusedAndUnansweredWrites)
{
    CEmulatedCypressBridge::Options options;
    options.maxPacketSize = 512;
    CEmulatedCypressBridge& bridge = AddBridge(options);
    ASSERT_TRUE(Dm().Connect(INTERFACE_CYPRESS_USB));
    m_host.Clear();

    bridge.Chips().SetNak(true);
    g_RegisterImage1[1] = 7;
    // A refused write still returns 1, because the exchange itself worked; the refusal shows only
    // as the box, and the link stays up.
    EXPECT_EQ(Dm().WriteRegister(0x54, 1), 1);
    EXPECT_EQ(m_host.Boxes(), std::vector<std::string>{"NAK"});
    EXPECT_TRUE(Dm().IsConnected());

    m_host.Clear();
    bridge.SetSilent(true);
    // The first write is sent, gets no answer and drops the link. The other two fail without
    // reaching the bridge, hence one box rather than three, and two packets counting the refused
    // one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Dm().WriteRegister(0x54, 1), 0);
    EXPECT_EQ(m_host.Boxes(), std::vector<std::string>{"USB is Disconnected!!!"});
    EXPECT_EQ(m_host.LastStatus(), "Disconnected");
    EXPECT_FALSE(Dm().IsConnected());
    EXPECT_EQ(bridge.Packets().size(), 2u) << "the writes after the silence sent nothing";
    EXPECT_EQ(bridge.InRequests(), (std::vector<int>{512, 512}));
    EXPECT_EQ(bridge.OpenDescriptors(), 0);
}

TEST_F(CypressOnLibusb, WhichDeviceIsTaken)
{
    // The device fields are vendor, product, device number, bulk endpoints, packet size and kernel
    // driver. Device numbers must differ within a case, since the bridge's node is named after
    // them.
    const struct {
        const char* name;
        std::vector<CEmulatedCypressBridge::Options> devices;
        const char* listed;  // the profile's pair, "" none
        int taken;           // index of the bridge that answers, -1 none
        bool detached;
    } cases[] = {
        {"only the second has bulk endpoints",
         {{0x04B4, 0x1004, 2, false, 64, ""}, {0x04B4, 0x1004, 3, true, 64, ""}}, "", 1, false},
        {"none opens", {{0x04B4, 0x1004, 2, false, 64, ""}, {0x04B4, 0x8613, 3, false, 64, ""}}, "", -1, false},
        {"a Cypress device a driver holds is not taken unlisted",
         {{0x04B4, 0x0003, 2, true, 64, "usbserial_generic"}}, "", -1, false},
        {"a listed one is taken from its driver", {{0x04B4, 0x1004, 2, true, 64, "usbtest"}}, "04B4:1004", 0, true},
        {"another vendor is not taken unlisted", {{0x1234, 0x5678, 2, true, 64, ""}}, "", -1, false},
        {"another vendor is taken when listed", {{0x1234, 0x5678, 2, true, 64, ""}}, "1234:5678", 0, false},
        {"only listed pairs are taken", {{0x04B4, 0x1004, 2, true, 64, ""}, {0x04B4, 0x8613, 3, true, 64, ""}},
         "04B4:8613", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old tree must go before the new one comes: ending a testbed ends the
        // redirection to it.
        m_bridges.clear();
        // Reset first, because the assignment alone would build the new testbed while the old one
        // still exists.
        m_testbed.reset();
        m_testbed = std::make_unique<CUsbTestbed>();
        // The profile outlives a case, so a pair listed by the previous one would otherwise still
        // count.
        std::filesystem::remove_all(m_state.Path("config/Orvexa"));
        if (c.listed[0]) {
            ASSERT_TRUE(WriteProfileString("Cypress USB", "Device1", c.listed));
        }
        // Added in table order, so an index into m_bridges is also an index into c.devices, as the
        // checks below assume.
        for (const auto& options : c.devices)
            AddBridge(options);
        m_host.Clear();
        EXPECT_EQ(Dm().Connect(INTERFACE_CYPRESS_USB), c.taken >= 0);
        EXPECT_EQ(m_host.LastStatus(), c.taken >= 0 ? "USB (Cypress)" : "Disconnected");
        g_RegisterImage1[1] = 1;
        // The write shows which bridge was really opened: exactly one packet at the taken one and
        // none at the others.
        EXPECT_EQ(Dm().WriteRegister(0x54, 1), c.taken >= 0 ? 1 : 0);
        for (size_t i = 0; i < m_bridges.size(); ++i) {
            const bool taken = static_cast<int>(i) == c.taken;
            EXPECT_EQ(m_bridges[i]->Packets().size(), taken ? 1u : 0u) << i;
            EXPECT_EQ(m_bridges[i]->ClaimedInterfaces(), taken ? 1 : 0) << i;
            EXPECT_EQ(m_bridges[i]->DriverDetached(), taken && c.detached) << i;
        }
        Dm().Close();
        for (size_t i = 0; i < m_bridges.size(); ++i) {
            EXPECT_EQ(m_bridges[i]->OpenDescriptors(), 0) << i;
            // The bridge changes its own copy of the options when a driver is detached, so the
            // table still holds the original name to compare with.
            EXPECT_EQ(m_bridges[i]->KernelDriver(), c.devices[i].kernelDriver) << "the driver got it back";
        }
    }
}

}  // namespace
