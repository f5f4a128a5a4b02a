#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/shell_commands.h"

// The shell lines of one chip's readback, spelled from the register map: the
// one-byte registers 0x00-0x7E, 0x7E = 3 and the coefficient bank's 128 words,
// 0x7E = 8 and the APEQ bank's words 0x00-0x23, 0x7E = 0. The shell sees them
// without their line ends.
inline std::vector<std::string> ExpectedReadbackLines(uint8_t slave, bool withLineEnds)
{
    const std::string end = withLineEnds ? "\r\n" : "";
    auto bare = [withLineEnds](std::string line) { return withLineEnds ? line : line.substr(0, line.size() - 2); };
    std::vector<std::string> lines;
    for (int r = 0; r <= 0x7E; ++r)
        lines.push_back(bare(FormatShellReadByte(slave, 0, static_cast<uint8_t>(r))));
    lines.push_back(FormatShellWriteByte(slave, 0, 0x7E, 3) + end);
    for (int r = 0; r <= 0x7F; ++r)
        lines.push_back(bare(FormatShellReadWord(slave, 0, static_cast<uint8_t>(r))));
    lines.push_back(FormatShellWriteByte(slave, 0, 0x7E, 8) + end);
    for (int r = 0; r <= 0x23; ++r)
        lines.push_back(bare(FormatShellReadWord(slave, 0, static_cast<uint8_t>(r))));
    lines.push_back(FormatShellWriteByte(slave, 0, 0x7E, 0) + end);
    return lines;
}
