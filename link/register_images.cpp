/*
 * Holds the shared register images and slave addresses, and maps a slave byte to its place in
 * them. Each entry is atomic by itself, but a reset is not one atomic step.
 */
#include "link/register_images.h"

std::atomic<uint8_t> g_RegisterImage1[256];
std::atomic<uint8_t> g_RegisterImage2[256];
std::atomic<uint32_t> g_RegisterImage32[256];
std::atomic<uint8_t> g_SlaveAddress[3] = {0x54, 0x56, 0x58};

std::atomic<uint8_t>* ByteImageForSlave(uint8_t slave)
{
    return slave == g_SlaveAddress[0].load() ? g_RegisterImage1 : g_RegisterImage2;
}

// Chip 2's offset can leave the array: register 0x90 gives 272, so callers must check the index
// before storing.
int WordImageIndex(uint8_t slave, uint8_t reg)
{
    if (slave == g_SlaveAddress[0].load())
        return reg;
    if (slave == g_SlaveAddress[1].load())
        return reg + 128;
    return reg;
}

void ResetRegisterImages()
{
    for (int i = 0; i < kRegisterImageSize; ++i) {
        g_RegisterImage1[i] = 0;
        g_RegisterImage2[i] = 0;
    }
    for (int i = 0; i < kWordImageSize; ++i)
        g_RegisterImage32[i] = 0;
    g_SlaveAddress[0] = 0x54;
    g_SlaveAddress[1] = 0x56;
    g_SlaveAddress[2] = 0x58;
}
