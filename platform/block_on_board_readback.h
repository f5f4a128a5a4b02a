#pragma once

#include <cstdint>

// One shell command line registered with the readback engine: what a read line
// asks for, and what its answer carried. Write lines of a readback are registered
// too, with pending 0, so that their answers are matched to them and skipped.
struct BlockOnBoardReadback {
    uint8_t portNumber = 0;
    uint8_t slaveAddress = 0;
    uint8_t address = 0;       // the register
    uint8_t numberOfByte = 0;  // 1 or 4
    uint8_t byteResult = 0;
    uint32_t wordResult = 0;
    uint32_t bank8Mark = 0;    // 1 for a read of the APEQ bank (register 0x7E = 8)
    uint32_t pending = 0;      // 1 while an answer with a value is awaited
};
