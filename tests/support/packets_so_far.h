#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "link/device_manager.h"
#include "link/register_images.h"
#include "tests/sim/bridge_sim.h"

// The write that marks "everything before has arrived": chip 1, register 0xFE.
inline const std::vector<uint8_t> kMarkerPacket{0x8D, 0x03, 0x54, 0xFE, 0xEE};

// Sends the marker through the device manager and waits until the bridge has it.
// The register image keeps its value; the simulated chip's register 0xFE does not.
inline void SendMarker(CBridgeSim& sim)
{
    const size_t before = sim.Packets().size();
    const uint8_t kept = g_RegisterImage1[0xFE];
    g_RegisterImage1[0xFE] = kMarkerPacket[4];
    EXPECT_EQ(CDeviceManager::GetInstance().WriteRegister(kMarkerPacket[2], kMarkerPacket[3]), 3)
        << "the link is not open on the simulated bridge";
    g_RegisterImage1[0xFE] = kept;
    EXPECT_TRUE(sim.WaitForPackets(before + 1));
}

// The packets the simulated bridge has received up to now, without markers. The
// link must be open on that bridge.
inline std::vector<std::vector<uint8_t>> PacketsSoFar(CBridgeSim& sim)
{
    SendMarker(sim);
    std::vector<std::vector<uint8_t>> packets = sim.Packets();
    EXPECT_EQ(packets.back(), kMarkerPacket);
    std::erase(packets, kMarkerPacket);
    return packets;
}
