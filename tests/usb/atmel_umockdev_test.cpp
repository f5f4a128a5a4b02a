// The Atmel bridge through our AtUsbHid library on the real hidapi (hidraw),
// against an emulated hidraw node that answers as the simulated bridge does.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/at_usb_hid_library.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "tests/support/program_state_scope.h"
#include "tests/support/recording_host.h"
#include "tests/usb/usb_testbed.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Links the device manager to an emulated bridge. SetUp only plugs the bridge in; each test calls
// Connect() itself, so it can prepare registers or unplug the bridge beforehand.
class AtmelOnHidapi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body does not run, so the null m_bridge is
        // not used.
        if (!CUsbTestbed::IsAvailable())
            GTEST_SKIP() << "needs umockdev's preload wrapper (umockdev-wrapper)";
        // Constructing m_state has already cleared the main window host, so it is set anew for
        // each test.
        Dm().SetMainWindow(&m_host);
        Dm().SetAtUsbHidPaths({KPA_AT_USB_HID_LIBRARY});
        m_testbed = std::make_unique<CUsbTestbed>();
        m_bridge = std::make_unique<CEmulatedAtmelBridge>(*m_testbed);
        ASSERT_TRUE(m_bridge->IsAttached());
    }
    static CDeviceManager& Dm() { return CDeviceManager::GetInstance(); }

    void Connect()
    {
        ASSERT_TRUE(Dm().Connect(INTERFACE_ATMEL_HID));
        ASSERT_EQ(m_host.LastStatus(), "USB (Atmel)");
        // Drops what connecting itself reported, so later checks count only what the test caused.
        m_host.Clear();
    }

    // m_host is built after m_state and replaces its recorder as message-box sink, which is why
    // the tests look in m_host.Boxes(). Destruction runs backwards: the bridge goes before the
    // testbed it was built on, and the state scope goes last.
    CProgramStateScope m_state;
    RecordingHost m_host;
    std::unique_ptr<CUsbTestbed> m_testbed;
    std::unique_ptr<CEmulatedAtmelBridge> m_bridge;
};

TEST_F(AtmelOnHidapi, WritesAndReadsRegistersInReports)
{
    // Chip index 0 is reached through slave address 0x54 below, and index 1 through 0x56.
    m_bridge->Chips().SetByteRegister(0, 0x2F, 0x5A);
    m_bridge->Chips().SetWordRegister(1, 0x10, 0x11223344);
    Connect();
    EXPECT_EQ(m_bridge->OpenDescriptors(), 1);

    // WriteRegister takes no value; the byte it sends comes from the register image, which must be
    // set first. WriteRegister32 is handed its value directly.
    g_RegisterImage1[0x0C] = 0x40;
    EXPECT_EQ(Dm().WriteRegister(0x54, 0x0C), 1);
    EXPECT_EQ(Dm().WriteRegister32(0x56, 0x20, 0x20000000), 1);
    EXPECT_EQ(m_bridge->Chips().ByteRegister(0, 0x0C), 0x40);
    EXPECT_EQ(m_bridge->Chips().WordRegister(1, 0x20), 0x20000000u);

    uint8_t reply[10] = {};
    auto readByte = BuildReadBytePacket(0x54, 0x2F);
    EXPECT_EQ(Dm().Transfer(readByte.data(), 4, reply), 1);
    // The second byte counts the data bytes that follow: 0x01 before 0x5A here, 0x04 before the
    // four bytes of 0x11223344 below, highest byte first. The rest of the buffer stays zero.
    EXPECT_EQ(Bytes(reply, reply + 10), (Bytes{0xA1, 0x01, 0x5A, 0, 0, 0, 0, 0, 0, 0}));
    uint8_t word[10] = {};
    auto readWord = BuildReadWordPacket(0x56, 0x10);
    EXPECT_EQ(Dm().Transfer(readWord.data(), 4, word), 1);
    EXPECT_EQ(Bytes(word, word + 6), (Bytes{0xA4, 0x04, 0x11, 0x22, 0x33, 0x44}));

    // hidapi takes the report id first: 0, then the 8-byte report.
    EXPECT_EQ(m_bridge->Writes(), (std::vector<Bytes>{{0x00, 0x8D, 0x03, 0x54, 0x0C, 0x40, 0x00, 0x00, 0x00},
                                                      {0x00, 0x86, 0x06, 0x56, 0x20, 0x20, 0x00, 0x00, 0x00},
                                                      {0x00, 0x9F, 0x02, 0x54, 0x2F, 0x00, 0x00, 0x00, 0x00},
                                                      {0x00, 0xA7, 0x02, 0x56, 0x10, 0x00, 0x00, 0x00, 0x00}}));
    // Four packets went out but two log lines are expected, one for each register write; the two
    // reads through Transfer add none.
    EXPECT_EQ(m_host.Logs().size(), 2u);
    EXPECT_TRUE(m_host.Boxes().empty());

    Dm().Close();
    EXPECT_EQ(m_host.LastStatus(), "Disconnected");
    EXPECT_EQ(m_bridge->OpenDescriptors(), 0);
    EXPECT_EQ(g_hAtUsbHidModule, nullptr) << "the library stays loaded";
}

