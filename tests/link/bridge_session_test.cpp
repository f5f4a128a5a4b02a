// The bridge session of the test scaffold: what it reports and that it fails
// with the packets in hex.
#include "tests/support/bridge_session.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "link/bridge_packets.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "tests/support/program_state_scope.h"
#include "tests/support/recording_host.h"

namespace {

using ::testing::HasSubstr;

class BridgeSession : public ::testing::Test {
protected:
    // Each test starts with an open session, so the actions below can write at once.
    void SetUp() override { m_session.Open(); }

    // The failures that `check` reports, caught instead of failing this test.
    template <class Check>
    std::vector<std::string> FailuresOf(Check check)
    {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            check();
        }
        // The reporter's block has ended here, so failures raised from now on count against the
        // running test again.
        std::vector<std::string> messages;
        // The file name goes in front of each message so that a test can check that a failure is
        // reported at the caller's file and not inside the scaffold.
        for (int i = 0; i < results.size(); ++i)
            messages.push_back(std::string(results.GetTestPartResult(i).file_name()) + ": " +
                               results.GetTestPartResult(i).message());
        return messages;
    }
    // WriteRegister takes no data argument: it sends what the register image holds. The 0x80
    // stored at 0x0C therefore goes out as 8D 03 54 0C 80.
    static void WriteByte()
    {
        g_RegisterImage1[0x0C] = 0x80;
        CDeviceManager::GetInstance().WriteRegister(0x54, 0x0C);
    }

    // The order of the three members matters: the session is built with the host, so the host must
    // come before it, and destruction runs in reverse, session first and scope last.
    CProgramStateScope m_state;
    RecordingHost m_host;
    CBridgeSession m_session{m_host};
};

TEST_F(BridgeSession, ReportsThePacketsAndLogLinesOfAnActionWithoutItsMarkers)
{
    // A known value to compare after the action, so that a change made by the session's markers
    // would show.
    g_RegisterImage1[0xFE] = 0x12;
    const CBridgeTraffic traffic = m_session.Expect([] {
        WriteByte();
        CDeviceManager::GetInstance().WriteRegister32(0x56, 0x10, 0x11000000);
        const auto read = BuildReadBytePacket(0x54, 0x2F);
        uint8_t reply[16] = {};
        CDeviceManager::GetInstance().Transfer(read.data(), static_cast<int>(read.size()), reply);
    });
    EXPECT_EQ(traffic.packets, (std::vector<Bytes>{{0x8D, 0x03, 0x54, 0x0C, 0x80},
                                                   {0x86, 0x06, 0x56, 0x10, 0x11, 0x00, 0x00, 0x00},
                                                   {0x9F, 0x02, 0x54, 0x2F}}));
    // Three packets but two log lines: the writes are logged, while the read sent through Transfer
    // is not.
    ASSERT_EQ(traffic.logLines.size(), 2u);
    EXPECT_EQ(LogLineWithoutTime(traffic.logLines[0]), "Slave[0x54]\tAddress[0x0C]\tData[0x80]");
    EXPECT_EQ(LogLineWithoutTime(traffic.logLines[1]), "Slave[0x56]\tAddress[0x10]\tData[0x11000000]");
    EXPECT_EQ(g_RegisterImage1[0xFE], 0x12) << "the marker leaves the image alone";
    // The running list leaves the markers out as well, so it holds just the action's three
    // packets.
    EXPECT_EQ(m_session.PacketsSoFar().size(), 3u);
}

TEST_F(BridgeSession, ChecksPassForWhatWasSent)
{
    EXPECT_TRUE(FailuresOf([&] { m_session.ExpectPackets(WriteByte, {{0x8D, 0x03, 0x54, 0x0C, 0x80}}); }).empty());
    // An action that does nothing must pass, which also shows that the session's own markers do
    // not count as traffic.
    EXPECT_TRUE(FailuresOf([&] { m_session.ExpectNothingSent([] {}); }).empty());
}

TEST_F(BridgeSession, FailuresShowThePacketsAsHexAtTheCallersLine)
{
    // One unexpected write must give one failure, not one for the packet and another for its log
    // line; the message carries both.
    auto failures = FailuresOf([&] { m_session.ExpectNothingSent(WriteByte); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr("bridge_session_test.cpp: "));
    EXPECT_THAT(failures[0], HasSubstr("8D 03 54 0C 80"));
    EXPECT_THAT(failures[0], HasSubstr("Slave[0x54]\tAddress[0x0C]\tData[0x80]"));

    // Only the last byte differs, 0x81 expected against 0x80 sent, and the message must show both
    // packets so the difference can be read from it.
    failures = FailuresOf([&] { m_session.ExpectPackets(WriteByte, {{0x8D, 0x03, 0x54, 0x0C, 0x81}}); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr("8D 03 54 0C 81"));
    EXPECT_THAT(failures[0], HasSubstr("8D 03 54 0C 80"));

    // A write that is sent but not logged fails too.
    failures = FailuresOf([&] {
        m_session.ExpectPackets(
            [] {
                const uint8_t packet[] = {0x8D, 0x03, 0x54, 0x0D, 0x01};
                uint8_t reply[16] = {};
                // Without a main window there is no host to take a log line. The packet still
                // equals the expected one, so the single failure comes from the missing line.
                CDeviceManager::GetInstance().SetMainWindow(nullptr);
                CDeviceManager::GetInstance().Transfer(packet, 5, reply);
            },
            {{0x8D, 0x03, 0x54, 0x0D, 0x01}});
    });
    EXPECT_EQ(failures.size(), 1u);
}

}  // namespace
