#pragma once

#include <string>

// The current meaning of one one-byte register as a short text: the names of the
// settings its bit fields hold. The settings-file writers and the C header export
// put it behind a register's value as a comment; nothing reads it back, but saved
// files must match the Windows tool's, so every text is kept as it wrote it.
//
// chip 0 reads g_RegisterImage1, chip 1 g_RegisterImage2; a few registers also
// read the thresholds and the PWM phase the pages last showed. Any other chip,
// a register outside 0x00-0xFF or a register with no description gives "".
std::string DescribeRegister(int chip, int reg);
