// Loading and binding the AtUsbHid library: all eleven entry points or none.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/at_usb_hid_library.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "platform/paths.h"
#include "tests/support/program_state_scope.h"
#include "tests/support/recording_host.h"

namespace {

// Expected once for a whole Connect, not once for each path: the case with three paths has two
// that cannot be used and still prints a single message.
constexpr char kBindError[] = "Error: Cannot get address of function.\n";

TEST(AtUsbHidBinding, ABridgeWithoutAllItsEntryPointsIsUnusable)
{
    const struct {
        const char* name;
        std::vector<std::string> paths;
        const char* stderrText;
    } cases[] = {
        {"an entry point missing", {KPA_AT_USB_HID_MISSING_ENTRY}, kBindError},
        {"no library", {"/nonexistent/libAtUsbHid.so"}, kBindError},
        {"the first path that has one",
         {"/nonexistent/libAtUsbHid.so", KPA_AT_USB_HID_MISSING_ENTRY, KPA_AT_USB_HID_LIBRARY},
         kBindError},
        // Ours binds; there is no bridge here to be found.
        {"no bridge", {KPA_AT_USB_HID_LIBRARY}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CProgramStateScope state;
        // A new host for each case, so the statuses, logs and boxes compared below come from this
        // case alone.
        RecordingHost host;
        CDeviceManager& dm = CDeviceManager::GetInstance();
        dm.SetMainWindow(&host);
        dm.SetAtUsbHidPaths(c.paths);
        // The capture spans only Connect and the whole text is compared, so the empty text of the
        // last case means that binding printed nothing.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(dm.Connect(INTERFACE_ATMEL_HID));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText);
        EXPECT_EQ(host.Statuses(), std::vector<std::string>{"Disconnected"});
        EXPECT_FALSE(dm.IsConnected());
        EXPECT_EQ(g_hAtUsbHidModule, nullptr) << "an unusable library stays loaded";
        EXPECT_EQ(g_AtUsbHid.writeData, nullptr) << "some entry points stay bound";

        // A write without a link returns 0 and opens no message box, yet it still makes its one
        // log line.
        g_RegisterImage1[0x0C] = 0x40;
        EXPECT_EQ(dm.WriteRegister(0x54, 0x0C), 0);
        EXPECT_EQ(host.Logs().size(), 1u);
        EXPECT_TRUE(host.Boxes().empty());
    }
}

TEST(AtUsbHidBinding, TheProgramsFolderComesBeforeTheSystemPath)
{
    const std::vector<std::string> paths = AtUsbHidLibraryPaths();
    // Must be an ASSERT: the lines below index both elements, and the order in the list is the
    // order in which the paths are to be tried.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], ProgramFolder() + "/libAtUsbHid.so");
    EXPECT_EQ(paths[1], "libAtUsbHid.so") << "a bare name searches the system's library path";
}

}  // namespace
