#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The rules of the Register Map page that need no widget: the answers its reads
// accept, cell texts and what a typed cell stores.

namespace register_map {

constexpr int kRegisterCount = 128;
constexpr int kGridRows = 9;
constexpr int kGridColumns = 17;
// Words typed above this keep the exponent in range: bits 31 and 30 clear.
constexpr uint32_t kWordLimit = 0x3FFFFFFF;
// A cell whose read failed.
constexpr const char* kFailedCell = "--";

// The value of an answer, or nothing unless it came whole and starts A1 01
// (A4 04 for a word): a silent or broken bridge must not read as 0.
std::optional<uint8_t> ByteFromReply(const uint8_t* reply, int received);
std::optional<uint32_t> WordFromReply(const uint8_t* reply, int received);

// The register of a value cell (row and column from 1), or nothing for a header.
std::optional<int> CellRegister(int row, int column);

std::string ByteCellText(uint8_t value);
std::string WordCellText(uint32_t value);

// A typed cell: the value it stores, or nothing for text that is not hex (the
// cell keeps its old value). A word keeps its low 32 bits, clamped to kWordLimit.
std::optional<uint8_t> ParseByteCell(std::string_view text);
std::optional<uint32_t> ParseWordCell(std::string_view text);

// The progress bar after register reg of a run.
int RunProgress(int reg);

}  // namespace register_map
