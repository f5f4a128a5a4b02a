#pragma once

// What the Main page and manual access tests share: a profile in a temporary
// folder, the simulated bridge on a pty named COM3, and a stand-in for the main
// window that records the page's messages.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state/shared_state.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "platform/ui/qt_message_hub.h"
#include "tests/sim/bridge_sim.h"
#include "tests/support/packets_so_far.h"
#include "tests/support/recording_host.h"

using Bytes = std::vector<uint8_t>;

// Receives what a page sends or posts to the main window; a message may get an
// action (the main window's handling that a test needs).
class RecordingTarget : public CMessageTarget {
public:
    int64_t OnKpaMessage(const KpaMessage& msg) override
    {
        m_messages.push_back(msg);
        auto action = m_actions.find(msg.message);
        return action == m_actions.end() ? 0 : action->second(msg);
    }
    std::vector<KpaMessage> Of(uint32_t message) const
    {
        std::vector<KpaMessage> found;
        for (const KpaMessage& m : m_messages) {
            if (m.message == message)
                found.push_back(m);
        }
        return found;
    }
    std::vector<KpaMessage> m_messages;
    std::map<uint32_t, std::function<int64_t(const KpaMessage&)>> m_actions;
};

class BridgeFixture : public ::testing::Test {
protected:
    static constexpr const char* kCom = "COM3";

    void SetUp() override
    {
        ASSERT_TRUE(m_sim.IsRunning());
        char pattern[] = "/tmp/kpa-main-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_temp = pattern;
        ::setenv("XDG_CONFIG_HOME", (m_temp + "/config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_temp + "/state").c_str(), 1);
        ::setenv("KPA_COM_PORTS", (std::string(kCom) + "=" + m_sim.SlavePath()).c_str(), 1);
        ResetRegisterImages();
        g_OnBoardMode = 0;
        g_TwoChipMode = 0;
        g_DownloadBusy = 0;
        Dm().SetTransferSuppressed(false);
        Dm().SetMainWindow(&m_host);
    }

    void TearDown() override
    {
        Dm().SetAnswerTimeout(CDeviceManager::kDefaultAnswerTimeout);
        Dm().Close();
        Dm().SetMainWindow(nullptr);
        ::unsetenv("KPA_COM_PORTS");
        std::filesystem::remove_all(m_temp);
    }

    static CDeviceManager& Dm() { return CDeviceManager::GetInstance(); }

    void OpenBridge()
    {
        ASSERT_TRUE(Dm().Connect(INTERFACE_SERIAL));
        ASSERT_TRUE(Dm().OpenSerial(kCom, 38400, 0, 8, 0));
    }

    std::vector<Bytes> PacketsSoFar() { return ::PacketsSoFar(m_sim); }

    CBridgeSim m_sim;
    RecordingHost m_host;
    RecordingTarget m_target;
    std::string m_temp;
};
