#pragma once

#include <array>
#include <cstdint>

// The first byte of every bridge packet (serial, Cypress bulk, Atmel HID); the
// second byte counts the bytes that follow it.
enum BridgeCommand : uint8_t {
    BRIDGE_WRITE_BYTE = 0x8D,
    BRIDGE_WRITE_WORD = 0x86,
    BRIDGE_READ_BYTE = 0x9F,
    BRIDGE_READ_WORD = 0xA7,
    BRIDGE_ACK = 0xB0,
    BRIDGE_REPLY_BYTE = 0xA1,
    BRIDGE_REPLY_WORD = 0xA4,
};

// Status byte of a BRIDGE_ACK that acknowledges; anything else is a refusal.
constexpr uint8_t kBridgeAckOk = 0xFF;
// Answer sizes: ack and one-byte reply 3 bytes, four-byte reply 6 bytes.
constexpr int kBridgeAckLength = 3;
constexpr int kBridgeReplyByteLength = 3;
constexpr int kBridgeReplyWordLength = 6;
// The answer is looked for only among the first 255 received bytes.
constexpr int kBridgeAnswerWindow = 255;

inline std::array<uint8_t, 5> BuildWriteBytePacket(uint8_t slave, uint8_t reg, uint8_t data)
{
    return {BRIDGE_WRITE_BYTE, 0x03, slave, reg, data};
}

inline std::array<uint8_t, 8> BuildWriteWordPacket(uint8_t slave, uint8_t reg, uint32_t value)
{
    return {BRIDGE_WRITE_WORD,
            0x06,
            slave,
            reg,
            static_cast<uint8_t>(value >> 24),
            static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

inline std::array<uint8_t, 4> BuildReadBytePacket(uint8_t slave, uint8_t reg)
{
    return {BRIDGE_READ_BYTE, 0x02, slave, reg};
}

inline std::array<uint8_t, 4> BuildReadWordPacket(uint8_t slave, uint8_t reg)
{
    return {BRIDGE_READ_WORD, 0x02, slave, reg};
}

inline bool IsBridgeWriteCommand(uint8_t command)
{
    return command == BRIDGE_WRITE_BYTE || command == BRIDGE_WRITE_WORD;
}

// Where the answer to a packet stands among the bytes received so far.
struct BridgeAnswer {
    int start = -1;         // position of the answer's first byte, -1 while none is seen
    bool complete = false;  // the answer is accepted: the transfer may end
};

// Finds the answer to a packet whose first byte is `command` among `count`
// received bytes. Only the first occurrence of the answer byte within the first
// 255 positions counts, so a wrong second byte there is never accepted later.
// An acknowledgement is complete with all three bytes; replies need their length
// byte (0x01 / 0x04) and all their bytes; any other command takes everything
// from position 0.
inline BridgeAnswer MatchBridgeAnswer(uint8_t command, const uint8_t* received, int count)
{
    BridgeAnswer answer;
    uint8_t head = 0;
    uint8_t lengthByte = 0;
    int length = 0;
    switch (command) {
    case BRIDGE_WRITE_BYTE:
    case BRIDGE_WRITE_WORD:
        head = BRIDGE_ACK;
        length = kBridgeAckLength;
        break;
    case BRIDGE_READ_BYTE:
        head = BRIDGE_REPLY_BYTE;
        lengthByte = 0x01;
        length = kBridgeReplyByteLength;
        break;
    case BRIDGE_READ_WORD:
        head = BRIDGE_REPLY_WORD;
        lengthByte = 0x04;
        length = kBridgeReplyWordLength;
        break;
    default:
        if (count > 0) {
            answer.start = 0;
            answer.complete = true;
        }
        return answer;
    }
    const int window = count < kBridgeAnswerWindow ? count : kBridgeAnswerWindow;
    for (int i = 0; i < window; ++i) {
        if (received[i] == head) {
            answer.start = i;
            break;
        }
    }
    if (answer.start < 0 || count - answer.start < length)
        return answer;
    answer.complete = lengthByte == 0 || received[answer.start + 1] == lengthByte;
    return answer;
}
