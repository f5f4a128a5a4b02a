// The saved port reopened for each of its uses, against the simulated bridge on a
// pty named COM3 and a profile in a temporary folder.
#include "link/saved_port.h"

#include <stdlib.h>
#include <termios.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/device_manager.h"
#include "platform/profile_store.h"
#include "tests/sim/bridge_sim.h"
#include "tests/support/recording_host.h"
#include "tests/support/scripted_cypress_device.h"

namespace {

// Section and key under which the code under test keeps the saved port. Save and Saved go through
// the same pair, so the tests see exactly the entry that ReopenSavedPort reads and OpenAndSavePort
// writes.
constexpr char kSection[] = "KPA_CPDlg";
constexpr char kKey[] = "PortInfo";

// Gives each test a simulated bridge on COM3, a private profile folder and a host that records
// status texts and message boxes. The device manager is a singleton, so what a test leaves in it
// has to be undone in TearDown.
class SavedPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.IsRunning());
        // Has to be a writable array, because mkdtemp replaces the six X characters in place with
        // the name of the folder it made.
        char pattern[] = "/tmp/kpa-saved-port-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_temp = pattern;
        ::setenv("XDG_CONFIG_HOME", m_temp.c_str(), 1);
        ::setenv("KPA_COM_PORTS", ("COM3=" + m_sim.SlavePath()).c_str(), 1);
        // From here on, status texts and boxes of the manager land in m_host, where the tests can
        // count them.
        Dm().SetMainWindow(&m_host);
        // Chooses the serial kind but opens no port: each test starts with the link closed and
        // opens it itself where needed.
        ASSERT_TRUE(Dm().Connect(INTERFACE_SERIAL));
    }
    void TearDown() override
    {
        // Comes first, while m_sim and m_host still exist; they are destroyed with the fixture,
        // but the manager lives on.
        Dm().ResetState();
        ::unsetenv("KPA_COM_PORTS");
        ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(m_temp);
    }
    static CDeviceManager& Dm() { return CDeviceManager::GetInstance(); }
    // Stores text of the form "name (COM3);speed;8;0;0;". The assertion leaves just this helper
    // when it fails, so the calling test carries on with the failure recorded.
    void Save(const std::string& portInfo) { ASSERT_TRUE(WriteProfileString(kSection, kKey, portInfo)); }
    static std::string Saved() { return GetProfileString(kSection, kKey, "<none>"); }
    // False also when the settings cannot be read, so the result is meaningful just as an expected
    // true.
    bool TwoStopBits() const
    {
        termios tio {};
        return m_sim.LineSettings(tio) && (tio.c_cflag & CSTOPB) != 0;
    }

    CBridgeSim m_sim;
    RecordingHost m_host;
    std::string m_temp;
};

