#pragma once

#include <atomic>
#include <cstdint>

// The chips' register images, shared by every page, the download worker and the
// device link. Entries are atomics so that the GUI thread and the worker may read
// and write them at the same time; they read and assign like plain numbers.

// One-byte registers of chip 1 and chip 2, indexed by register address.
extern std::atomic<uint8_t> g_RegisterImage1[256];
extern std::atomic<uint8_t> g_RegisterImage2[256];

// Four-byte registers: chip 1 (and any other slave) at register + 0, chip 2 at
// register + 128.
extern std::atomic<uint32_t> g_RegisterImage32[256];

// I2C address bytes: [0] chip 1, [1] chip 2, [2] unused. Start 0x54, 0x56, 0x58.
extern std::atomic<uint8_t> g_SlaveAddress[3];

constexpr int kRegisterImageSize = 256;
constexpr int kWordImageSize = 256;

// The byte image a slave writes through: chip 1's when the slave is chip 1's
// address, chip 2's for every other slave byte.
std::atomic<uint8_t>* ByteImageForSlave(uint8_t slave);

// Where a four-byte write to (slave, reg) is recorded: reg + 128 for chip 2,
// reg + 0 for chip 1 and any other slave. May be 256 or more (not stored).
int WordImageIndex(uint8_t slave, uint8_t reg);

// Zeroes every image and restores the default slave addresses.
void ResetRegisterImages();
