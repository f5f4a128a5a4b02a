#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "link/device_manager.h"
#include "link/register_images.h"
#include "tests/sim/bridge_sim.h"

// The packets the simulated bridge has received up to now. A marker write to chip 1
// is sent and waited for, so that everything sent before it has arrived too; the
// link must be open on that bridge. The marker is not part of the result.
inline std::vector<std::vector<uint8_t>> PacketsSoFar(CBridgeSim& sim)
{
    const size_t before = sim.Packets().size();
    g_RegisterImage1[0xFE] = 0xEE;
    EXPECT_EQ(CDeviceManager::GetInstance().WriteRegister(0x54, 0xFE), 3);
    EXPECT_TRUE(sim.WaitForPackets(before + 1));
    std::vector<std::vector<uint8_t>> packets = sim.Packets();
    EXPECT_EQ(packets.back(), (std::vector<uint8_t>{0x8D, 0x03, 0x54, 0xFE, 0xEE}));
    packets.pop_back();
    return packets;
}
