#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One line of a page's one-byte register section: register, value and the text
// behind " % ".
struct SectionLine {
    uint8_t reg = 0;
    uint8_t value = 0;
    std::string comment;
};

// Writes a one-byte register section of a settings file with the private-profile
// writer (inside a CPrivateProfileBatch of that file when one is open):
// "NumberOfData" "00", "SizeOfData" "01", "Data00".. as "%02X:%02X % comment",
// then "NumberOfData" with the count, in the place the "00" took. A reader that
// stops early sees a section that claims no lines. False when a write failed.
bool WriteRegisterSection(const std::string& path, std::string_view section, std::span<const SectionLine> lines);
