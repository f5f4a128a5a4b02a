/*
 * Reads USB vendor and product ids from text and collects those listed in the profile, skipping
 * entries that do not parse.
 */
#include "link/usb_id.h"

#include <charconv>

#include "platform/profile_keys.h"
#include "platform/profile_store.h"

namespace {

std::optional<uint16_t> ParseHexField(std::string text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    text = text.substr(first, last - first + 1);
    // Four hex digits are at most 0xFFFF, so the cast below loses nothing. Fewer are accepted:
    // "4B4" is 0x04B4.
    if (text.size() > 4)
        return std::nullopt;
    unsigned value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value, 16);
    // from_chars stops at the first character that is not a hex digit, so the end must be checked
    // too: "0x04" stops at the "x" and is rejected, as is a second colon.
    if (error != std::errc() || at != end)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<UsbId> ParseUsbId(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    auto vendor = ParseHexField(text.substr(0, colon));
    auto product = ParseHexField(text.substr(colon + 1));
    if (!vendor || !product)
        return std::nullopt;
    return UsbId{*vendor, *product};
}

std::vector<UsbId> ListedCypressIds()
{
    std::vector<UsbId> ids;
    for (const std::string& key : GetProfileSectionKeys(profile_keys::kCypressSection))
        if (auto id = ParseUsbId(GetProfileString(profile_keys::kCypressSection, key)))
            ids.push_back(*id);
    return ids;
}
