/*
 * Checks how USB ids are read from text and from the profile. ParseUsbId is tried on single
 * strings, then ListedCypressIds on entries written to the profile store.
 */
#include "link/usb_id.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/profile_store.h"
#include "tests/support/program_state_scope.h"

namespace {

TEST(UsbId, ParsesVendorAndProductPairs)
{
    // Digits are hexadecimal in either case, blanks around them are ignored and short numbers are
    // allowed. Each half must fit 16 bits, so 10000 is rejected.
    const struct {
        const char* text;
        bool valid;
        UsbId id;
    } cases[] = {
        {"04B4:1004", true, {0x04B4, 0x1004}},
        {"04b4:8613", true, {0x04B4, 0x8613}},
        {" 4B4 : 1004 ", true, {0x04B4, 0x1004}},
        {"FFFF:0", true, {0xFFFF, 0x0000}},
        {"04B4", false, {}},
        {"04B4:", false, {}},
        {":1004", false, {}},
        {"10000:1004", false, {}},
        {"04B4:10G4", false, {}},
        {"04B4-1004", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto id = ParseUsbId(c.text);
        ASSERT_EQ(id.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*id, c.id);
        }
    }
}

TEST(UsbId, TheListedCypressBridgesComeFromTheirOwnSection)
{
    CProgramStateScope state;
    EXPECT_TRUE(ListedCypressIds().empty());
    ASSERT_TRUE(WriteProfileString("Cypress USB", "Device1", "04B4:1004"));
    ASSERT_TRUE(WriteProfileString("Cypress USB", "Device2", "not a pair"));
    ASSERT_TRUE(WriteProfileString("Cypress USB", "Other", "1234:ABCD"));
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "Device3", "04B4:8613"));
    // The key name does not matter, an unreadable value is skipped without ending the list, and
    // the pair in the other section is ignored.
    EXPECT_EQ(ListedCypressIds(), (std::vector<UsbId>{{0x04B4, 0x1004}, {0x1234, 0xABCD}}));
}

}  // namespace
