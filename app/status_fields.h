#pragma once

#include <string>

// What the main window's status fields show for a logged line.
struct StatusFields {
    std::string registerText;  // " Register : " and 4 characters from position 35
    std::string valueText;     // " Value : " and 4 characters from position 46, 10 from a line of 54 or more
};

// The positions are those of a write log line, "Time[12:34:56]\tSlave[0x54]\t
// Address[0x0C]\tData[0x80]": its register, and its data of one byte or, in the
// longer line of a four-byte write, of four. An echoed shell line shows whatever
// stands there; positions past a line's end give nothing. Positions count the
// characters of the UTF-8 text, not its bytes.
StatusFields StatusFieldsOfLogLine(const std::string& line);
