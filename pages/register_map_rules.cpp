/*
 * Holds the conversions behind the register grid: bridge answers to values, cell positions to
 * registers, values to cell texts and typed texts back to values. Anything that cannot be
 * converted comes back as nullopt, so a caller can tell it from a real 0.
 */
#include "pages/register_map_rules.h"

#include <algorithm>

#include "link/hex_string.h"
#include "platform/c_format.h"

namespace register_map {

std::optional<uint8_t> ByteFromReply(const uint8_t* reply, int received)
{
    if (received < 3 || reply[0] != 0xA1 || reply[1] != 0x01)
        return std::nullopt;
    return reply[2];
}

std::optional<uint32_t> WordFromReply(const uint8_t* reply, int received)
{
    // The length test comes first, so no byte beyond those received is looked at.
    if (received < 6 || reply[0] != 0xA4 || reply[1] != 0x04)
        return std::nullopt;
    // The most significant byte comes first: data bytes 00 80 00 00 make 0x00800000.
    return (uint32_t{reply[2]} << 24) | (uint32_t{reply[3]} << 16) | (uint32_t{reply[4]} << 8) | reply[5];
}

std::optional<int> CellRegister(int row, int column)
{
    if (row < 1 || row >= kGridRows || column < 1 || column >= kGridColumns)
        return std::nullopt;
    // Row 1, column 1 is register 0; row 8, column 16 is register 127.
    return (row - 1) * 16 + (column - 1);
}

std::string ByteCellText(uint8_t value)
{
    return StrPrintf("%02X", value);
}

std::string WordCellText(uint32_t value)
{
    return StrPrintf("%08X", value);
}

std::optional<uint8_t> ParseByteCell(std::string_view text)
{
    const std::optional<uint64_t> value = ParseHexStringChecked(text);
    if (!value)
        return std::nullopt;
    // Only the low byte is kept, so 0x1FF stores 0xFF.
    return static_cast<uint8_t>(*value & 0xFFu);
}

std::optional<uint32_t> ParseWordCell(std::string_view text)
{
    const std::optional<uint64_t> value = ParseHexStringChecked(text);
    if (!value)
        return std::nullopt;
    // Cut to 32 bits first, then clamped: 0x100000005 stores 5, while 0x40000000 stores
    // 0x3FFFFFFF.
    return std::min(static_cast<uint32_t>(*value & 0xFFFFFFFFu), kWordLimit);
}

int RunProgress(int reg)
{
    // Divided by the last register number, so register 127 gives exactly 100 and register 63 gives
    // 49.
    return reg * 100 / (kRegisterCount - 1);
}

}  // namespace register_map
