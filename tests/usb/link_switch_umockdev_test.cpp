// Switching the link from one bridge to the next leaves nothing of the last one
// open: the pty of the serial bridge, the usbdevfs node of the Cypress bridge and
// the hidraw node of the Atmel bridge.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "link/at_usb_hid_library.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "tests/sim/bridge_sim.h"
#include "tests/support/program_state_scope.h"
#include "tests/support/recording_host.h"
#include "tests/usb/usb_testbed.h"

namespace {

TEST(LinkSwitch, EachBridgeIsLetGoWhenTheNextIsChosen)
{
    if (!CUsbTestbed::IsAvailable())
        GTEST_SKIP() << "needs umockdev's preload wrapper (umockdev-wrapper)";
    CProgramStateScope state;
    CDeviceManager& dm = CDeviceManager::GetInstance();
    RecordingHost host;
    CBridgeSim sim;
    ASSERT_TRUE(sim.IsRunning());
    // The testbed takes over every path under /dev; the port is reached through a
    // link outside it.
    const std::string port = state.Path("port");
    std::filesystem::create_symlink(sim.SlavePath(), port);
    ::setenv("KPA_COM_PORTS", ("COM200=" + port).c_str(), 1);
    CUsbTestbed testbed;
    CEmulatedCypressBridge cypress(testbed, {});
    CEmulatedAtmelBridge atmel(testbed);
    ASSERT_TRUE(cypress.IsAttached());
    ASSERT_TRUE(atmel.IsAttached());
    dm.SetMainWindow(&host);
    dm.SetAtUsbHidPaths({KPA_AT_USB_HID_LIBRARY});

    const struct {
        int kind;
        const char* status;
        bool port, cypressOpen, atmelOpen;
    } steps[] = {
        {INTERFACE_SERIAL, "COM200", true, false, false},
        {INTERFACE_CYPRESS_USB, "USB (Cypress)", false, true, false},
        {INTERFACE_ATMEL_HID, "USB (Atmel)", false, false, true},
        {INTERFACE_SERIAL, "COM200", true, false, false},
        {INTERFACE_ATMEL_HID, "USB (Atmel)", false, false, true},
        {INTERFACE_CYPRESS_USB, "USB (Cypress)", false, true, false},
    };
    uint8_t value = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.status);
        ASSERT_TRUE(dm.Connect(step.kind));
        if (step.kind == INTERFACE_SERIAL) {
            ASSERT_TRUE(dm.OpenSerial("COM200", 38400, 0, 8, 0));
        }
        EXPECT_EQ(host.LastStatus(), step.status);
        EXPECT_EQ(sim.IsExclusive(), step.port);
        EXPECT_EQ(cypress.OpenDescriptors(), step.cypressOpen ? 1 : 0);
        EXPECT_EQ(cypress.ClaimedInterfaces(), step.cypressOpen ? 1 : 0);
        EXPECT_EQ(atmel.OpenDescriptors(), step.atmelOpen ? 1 : 0);
        EXPECT_EQ(g_hAtUsbHidModule != nullptr, step.atmelOpen);
        // The chosen bridge carries the write.
        g_RegisterImage1[0x0C] = ++value;
        EXPECT_GT(dm.WriteRegister(0x54, 0x0C), 0);
        const uint8_t carried = step.port      ? sim.ByteRegister(0, 0x0C)
                                : step.cypressOpen ? cypress.Chips().ByteRegister(0, 0x0C)
                                                   : atmel.Chips().ByteRegister(0, 0x0C);
        EXPECT_EQ(carried, value);
    }
    dm.Close();
    EXPECT_FALSE(sim.IsExclusive());
    EXPECT_EQ(cypress.OpenDescriptors(), 0);
    EXPECT_EQ(atmel.OpenDescriptors(), 0);
}

}  // namespace
