/*
 * Turns output register values into radio indexes, texts and a meter bar, and reads single status
 * registers over the open link.
 */
#include "pages/output_rules.h"

#include "link/bridge_packets.h"
#include "link/device_manager.h"
#include "platform/c_format.h"

int MonitorIndex(int code)
{
    for (int i = 0; i < 7; ++i) {
        // Code 7 gives index 5 and code 15 index 6; code 5 has no radio.
        if (kMonitorCodes[i] == code)
            return i;
    }
    return -1;
}

std::string PwmPhaseText(int pfc, int ppc)
{
    // PFC 3 and PPC 2 give 4.98 + 30, shown as "34.98".
    return StrPrintf("%3.2f", 1.66 * pfc + 15 * ppc);
}

std::string MeterLevelText(uint8_t level)
{
    // Subtracting from 0.0 shows level 0 as "0.00"; a plain negation would show "-0.00".
    return StrPrintf("%3.2f", 0.0 - 0.5 * level);
}

int MeterProgress(uint8_t level)
{
    // A larger level byte is a quieter signal, so 0 fills the bar and 255 empties it.
    return ((255 - level) * 100) / 255;
}

std::optional<uint8_t> ReadRegisterByte(uint8_t slave, uint8_t reg)
{
    const auto packet = BuildReadBytePacket(slave, reg);
    uint8_t reply[10] = {};
    const int received = CDeviceManager::GetInstance().Transfer(packet.data(), static_cast<int>(packet.size()), reply);
    // The length is tested first, so a short or failed transfer is not taken for data.
    if (received < kBridgeReplyByteLength || reply[0] != BRIDGE_REPLY_BYTE || reply[1] != 0x01)
        return std::nullopt;
    return reply[2];
}
