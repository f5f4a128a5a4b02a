/*
 * Plays two register chips behind a bridge: a request packet goes in, registers are read or
 * changed, and the answer bytes come out. A packet is command, count, slave, register, then any
 * data, high byte first.
 */
#include "tests/sim/bridge_chips.h"

namespace {

constexpr uint8_t kWriteByte = 0x8D;
constexpr uint8_t kWriteWord = 0x86;
constexpr uint8_t kReadByte = 0x9F;
constexpr uint8_t kReadWord = 0xA7;

}  // namespace

// The count covers slave, register and data: 2 + 1 for a byte write, 2 + 4 for a word write, 2 + 0
// for reads.
int CBridgeChips::RequestLength(uint8_t command)
{
    switch (command) {
    case kWriteByte:
        return 3;
    case kWriteWord:
        return 6;
    case kReadByte:
    case kReadWord:
        return 2;
    default:
        return 0;
    }
}

int CBridgeChips::ChipOf(uint8_t slave) const
{
    if (slave == m_addresses[0])
        return 0;
    if (slave == m_addresses[1])
        return 1;
    return -1;
}

std::vector<uint8_t> CBridgeChips::Answer(const std::vector<uint8_t>& packet)
{
    const int need = RequestLength(packet.empty() ? 0 : packet[0]);
    // Guards the indexing below: a word write needs 2 + 6 = 8 bytes, so packet[7] exists.
    if (need == 0 || static_cast<int>(packet.size()) < 2 + need)
        return {};
    const int chip = ChipOf(packet[2]);
    const uint8_t reg = packet[3];
    const std::vector<uint8_t> refused = {0xB0, 0x01, 0x00};
    if (chip < 0)
        return refused;
    switch (packet[0]) {
    case kWriteByte:
    case kWriteWord:
        // Only writes are refused here; reads still answer.
        if (m_nak)
            return refused;
        if (packet[0] == kWriteByte)
            m_bytes[chip][reg] = packet[4];
        else
            m_words[chip][reg] = static_cast<uint32_t>(packet[4]) << 24 | static_cast<uint32_t>(packet[5]) << 16 |
                                 static_cast<uint32_t>(packet[6]) << 8 | packet[7];
        return {0xB0, 0x01, 0xFF};
    case kReadByte:
        // A wrong length alters just the count byte, not the data sent.
        return {0xA1, static_cast<uint8_t>(m_wrongLength ? 0x02 : 0x01), m_bytes[chip][reg]};
    default: {
        const uint32_t word = m_words[chip][reg];
        return {0xA4,
                static_cast<uint8_t>(m_wrongLength ? 0x05 : 0x04),
                static_cast<uint8_t>(word >> 24),
                static_cast<uint8_t>(word >> 16),
                static_cast<uint8_t>(word >> 8),
                static_cast<uint8_t>(word)};
    }
    }
}
