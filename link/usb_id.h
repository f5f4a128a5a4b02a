#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A USB device's vendor and product id.
struct UsbId {
    uint16_t vendor = 0;
    uint16_t product = 0;
    bool operator==(const UsbId&) const = default;
};

// "04B4:1004" (hex, either case, blanks around the parts allowed) as an id; nothing
// for any other text.
std::optional<UsbId> ParseUsbId(const std::string& text);

// The Cypress bridges the user listed: the values of the profile section "Cypress
// USB" (any key, e.g. "Device1=04B4:1004"), in file order. Texts that are no pair
// are left out.
std::vector<UsbId> ListedCypressIds();
