#pragma once

#include <cstdint>
#include <span>

// The register values both chips' images hold at start-up, before any chip has
// been read: the same 39 registers for both, 24 of them non-zero. Setting them and
// clearing an image send nothing to the chips.

struct RegisterDefault {
    uint8_t reg;
    uint8_t value;
};

std::span<const RegisterDefault> RegisterDefaultTable();

// Writes the defaults into both one-byte images, chip 1 first.
void InitRegisterDefaults();

// Clears bytes 0x00-0xFE of one chip's image (0 chip 1, 1 chip 2); byte 0xFF
// keeps its value. Any other chip value clears nothing.
void ClearChipImage(int chip);
