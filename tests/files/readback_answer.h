#pragma once

#include <cstdint>

#include "platform/kpa_messages.h"
#include "platform/ui/qt_message_hub.h"

// One parsed shell answer, as the log window hands it to the main window.
inline void SendReadbackAnswer(CMessageTarget& window, uint8_t slave, uint8_t reg, int bytes, uint32_t value,
                               uint32_t mark = 0)
{
    BlockOnBoardReadback block;
    block.slaveAddress = slave;
    block.address = reg;
    block.numberOfByte = static_cast<uint8_t>(bytes);
    block.byteResult = static_cast<uint8_t>(value);
    block.wordResult = value;
    block.bank8Mark = mark;
    KpaMessage msg;
    msg.message = WM_KPA_READBACK_RESULT;
    msg.payload = block;
    SendKpaMessage(&window, std::move(msg));
}