// Shows which reports the poll of a read passes over and which one it returns. Four 0xFF data
// bytes and an acknowledgement are skipped, and if nothing else comes the result is 0 with the
// reply untouched. A single clear bit, as in FF FF FF FE, is enough to count as an answer, even in
// a word reply to a byte read.
TEST_F(AtmelOnHidapi, WhichReportsAnswerARead)
{
    const Bytes idle = {0xA1, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    const struct {
        const char* name;
        std::vector<Bytes> before;  // reports that come before the bridge's own answer
        bool silent;                // the bridge's own answer does not come
        int result;
        Bytes reply;
    } cases[] = {
        {"the answer", {}, false, 1, {0xA1, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {"all ones is no answer", {idle}, true, 0, Bytes(10, 0)},
        {"all ones, then the answer", {idle}, false, 1, {0xA1, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {"an acknowledgement is no answer", {{0xB0, 0x01, 0xFF, 0, 0, 0, 0, 0}}, true, 0, Bytes(10, 0)},
        {"a word reply with one bit clear",
         {{0xA4, 0x04, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0}},
         true,
         1,
         {0xA4, 0x04, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0}},
    };
    m_bridge->Chips().SetByteRegister(0, 0x33, 0x80);
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_bridge->QueueReports(c.before);
        // The cases share one connection and one bridge, so silence is set in each round, not just
        // where it is wanted.
        m_bridge->SetSilent(c.silent);
        Bytes reply(10, 0);
        auto read = BuildReadBytePacket(0x54, 0x33);
        EXPECT_EQ(Dm().Transfer(read.data(), 4, reply.data()), c.result);
        EXPECT_EQ(reply, c.reply);
        EXPECT_TRUE(m_host.Boxes().empty());
        EXPECT_TRUE(Dm().IsConnected());
    }
}

// A write is less strict than a read: the all-ones report that a read passes over completes a
// write with result 1.
TEST_F(AtmelOnHidapi, AnyReportEndsAWrite)
{
    Connect();
    m_bridge->SetSilent(true);
    m_bridge->QueueReports({{0xA1, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}});
    g_RegisterImage1[1] = 1;
    EXPECT_EQ(Dm().WriteRegister(0x54, 1), 1);
}

// An unanswered poll gives up after about 22 x 10 ms = 220 ms and returns 0. Unlike a failed
// write, it shows no message box and leaves the link open.
TEST_F(AtmelOnHidapi, ABridgeThatNeverAnswersEndsThePollWithoutAWord)
{
    Connect();
    m_bridge->SetSilent(true);
    g_RegisterImage1[1] = 1;
    EXPECT_EQ(Dm().WriteRegister(0x54, 1), 0);
    // At most one read per 10 ms sleep, 22 sleeps.
    EXPECT_GE(m_bridge->Reads(), 1);
    EXPECT_LE(m_bridge->Reads(), 22);
    EXPECT_EQ(m_bridge->Writes().size(), 1u) << "the packet is not sent again";
    EXPECT_TRUE(m_host.Boxes().empty());
    EXPECT_TRUE(Dm().IsConnected());
}

TEST_F(AtmelOnHidapi, ALinkThatDropsDuringThePollHasNotCarriedTheAnswer)
{
    Connect();
    m_bridge->SetSilent(true);
    // Suppressing transfers from inside the first read changes the link's state in the middle of
    // the poll, which a call before or after WriteRegister could not do.
    m_bridge->SetReadHook([] { CDeviceManager::GetInstance().SetTransferSuppressed(true); });
    g_RegisterImage1[1] = 1;
    EXPECT_EQ(Dm().WriteRegister(0x54, 1), 0);
    EXPECT_EQ(m_bridge->Reads(), 1) << "the poll after the drop reads nothing";
}

// A write the device refuses makes the manager close the link and connect again. The call returns
// 0 even when that succeeds, since the packet is not repeated; a caller that needs it must send it
// again.
TEST_F(AtmelOnHidapi, AFailedWriteReconnects)
{
    const struct {
        const char* name;
        bool unplugged;
        bool open;
        const char* status;
        std::vector<std::string> boxes;
    } cases[] = {
        {"the bridge is found again", false, true, "USB (Atmel)", {}},
        {"the bridge is gone", true, false, "Disconnected", {"Can not Connect USB Interface!"}},
    };
    // The unplugged case has to come last, because Connect() at the top of each round needs an
    // attached bridge and nothing plugs it in again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connect();
        m_bridge->SetWritesFail(true);
        if (c.unplugged)
            m_bridge->Unplug();
        // Writes() keeps growing over both rounds, so the check compares against the count before
        // this write.
        const size_t writesBefore = m_bridge->Writes().size();
        g_RegisterImage1[1] = 1;
        EXPECT_EQ(Dm().WriteRegister(0x54, 1), 0);
        EXPECT_EQ(m_bridge->Writes().size(), writesBefore + 1) << "the packet is not sent again";
        EXPECT_EQ(Dm().IsConnected(), c.open);
        EXPECT_EQ(m_host.LastStatus(), c.status);
        EXPECT_EQ(m_host.Boxes(), c.boxes);
        // The old device was closed before the new one opened: one at most.
        EXPECT_EQ(m_bridge->OpenDescriptors(), c.open ? 1 : 0);
        // The library is loaded exactly when the link is open: reconnecting leaves it loaded, a
        // failed reconnect unloads it.
        EXPECT_EQ(g_hAtUsbHidModule != nullptr, c.open);
        m_bridge->SetWritesFail(false);
    }
}

// With transfers suppressed a write still logs its one line, but no report goes out, no poll
// starts and the result is 0.
TEST_F(AtmelOnHidapi, SuppressedTransfersOnlyLog)
{
    Connect();
    Dm().SetTransferSuppressed(true);
    g_RegisterImage1[1] = 1;
    EXPECT_EQ(Dm().WriteRegister(0x54, 1), 0);
    EXPECT_TRUE(m_bridge->Writes().empty());
    EXPECT_EQ(m_host.Logs().size(), 1u);
    EXPECT_EQ(m_bridge->Reads(), 0);
}

// A failed connect must leave nothing behind: the status reads "Disconnected" and the library
// handle is null.
TEST_F(AtmelOnHidapi, NoBridgeNoLink)
{
    m_bridge->Unplug();
    EXPECT_FALSE(Dm().Connect(INTERFACE_ATMEL_HID));
    EXPECT_EQ(m_host.LastStatus(), "Disconnected");
    EXPECT_FALSE(Dm().IsConnected());
    EXPECT_EQ(g_hAtUsbHidModule, nullptr);
}

}  // namespace