// Connect opens at the saved speed. StartUp does the same except that 115200 becomes 38400, both
// on the line and in the profile, while 9600 is left alone. The profile changes only once the port
// has opened: the missing COM150 keeps its 115200.
TEST_F(SavedPort, ConnectAndStartUpOpenWhatWasSaved)
{
    const struct {
        const char* name;
        SavedPortUse use;
        const char* saved;  // nullptr: nothing saved
        SavedPortResult result;
        int speed;            // 0: the port stays closed
        const char* after;    // the profile afterwards
        const char* box;      // "" none
    } cases[] = {
        {"as saved", SavedPortUse::Connect, "USB Serial Port (COM3);38400;8;0;0;", SavedPortResult::Opened, 38400,
         "USB Serial Port (COM3);38400;8;0;0;", ""},
        {"a shell speed stays after start-up", SavedPortUse::Connect, "USB Serial Port (COM3);115200;8;0;0;",
         SavedPortResult::Opened, 115200, "USB Serial Port (COM3);115200;8;0;0;", ""},
        {"start-up takes the bridge speed and keeps it", SavedPortUse::StartUp, "USB Serial Port (COM3);115200;8;0;0;",
         SavedPortResult::Opened, 38400, "USB Serial Port (COM3);38400;8;0;0;", ""},
        {"start-up leaves other speeds", SavedPortUse::StartUp, "USB Serial Port (COM3);9600;8;0;0;",
         SavedPortResult::Opened, 9600, "USB Serial Port (COM3);9600;8;0;0;", ""},
        {"nothing saved", SavedPortUse::Connect, nullptr, SavedPortResult::NothingSaved, 0, "<none>", ""},
        {"nothing saved at start-up", SavedPortUse::StartUp, nullptr, SavedPortResult::NothingSaved, 0, "<none>", ""},
        {"no (COM in the text", SavedPortUse::Connect, "COM3;38400;8;0;0;", SavedPortResult::NothingSaved, 0,
         "COM3;38400;8;0;0;", ""},
        {"a port that is gone", SavedPortUse::Connect, "USB Serial Port (COM150);38400;8;0;0;",
         SavedPortResult::Failed, 0, "USB Serial Port (COM150);38400;8;0;0;", "Fail to Open serial"},
        {"a port that is gone is not rewritten at start-up", SavedPortUse::StartUp,
         "USB Serial Port (COM150);115200;8;0;0;", SavedPortResult::Failed, 0,
         "USB Serial Port (COM150);115200;8;0;0;", "Fail to Open serial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing comes before Clear, so that a status caused by ending the previous case is not
        // counted in this one.
        Dm().Close();
        // Removes the stored profile, so a case with a null saved text really finds no entry
        // instead of the one from the case before.
        std::filesystem::remove_all(m_temp + "/Orvexa");
        if (c.saved)
            Save(c.saved);
        m_host.Clear();
        EXPECT_EQ(ReopenSavedPort(Dm(), c.use), c.result);
        EXPECT_EQ(Dm().IsConnected(), c.speed != 0);
        // A closed port has no speed to compare, so the line is checked just for cases that open
        // it. The single "COM3" status also shows that the port was opened once.
        if (c.speed != 0) {
            EXPECT_EQ(m_sim.LineSpeed(), c.speed);
            EXPECT_EQ(m_host.Statuses(), std::vector<std::string>{"COM3"});
        }
        EXPECT_EQ(Saved(), c.after);
        EXPECT_EQ(m_host.Boxes(), c.box[0] ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    }
}

// In a mode switch the mode sets the speed, 115200 or 38400, while the other line settings come
// from the saved text. The saved 9600 is neither used nor overwritten.
TEST_F(SavedPort, ALinkModeSwitchReopensAnOpenLinkAtTheModesSpeed)
{
    Save("USB Serial Port (COM3);9600;8;0;2;");
    const struct {
        SavedPortUse use;
        int speed;
    } cases[] = {{SavedPortUse::OnBoardMode, 115200}, {SavedPortUse::EvmMode, 38400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        // 1200 differs from the saved speed and from both mode speeds, so a link that was not
        // reopened cannot pass.
        ASSERT_TRUE(Dm().OpenSerial("COM3", 1200, 0, 8, 0));
        m_host.Clear();
        EXPECT_EQ(ReopenSavedPort(Dm(), c.use), SavedPortResult::Opened);
        EXPECT_TRUE(Dm().IsConnected());
        EXPECT_EQ(m_sim.LineSpeed(), c.speed);
        EXPECT_TRUE(TwoStopBits()) << "the saved line settings";
        // The order matters: the old link is closed first, then the port is opened again.
        EXPECT_EQ(m_host.Statuses(), (std::vector<std::string>{"Disconnected", "COM3"}));
        EXPECT_TRUE(m_host.Boxes().empty());
        EXPECT_EQ(Saved(), "USB Serial Port (COM3);9600;8;0;2;");
    }
}

TEST_F(SavedPort, ALinkModeSwitchOpensNoClosedLinkAndClosesWithoutASavedPort)
{
    Save("USB Serial Port (COM3);38400;8;0;0;");
    m_host.Clear();
    EXPECT_EQ(ReopenSavedPort(Dm(), SavedPortUse::OnBoardMode), SavedPortResult::LinkClosed);
    EXPECT_FALSE(Dm().IsConnected());
    EXPECT_TRUE(m_host.Statuses().empty());

    // Transfers suppressed count as a closed link.
    ASSERT_TRUE(Dm().OpenSerial("COM3", 38400, 0, 8, 0));
    // The port stays open underneath; the check after lifting the suppression shows that the
    // refused switch did not close it.
    Dm().SetTransferSuppressed(true);
    EXPECT_EQ(ReopenSavedPort(Dm(), SavedPortUse::EvmMode), SavedPortResult::LinkClosed);
    Dm().SetTransferSuppressed(false);
    EXPECT_TRUE(Dm().IsConnected());

    const struct {
        const char* saved;
        SavedPortResult result;
    } cases[] = {
        {"Bluetooth;38400;8;0;0;", SavedPortResult::NothingSaved},
        {"USB Serial Port (COM150);38400;8;0;0;", SavedPortResult::Failed},
    };
    // Both texts leave nothing to open, one for want of "(COM", the other because the port is
    // absent. The open link is closed all the same, and the result tells the two apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        Save(c.saved);
        ASSERT_TRUE(Dm().OpenSerial("COM3", 38400, 0, 8, 0));
        m_host.Clear();
        EXPECT_EQ(ReopenSavedPort(Dm(), SavedPortUse::EvmMode), c.result);
        EXPECT_FALSE(Dm().IsConnected());
        EXPECT_EQ(m_host.LastStatus(), "Disconnected");
        EXPECT_TRUE(m_host.Boxes().empty()) << "a mode switch says nothing";
    }
}

// The text is saved after a successful open. The failed COM150 therefore leaves the COM3 entry as
// it was and adds the one box.
TEST_F(SavedPort, OpenAndSavePortKeepsOnlyWhatOpened)
{
    EXPECT_TRUE(OpenAndSavePort(Dm(), "Serial Port (COM3);57600;8;0;0;"));
    EXPECT_EQ(m_sim.LineSpeed(), 57600);
    EXPECT_EQ(Saved(), "Serial Port (COM3);57600;8;0;0;");
    EXPECT_FALSE(OpenAndSavePort(Dm(), "Serial Port (COM150);38400;8;0;0;"));
    EXPECT_EQ(Saved(), "Serial Port (COM3);57600;8;0;0;");
    EXPECT_EQ(m_host.Boxes(), std::vector<std::string>{"Fail to Open serial"});
}

TEST_F(SavedPort, ALinkModeSwitchLeavesAUsbLinkAsItIs)
{
    Save("USB Serial Port (COM3);38400;8;0;0;");
    ScriptedBridges bridges;
    bridges.opens = {true};
    // The factory captures bridges by reference, so devices it makes share this script of open
    // results.
    Dm().SetCypressDeviceFactory([&bridges] { return std::make_unique<ScriptedCypressDevice>(bridges); });
    ASSERT_TRUE(Dm().Connect(INTERFACE_CYPRESS_USB));
    for (SavedPortUse use : {SavedPortUse::OnBoardMode, SavedPortUse::EvmMode}) {
        m_host.Clear();
        EXPECT_EQ(ReopenSavedPort(Dm(), use), SavedPortResult::LinkClosed);
        EXPECT_TRUE(Dm().IsConnected());
        EXPECT_EQ(Dm().GetInterface(), INTERFACE_CYPRESS_USB);
        // A saved port is available here, so this would catch a switch that opened it beside the
        // USB link.
        EXPECT_FALSE(m_sim.IsExclusive()) << "no port was opened";
        EXPECT_TRUE(m_host.Statuses().empty());
    }
}

// ReconnectLink opens whichever kind was chosen last: the saved port for serial, a bridge for
// Cypress.
TEST_F(SavedPort, TheConnectBoxReconnectsTheChosenLink)
{
    Save("USB Serial Port (COM3);38400;8;0;0;");
    ScriptedBridges bridges;
    Dm().SetCypressDeviceFactory([&bridges] { return std::make_unique<ScriptedCypressDevice>(bridges); });
    const struct {
        const char* name;
        int kind;
        std::vector<bool> opens;
        bool open;
        const char* status;
        std::vector<std::string> boxes;
        bool portHeld;
    } cases[] = {
        {"serial", INTERFACE_SERIAL, {}, true, "COM3", {}, true},
        {"Cypress", INTERFACE_CYPRESS_USB, {true}, true, "USB (Cypress)", {}, false},
        {"Cypress without a bridge", INTERFACE_CYPRESS_USB, {}, false, "Disconnected", {"Fail to Open USB"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind is chosen with nothing open yet.
        bridges.opens = {};
        // With no bridge scripted, choosing Cypress fails, yet the kind is remembered and
        // ReconnectLink uses it below. Choosing serial succeeds because it opens nothing.
        EXPECT_EQ(Dm().Connect(c.kind), c.kind == INTERFACE_SERIAL);
        ASSERT_FALSE(Dm().IsConnected());
        // Set after the choice, so the scripted result is still there for ReconnectLink.
        bridges.opens = c.opens;
        m_host.Clear();
        EXPECT_EQ(ReconnectLink(Dm()), c.open);
        EXPECT_EQ(Dm().IsConnected(), c.open);
        EXPECT_EQ(m_host.LastStatus(), c.status);
        EXPECT_EQ(m_host.Boxes(), c.boxes);
        EXPECT_EQ(m_sim.IsExclusive(), c.portHeld);
        // The next case asserts that nothing is open once it has chosen its kind.
        Dm().Close();
    }
}

}  // namespace
