#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The two chips behind an I2C bridge and the bridge's answer to each packet, the
// same on every kind of bridge. Not locked: its owner serialises the calls.
class CBridgeChips {
public:
    // The chips' I2C address bytes (0x54 and 0x56 at the start).
    void SetAddresses(uint8_t chip1, uint8_t chip2) { m_addresses = {chip1, chip2}; }
    // chip is 0 or 1.
    uint8_t ByteRegister(int chip, uint8_t reg) const { return m_bytes[chip & 1][reg]; }
    void SetByteRegister(int chip, uint8_t reg, uint8_t value) { m_bytes[chip & 1][reg] = value; }
    uint32_t WordRegister(int chip, uint8_t reg) const { return m_words[chip & 1][reg]; }
    void SetWordRegister(int chip, uint8_t reg, uint32_t value) { m_words[chip & 1][reg] = value; }
    // Refuse writes (status 0x00).
    void SetNak(bool nak) { m_nak = nak; }
    // Replies carry their length byte + 1.
    void SetWrongLength(bool wrong) { m_wrongLength = wrong; }

    // Carries out a whole packet and returns the answer: an acknowledgement, a
    // refusal (a slave that is neither chip, or NAK) or a reply; nothing for a
    // byte that starts no request.
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& packet);

    // The count byte each request must carry; 0 for a byte that starts no request.
    static int RequestLength(uint8_t command);

private:
    int ChipOf(uint8_t slave) const;

    std::array<uint8_t, 2> m_addresses = {0x54, 0x56};
    std::array<std::array<uint8_t, 256>, 2> m_bytes {};
    std::array<std::array<uint32_t, 256>, 2> m_words {};
    bool m_nak = false;
    bool m_wrongLength = false;
};
